// Dll/drls: Drools (DRL) program text.
#include "LanguageExports.h"

#include "exchange/drools/DroolsWriter.h"

std::unique_ptr<TCodeGenerator> MakeLanguageGenerator()
{
    return std::make_unique<TDroolsWriter>();
}

const TLanguageLibraryTexts& LanguageTexts()
{
    static const TLanguageLibraryTexts texts{QStringLiteral("2.2025"), QStringLiteral("Drools 7"),
                                             QStringLiteral("Drools (DRL) code generator")};
    return texts;
}
