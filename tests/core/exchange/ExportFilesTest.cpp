// The bytes an export writes for its lines: UTF-8, CR LF after every line, a text split at its
// line feeds exactly as a list of its lines would be written one line at a time.
#include "exchange/common/ExportFiles.h"

#include <gtest/gtest.h>

namespace {

// What writing line by line gives: each line converted on its own, CR LF after it.
QByteArray lineByLine(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// A program text split as the language exports split it before writing.
QStringList splitText(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

const QChar kHigh(0xD83D);
const QChar kLow(0xDE00);

std::vector<QString> texts()
{
    return {QString(),
            QStringLiteral("\n"),
            QStringLiteral("\n\n"),
            QStringLiteral("one line"),
            QStringLiteral("ends\n"),
            QStringLiteral("a\r\nb\r\n"),
            QStringLiteral("two returns\r\r\n"),
            QStringLiteral("\r"),
            QStringLiteral("lone\rreturn inside"),
            QStringLiteral("blank\n\nbetween\n\n"),
            QString::fromUtf8("кириллица\n日本語\nemoji \xF0\x9F\x98\x80 pair"),
            QStringLiteral("high at the end ") + kHigh + QStringLiteral("\n") + kLow + QStringLiteral(" low first"),
            QString(kHigh) + kLow + kLow + QStringLiteral("\r\n") + kHigh,
            QString(70000, QLatin1Char('x')) + QStringLiteral("\n") + QString(3, QChar(0x20AC))};
}

TEST(ExportFiles, ATextIsWrittenAsItsLinesOneByOne)
{
    for (const QString& text : texts()) {
        const QStringList lines = splitText(text);
        EXPECT_EQ(ExportFiles::TextLines(text), lineByLine(lines)) << text.toStdString();
        EXPECT_EQ(ExportFiles::Lines(lines), lineByLine(lines)) << text.toStdString();
    }
}

TEST(ExportFiles, LineEndsBecomeReturnAndLineFeed)
{
    for (const QString& text : texts()) {
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(ExportFiles::CrLfText(text), expected.toUtf8()) << text.toStdString();
    }
}

TEST(ExportFiles, ListedLinesKeepTheirReturnsAndLineFeeds)
{
    // Lines given as a list are written as they are, even holding line ends of their own.
    const QStringList lines{QStringLiteral("a\rb"), QStringLiteral("c\nd"), QString(), QString(kHigh)};
    EXPECT_EQ(ExportFiles::Lines(lines), lineByLine(lines));
    EXPECT_EQ(ExportFiles::Lines({}), QByteArray());
}

} // namespace
