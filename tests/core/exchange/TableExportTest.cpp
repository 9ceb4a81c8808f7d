// Decision tables (CSV) and the entity summary (text).
#include "ExportFixtures.h"
#include "exchange/dtables/DecisionTables.h"
#include "exchange/summary/EntitySummary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A strict reader of our CSV: ";" between fields, quoted fields with doubled quotes that
// may hold ";" and line breaks. Rows end at CR LF outside quotes.
QList<QStringList> readCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

QString fileText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

TEST(DecisionTables, NameStems)
{
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {{"Car-1-red-2", "Car-red"}, {"Car", "Car"}, {"12", ""}, {"big car-3", "big-car"},
                 {"\"big car\"-3", "big car"}, {"a--b", "a--b"}, {"x-+4", "x"}};
    for (const auto& c : cases)
        EXPECT_EQ(DecisionTableText::NameStem(QString::fromUtf8(c.name)), QString::fromUtf8(c.stem)) << c.name;
}

TEST(DecisionTables, FactTablesKeepTheirOrderAndFileNames)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("car"), {{QStringLiteral("colour"), QString()}},
                                      QStringLiteral("Car-1")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T2"), QStringLiteral("boat"), {{QStringLiteral("hull"), QString()}}));
    for (const char* name : {"F1", "F2", "F3"})
        kb->Facts->Add(fixture::fact(QString::fromLatin1(name), QStringLiteral("car"),
                                     {{QStringLiteral("colour"), QStringLiteral("c") + QLatin1String(name)}},
                                     QString::fromLatin1(name)));
    kb->Facts->Add(fixture::fact(QStringLiteral("F4"), QStringLiteral("boat"), {{QStringLiteral("hull"), QStringLiteral("wood")}}, QStringLiteral("B")));
    kb->Facts->Add(fixture::fact(QStringLiteral("F5"), QStringLiteral("plane"), {{QStringLiteral("wing"), QStringLiteral("x")}}));
    kb->Rules->Add(fixture::rule(QStringLiteral("R1"), QStringLiteral("r"),
                                 {fixture::condition(fixture::fact(QStringLiteral("C"), QStringLiteral("car"),
                                                                   {{QStringLiteral("colour"), QStringLiteral("red")}, {QStringLiteral("size"), QString()}},
                                                                   QStringLiteral("Car-2")))},
                                 {fixture::action(fixture::fact(QStringLiteral("A"), QStringLiteral("boat"),
                                                                {{QStringLiteral("hull"), QStringLiteral("steel")}},
                                                                QStringLiteral("Boat-7")))}));
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("X.csv"));
    ASSERT_TRUE(SaveToCSV(*kb, chosen));
    EXPECT_FALSE(QFile::exists(chosen)) << "the chosen name itself is not written";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"X-facts-0.csv", "X-facts-1.csv", "X-rules-0.csv"}));
    EXPECT_EQ(fileText(dir.filePath(QStringLiteral("X-facts-0.csv"))),
              QStringLiteral("Car::Name;Car::colour\r\nF1;cF1\r\nF3;cF3\r\nF2;cF2\r\n"));
    EXPECT_EQ(fileText(dir.filePath(QStringLiteral("X-rules-0.csv"))),
              QStringLiteral("RuleName;Car::colour;Car::size;#Boat-7::hull\r\nr;red;;steel\r\n"));
    ASSERT_TRUE(SaveToCSV(*kb, dir.filePath(QStringLiteral("V.csv")), true));
    EXPECT_EQ(fileText(dir.filePath(QStringLiteral("V-rules-0.csv"))),
              QStringLiteral("RuleName;Car::colour;#Boat-7::hull\r\nr;red;steel\r\n"))
        << "with values only, the blank size is left out";
}

TEST(DecisionTables, AwkwardValuesReadBack)
{
    auto kb = exportfix::HostileBase();
    QTemporaryDir dir;
    ASSERT_TRUE(SaveToCSV(*kb, dir.filePath(QStringLiteral("h.csv"))));
    const QList<QStringList> rows = readCsv(fileText(dir.filePath(QStringLiteral("h-facts-0.csv"))));
    ASSERT_EQ(rows.size(), 13) << "all facts share the slots of the first template";
    EXPECT_EQ(rows[0].size(), 4);
    EXPECT_EQ(rows[1], (QStringList{"0-\"x\"-1", "a\"b'c$d{$e}\\f<g>&h\r\ni?>j */ //k", "a\"b'c$d{$e}\\f<g>&h\r\ni?>j */ //k", ""}));
    EXPECT_EQ(rows[2], (QStringList{"f;2\n", "$x", "a\"b'c$d{$e}\\f<g>&h\r\ni?>j */ //k", ""}));
}

TEST(DecisionTables, AFailedWriteLeavesNoTable)
{
    auto kb = exportfix::HostileBase();
    QTemporaryDir dir;
    // The first rule table's name is taken by a folder: no table at all may be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("h-rules-0.csv")));
    EXPECT_FALSE(SaveToCSV(*kb, dir.filePath(QStringLiteral("h.csv"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(EntitySummary, PropertiesListedOnceAndCounted)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("car"),
                                      {{QStringLiteral("colour"), QString()}, {QStringLiteral("speed"), QString()}}, QStringLiteral("Car")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T2"), QStringLiteral("boat"),
                                      {{QStringLiteral("Colour"), QString()}, {QStringLiteral("hull"), QString()}}, QStringLiteral("Boat\nnew")));
    kb->GRules->Add(fixture::grule(QStringLiteral("G1"), {fixture::templ(QString(), QStringLiteral("car"), {}, QStringLiteral("Car"))},
                                   {fixture::templ(QString(), QStringLiteral("boat"), {}, QStringLiteral("Boat"))}));
    EXPECT_EQ(SummaryLines(*kb), (QStringList{"c: Car", "  p: colour", "  p: speed", "c: Boat new", "  p: hull",
                                              "r: Car-Boat", "6", "c: 2", "r: 1", "p: 3"}));
}

} // namespace
