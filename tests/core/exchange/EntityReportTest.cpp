// The entity report as a .docx: its sections and their order, the grouping of facts, text
// that would break the markup, a report that cannot be written, and the progress it tells.
#include "DocxText.h"
#include "ModelBuilders.h"
#include "exchange/report/EntityReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

struct Written {
    QTemporaryDir dir;
    QString file = dir.filePath("report.docx");
    QString text;
    QStringList progress;

    explicit Written(const TKnowledgeBase& kb)
    {
        const TFormatResult r = EntityReport::Write(kb, file, [&](const QString& t) { progress << t; });
        EXPECT_TRUE(r) << r.Failure.toStdString();
        text = docx::Text(file);
    }
    // Position of the needle after the position from, -1 when missing.
    qsizetype after(const QString& needle, qsizetype from = 0) const { return text.indexOf(needle, from); }
};

TEST(EntityReport, AnEmptyBaseHasTheTitleAndFourSectionsWithoutData)
{
    auto kb = fixture::base("Empty");
    kb->Description = "nothing here";
    Written w(*kb);
    qsizetype at = 0;
    for (const char* line : {"Knowledge base: \n", "Name: Empty\n", "Description: nothing here\n", "Fact templates:\n",
                             "No data\n", "Facts:\n", "No data\n", "Rule templates: \n", "No data\n", "Rules: \n",
                             "No data\n"}) {
        const qsizetype found = w.after(QLatin1String(line), at);
        ASSERT_GE(found, 0) << line << " missing after " << at << " in\n" << w.text.toStdString();
        at = found + 1;
    }
    EXPECT_TRUE(w.progress.isEmpty());
    EXPECT_EQ(docx::IllFormedParts(w.file), QStringList());
}

TEST(EntityReport, FactGroupsFollowTheTextOrderOfTemplateIndexes)
{
    auto kb = fixture::base();
    for (int i = 1; i <= 11; ++i)
        kb->Templates->Add(templ(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("t%1").arg(i),
                                 {{QStringLiteral("s%1").arg(i), ""}}));
    // Template index 2 (T003) and index 10 (T011): "10=…" sorts before "2=…".
    kb->Facts->Add(fact("F001", "t3", {{"s3", "three"}}, "f1"));
    kb->Facts->Add(fact("F002", "t11", {{"s11", "eleven"}}, "f2"));
    kb->Facts->Add(fact("F003", "t3", {{"s3", "three again"}}, "f3"));
    Written w(*kb);
    const qsizetype t11 = w.after("Facts based on template: T011\n");
    const qsizetype t3 = w.after("Facts based on template: T003\n");
    ASSERT_GE(t11, 0);
    ASSERT_GE(t3, 0);
    EXPECT_LT(t11, t3);
    EXPECT_GT(w.after("F002\televen\t", t11), t11);
    const qsizetype first = w.after("F001\tthree\t", t3);
    EXPECT_GT(first, t3);
    EXPECT_GT(w.after("F003\tthree again\t", t3), first) << "facts keep their order within a group";
    EXPECT_TRUE(w.progress.contains("Processing: Facts (100%)")) << w.progress.join('|').toStdString();
    EXPECT_TRUE(w.progress.contains("Processing: Templates (100%)"));
}

TEST(EntityReport, AFactWiderThanTheFirstOfItsGroupKeepsAllItsValues)
{
    auto kb = fixture::base();
    // Neither fact finds a template, so both fall in one group; the second is the wider.
    kb->Facts->Add(fact("F001", "x", {{"a", "1"}}, "narrow"));
    kb->Facts->Add(fact("F002", "x", {{"a", "2"}, {"b", "3"}, {"c", "4"}}, "wide"));
    Written w(*kb);
    EXPECT_GE(w.after("ID\ta\tb\tc\t"), 0) << w.text.toStdString();
    EXPECT_GE(w.after("F001\t1\t\t\t"), 0);
    EXPECT_GE(w.after("F002\t2\t3\t4\t"), 0);
}

