#include "exchange/mdl/MdlFormat.h"

#include "exchange/mdl/MdlReader.h"
#include "exchange/mdl/MdlWriter.h"
#include "model/KnowledgeBase.h"
#include "plugins/ImportedBase.h"

namespace MdlExchange {

TFormat Format()
{
    TFormat f;
    f.Key = QStringLiteral("mdl");
    f.Caption = QStringLiteral("Rational Rose (.mdl) [beta]");
    f.Extension = QStringLiteral("mdl");
    f.Filter = QStringLiteral("Rational Rose files (*.mdl)");
    f.DefaultFolder = QStringLiteral("Models");
    f.Direction = TFormatDirection::Both;
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToMDLFile(kb, file); };
    // The model is read into a base of its own first and then taken over with identifiers
    // of the receiving base, as every import is: quids are no identifiers of ours.
    f.Read = [](const QString& file, TKnowledgeBase& into) {
        TKnowledgeBase scratch;
        scratch.Init();
        TFormatResult read = LoadFromMDLFileV2(scratch, file);
        if (!read)
            return read;
        ImportedBase::ClearForImport(into);
        ImportedBase::TakeOver(into, scratch, false);
        return read;
    };
    return f;
}

} // namespace MdlExchange
