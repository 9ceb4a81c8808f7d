// The bytes an export writes for its lines: UTF-8, CR LF after every line, a text split at its
// line feeds exactly as a list of its lines would be written one line at a time.
#include "exchange/common/ExportFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

// Long texts are written a piece of about a million characters at a time: whatever stands
// where a piece would end, the file holds TextLines' bytes.
TEST(ExportFiles, ATextWrittenInPiecesIsTheTextWrittenWhole)
{
    constexpr qsizetype kPiece = 1 << 20;
    const auto around = [](qsizetype at, const QString& what) {
        // Lines of 99 characters up to just before at, then what.
        QString t;
        while (t.size() + 100 < at - 3)
            t += QString(99, QLatin1Char('a')) + QLatin1Char('\n');
        t += QString(at - 3 - t.size(), QLatin1Char('b'));
        return t + what + QStringLiteral(" tail");
    };
    std::vector<QString> cases = texts();
    for (const QString& at : {QStringLiteral("\r\n"), QStringLiteral("\n\n"), QStringLiteral("xy\r\n\r\n"),
                              QString(kHigh) + kLow + kHigh + kLow, QStringLiteral("\r")})
        for (qsizetype offset : {qsizetype(-2), qsizetype(-1), qsizetype(0), qsizetype(1), qsizetype(2)})
            cases.push_back(around(kPiece + offset, at));
    cases.push_back(QString(kPiece * 2 + 5, QLatin1Char('z')) + QStringLiteral("\nend\n"));         // one line longer than a piece
    cases.push_back(QStringLiteral("start\n") + QString(kPiece * 3, QChar(0x0416)));                // ends without a line feed
    cases.push_back(QString(kPiece - 1, QLatin1Char('q')) + QStringLiteral("\n") + QString(kPiece, QLatin1Char('r')) + QStringLiteral("\n"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.clp"));
    for (const QString& text : cases) {
        ASSERT_TRUE(ExportFiles::WriteTextLines(file, text));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == ExportFiles::TextLines(text)) << "a text of " << text.size() << " characters";
    }
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/x.clp"));
    const TFormatResult failed = ExportFiles::WriteTextLines(unwritable, cases.back());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.Failure.contains(QStringLiteral("x.clp")));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

TEST(ExportFiles, ListedLinesKeepTheirReturnsAndLineFeeds)
{
    // Lines given as a list are written as they are, even holding line ends of their own.
    const QStringList lines{QStringLiteral("a\rb"), QStringLiteral("c\nd"), QString(), QString(kHigh)};
    EXPECT_EQ(ExportFiles::Lines(lines), lineByLine(lines));
    EXPECT_EQ(ExportFiles::Lines({}), QByteArray());
}

} // namespace
