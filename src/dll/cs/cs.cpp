// Dll/cs: CLIPS program text, and the CLIPS reader.
#include "LanguageExports.h"

#include "exchange/clips/ClipsReader.h"
#include "exchange/clips/ClipsWriter.h"
#include "model/KnowledgeBase.h"
#include "plugins/LibraryBoundary.h"

#include <exception>
#include <memory>

std::unique_ptr<TCodeGenerator> MakeLanguageGenerator()
{
    return std::make_unique<TClipsWriter>();
}

const TLanguageLibraryTexts& LanguageTexts()
{
    static const TLanguageLibraryTexts texts{QStringLiteral("2.2025"), QStringLiteral("CLIPS 6.30"),
                                             QStringLiteral("CLIPS code generator and reader")};
    return texts;
}

ORVX_EXPORT TKnowledgeBase* LoadKnowledgeBase(const OrvxChar* fileName, int* skipped)
{
    try {
        TClipsReadResult r = ClipsReader::ReadFile(LibraryBoundary::FromText(fileName));
        if (skipped)
            *skipped = r.Skipped;
        return r.Base.release();
    } catch (...) {
        return nullptr;
    }
}

ORVX_EXPORT void FreeKnowledgeBase(TKnowledgeBase* base)
{
    std::unique_ptr<TKnowledgeBase> owned(base); // released to the caller by LoadKnowledgeBase
}
