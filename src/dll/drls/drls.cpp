// Dll/drls: Drools (DRL) program text.
#include "LanguageExports.h"

#include "exchange/drools/DroolsWriter.h"

TCodeGenerator& LanguageGenerator()
{
    static thread_local TDroolsWriter writer;
    return writer;
}

const TLanguageLibraryTexts& LanguageTexts()
{
    static const TLanguageLibraryTexts texts{QStringLiteral("2.2025"), QStringLiteral("Drools 7"),
                                             QStringLiteral("Drools (DRL) code generator")};
    return texts;
}
