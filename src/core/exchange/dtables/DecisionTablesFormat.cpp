/*
 * Supplies the export-only "dtables" entry of the format table. Its writer passes the base and the
 * chosen file name to SaveToCSV, with valuesOnly left false.
 */
#include "exchange/dtables/DecisionTablesFormat.h"

#include "exchange/dtables/DecisionTables.h"

namespace DecisionTablesExchange {

TFormat Format()
{
    TFormat f;
    f.Key = QStringLiteral("dtables");
    f.Caption = QStringLiteral("Decision tables (.csv)");
    f.Extension = QStringLiteral("csv");
    f.Filter = QStringLiteral("CSV files (*.csv)");
    f.DefaultFolder = QStringLiteral("Data");
    f.Direction = TFormatDirection::Export;
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToCSV(kb, file); };
    return f;
}

} // namespace DecisionTablesExchange
