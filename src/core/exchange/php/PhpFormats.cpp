/*
 * Builds the two PHP export entries. Both start from the common entry of phpFormat and differ only
 * in key, caption, and whether Write calls SaveToPHP or the substring-test SaveToPHP_V2.
 */
#include "exchange/php/PhpFormats.h"

#include "exchange/php/PhpWriter.h"

namespace PhpExchange {

namespace {
// Fills every field except Write, which each caller sets.
TFormat phpFormat(const QString& key, const QString& caption)
{
    TFormat f;
    f.Key = key;
    f.Caption = caption;
    f.Extension = QStringLiteral("php");
    f.Filter = QStringLiteral("PHP files (*.php)");
    f.DefaultFolder = QStringLiteral("Data");
    f.Direction = TFormatDirection::Export;
    return f;
}
} // namespace

TFormat PhpFormat()
{
    TFormat f = phpFormat(QStringLiteral("php"), QStringLiteral("PHP (.php)"));
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToPHP(kb, file); };
    return f;
}

TFormat Php2Format()
{
    TFormat f = phpFormat(QStringLiteral("php2"), QStringLiteral("PHP, substring tests (.php)"));
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToPHP_V2(kb, file); };
    return f;
}

} // namespace PhpExchange
