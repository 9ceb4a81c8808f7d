// Dll/fzcs: FuzzyCLIPS program text: the CLIPS text with fuzzy deftemplates for the scales,
// fuzzy slots and certainty factors on the rules.
#include "LanguageExports.h"

#include "exchange/clips/ClipsWriter.h"

std::unique_ptr<TCodeGenerator> MakeLanguageGenerator()
{
    return std::make_unique<TClipsWriter>(TClipsWriter::Dialect::FuzzyClips);
}

const TLanguageLibraryTexts& LanguageTexts()
{
    static const TLanguageLibraryTexts texts{QStringLiteral("2.2025"), QStringLiteral("FuzzyCLIPS 6.10"),
                                             QStringLiteral("FuzzyCLIPS code generator")};
    return texts;
}
