// Dll/fzcs: FuzzyCLIPS program text: the CLIPS text with fuzzy deftemplates for the scales,
// fuzzy slots and certainty factors on the rules.
#include "LanguageExports.h"

#include "exchange/clips/ClipsWriter.h"

TCodeGenerator& LanguageGenerator()
{
    static thread_local TClipsWriter writer(TClipsWriter::Dialect::FuzzyClips);
    return writer;
}

const TLanguageLibraryTexts& LanguageTexts()
{
    static const TLanguageLibraryTexts texts{QStringLiteral("2.2025"), QStringLiteral("FuzzyCLIPS 6.10"),
                                             QStringLiteral("FuzzyCLIPS code generator")};
    return texts;
}
