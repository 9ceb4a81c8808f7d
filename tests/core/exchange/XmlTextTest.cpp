// Texts made fit for XML: what XML can't hold is left out, everything else stays.
#include "exchange/common/XmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlText, CleanLeavesOutOnlyWhatXmlCannotHold)
{
    const QChar high(0xD83D), low(0xDE00);
    struct Case {
        QString text, clean;
    };
    const QString ascii = QStringLiteral("plain text of more than sixteen characters");
    const Case cases[] = {
        {QString(), QString()},
        {ascii, ascii},
        {QStringLiteral("tab\tnew\nline\rend"), QStringLiteral("tab\tnew\nline\rend")},
        {ascii + QChar(0x01) + ascii, ascii + ascii},
        {QStringLiteral("a\x1f") + QChar(0x7F) + QChar(0x85), QStringLiteral("a") + QChar(0x7F) + QChar(0x85)},
        {ascii + QString::fromUtf8("Двигатель ☃") + QChar(0xFFFD), ascii + QString::fromUtf8("Двигатель ☃") + QChar(0xFFFD)},
        {ascii + QChar(0xFFFE) + QStringLiteral("x") + QChar(0xFFFF), ascii + QStringLiteral("x")},
        {ascii + high + low, ascii + high + low},                          // a pair stays
        {ascii + high + QStringLiteral("x") + low, ascii + QStringLiteral("x")}, // lone halves go
        {QString(low) + high, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlText::Clean(c.text), c.clean) << c.text.toStdString();
}

} // namespace