TEST(EntityReport, TemplatesRuleTemplatesAndRulesAreDescribed)
{
    auto kb = fixture::base();
    kb->Templates->Add(templ("T001", "car", {{"colour", "red;blue"}}, "Car"));
    (*kb->Templates)[0]->Slot(0)->Description = "paint";
    kb->GRules->Add(fixture::grule("G001", {templ("T001", "car", {}, "Car")}, {templ("T002", "ok", {}, "Ok")}));
    kb->Rules->Add(fixture::rule("R001", "paint", {condition(fact("F010", "car", {{"colour", "red"}}, "is red"), "and")},
                                 {action(fact("F011", "car", {{"colour", "blue"}}, "make blue"), "modify")}));
    Written w(*kb);
    for (const char* s : {"ID: T001\nName: Car\n", "Slot name\tPossible value\tDescription\t\ncolour\tred;blue\tpaint\t",
                          "Conditions:\tActions:\t\nCar (ID:T001)\tOk (ID:T002)\t", "ID: R001\nName: paint\n",
                          "Conditions:\nOperation: and\nName: is red\nSlot name\tValue\t\ncolour\tred\t",
                          "Actions: \nOperation: modify\nName: make blue\n"})
        EXPECT_GE(w.after(QLatin1String(s)), 0) << s << "\nin\n" << w.text.toStdString();
}

TEST(EntityReport, TextThatWouldBreakTheMarkupStaysText)
{
    auto kb = fixture::base(QStringLiteral("a<b>&\"c\" ]]> \x01\x1f end"));
    kb->Description = QStringLiteral("line one\r\nline two") + QChar(0xFFFF) + QChar(0xD800);
    kb->Templates->Add(templ("T001", "t", {{"s", "</w:t><w:p>"}}));
    Written w(*kb);
    EXPECT_EQ(docx::IllFormedParts(w.file), QStringList());
    EXPECT_GE(w.after("Name: a<b>&\"c\" ]]>  end\n"), 0) << w.text.toStdString();
    EXPECT_GE(w.after("Description: line one\nline two\n"), 0);
    EXPECT_GE(w.after("s\t</w:t><w:p>\t"), 0);
}

TEST(EntityReport, BlanksAreKeptWhereverTheyStand)
{
    // Word and LibreOffice drop leading, trailing and doubled blanks from text without the
    // preserve mark; values of every kind (plain ASCII, escaped, non-ASCII) keep theirs.
    auto kb = fixture::base();
    kb->Templates->Add(templ("T001", "t", {{"plain", "  two  blanks "}, {"escaped", " a&b "}, {"cyrillic", " да "},
                                           {"tab", "a\tb"}, {"bare", "solid"}}));
    Written w(*kb);
    const QByteArray xml = docx::Part(w.file, "word/document.xml");
    for (const char* kept : {"<w:t xml:space=\"preserve\">  two  blanks </w:t>",
                             "<w:t xml:space=\"preserve\"> a&amp;b </w:t>",
                             "<w:t xml:space=\"preserve\">a\tb</w:t>", "<w:t>solid</w:t>"})
        EXPECT_TRUE(xml.contains(kept)) << kept;
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:t xml:space=\"preserve\"> да </w:t>").toUtf8()));
    EXPECT_EQ(docx::IllFormedParts(w.file), QStringList());
}

TEST(EntityReport, AReportThatCannotBeWrittenFailsAndLeavesNoFile)
{
    auto kb = fixture::base();
    QTemporaryDir dir;
    const QString file = dir.filePath("no/such/folder/r.docx");
    const TFormatResult r = EntityReport::Write(*kb, file);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.Failure.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(EntityReport, TheFileNameIsSafeAndInTheFolder)
{
    auto kb = fixture::base(QStringLiteral("../a/b:c"));
    const QString name = EntityReport::FileNameFor(*kb, "/r/Reports");
    EXPECT_TRUE(name.startsWith("/r/Reports/.._a_b_c_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".docx"));
    EXPECT_EQ(name.count('/'), 3);
}

} // namespace
