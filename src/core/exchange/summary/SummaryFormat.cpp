#include "exchange/summary/SummaryFormat.h"

#include "exchange/summary/EntitySummary.h"

namespace SummaryExchange {

TFormat Format()
{
    TFormat f;
    f.Key = QStringLiteral("txt");
    f.Caption = QStringLiteral("Entity report (.txt)");
    f.Extension = QStringLiteral("txt");
    f.Filter = QStringLiteral("Text files (*.txt)");
    f.DefaultFolder = QStringLiteral("Reports");
    f.Direction = TFormatDirection::Export;
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToTxt(kb, file); };
    return f;
}

} // namespace SummaryExchange
