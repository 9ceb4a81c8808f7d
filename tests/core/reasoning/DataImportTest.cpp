// Delimited data files into cases and rules: the split, the structure of the first line,
// the mapping and the import with its duplicate detection, failures and undo.
#include "ModelBuilders.h"
#include "reasoning/DataImport.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <gtest/gtest.h>

using namespace DataImport;

namespace {

QString u(const char* s)
{
    // Turns UTF-8 literals into QString, which the Cyrillic test texts need.
    return QString::fromUtf8(s);
}

// Collects the facts' names in base order, so tests can check both which facts were added and
// where they went.
QStringList names(const TList<TFact>& facts)
{
    QStringList out;
    for (const auto& f : facts)
        out << f->Name;
    return out;
}

// A case base with the template Client (Age, Town).
std::unique_ptr<TKnowledgeBase> clients(int kind = 1)
{
    auto kb = fixture::base(QStringLiteral("Clients"));
    // Kind 1 makes a case base and Kind 0 a production base; the tests below rely on the two
    // behaving differently.
    kb->Kind = kind;
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Client"), {{"Age", ""}, {"Town", ""}}));
    return kb;
}

// Each pair is a slot index of the template and the column it reads. The address's leading -1 and
// 0 sit where a rule mapping names the condition or action side and the template within it.
TMapping caseMapping(int nameColumn, std::initializer_list<std::pair<int, int>> slotColumns)
{
    TMapping m;
    m.HasName = true;
    m.NameColumn = nameColumn;
    for (const auto& [slot, column] : slotColumns)
        m.Slots.push_back({{-1, 0, slot}, column});
    return m;
}

} // namespace

TEST(DataImportSplit, DelimiterBoxTexts)
{
    const struct {
        const char* box;
        char16_t delimiter;
    } cases[] = {{"spacing", u' '}, {"пробел", u' '}, {"  tabstop ", u'\t'}, {"табуляция", u'\t'},
                 {";", u';'},       {":", u':'},      {" |x ", u'|'},       {"", u' '}};
    // Words naming space or tab, in either language, give that character. Otherwise the first
    // non-blank character counts, so " |x " gives '|'. An empty box falls back to a space.
    for (const auto& c : cases)
        EXPECT_EQ(Delimiter(u(c.box)), QChar(c.delimiter)) << c.box;
}

TEST(DataImportSplit, LinesAsDelimitedText)
{
    const struct {
        const char* line;
        char delimiter;
        QStringList fields;
    } cases[] = {
        {"Big city;12", ';', {"Big_city", "12"}},
        {"a;;b", ';', {"a", "", "b"}},
        {"a;b;", ';', {"a", "b", ""}},
        {"  a;b", ';', {"__a", "b"}}, // blanks become "_" before the split
        {"  a  b", ' ', {"a", "b"}},
        {"\"x;y\";\"say \"\"hi\"\"\"", ';', {"x;y", "say_\"hi\""}},
        {"one   two three", ' ', {"one", "two", "three"}},
        {"one two ", ' ', {"one", "two"}},
        {"a\tb", '\t', {"a", "b"}},
        {"a,b\tc", ',', {"a", "b", "c"}}, // control characters separate too
        {"", ';', {}},
    };
    // With a space delimiter, runs of blanks count as one and trailing blanks give no field. Other
    // delimiters keep empty fields, including a trailing one. Quotes protect delimiters, and a
    // doubled quote inside them gives one quote.
    for (const auto& c : cases)
        EXPECT_EQ(SplitLine(u(c.line), QLatin1Char(c.delimiter)), c.fields) << c.line;
}

TEST(DataImportSplit, PreviewTakesTheLinesThereAre)
{
    const QStringList shortFile{QStringLiteral("Name;Age"), QStringLiteral("Ann;30")};
    // A file shorter than the preview gives all of its lines as rows.
    const auto rows = PreviewRows(shortFile, QLatin1Char(';'));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"Ann", "30"}));

    QStringList longFile;
    for (int i = 0; i < 20; ++i)
        longFile << QStringLiteral("n%1;%1").arg(i);
    // Twenty lines give 11 rows, so the preview stops at 11; an empty file gives none.
    EXPECT_EQ(PreviewRows(longFile, QLatin1Char(';')).size(), 11u);
    EXPECT_TRUE(PreviewRows({}, QLatin1Char(';')).empty());
    // Each cell of the first line is offered as a column, labelled "Row" with its 1-based position
    // and the cell's text.
    EXPECT_EQ(ColumnChoices(shortFile, QLatin1Char(';')), (QStringList{"Row1 (Name..)", "Row2 (Age..)"}));
}

TEST(DataImportStructure, HeaderCellsAndNameCells)
{
    EXPECT_EQ(HeaderCell(QStringLiteral("Client::Age")).TemplatePart, QStringLiteral("Client"));
    // Only the first "::" splits the cell, so the slot part may itself contain "::". Without "::"
    // the template part is empty.
    EXPECT_EQ(HeaderCell(QStringLiteral("A::B::C")).SlotPart, QStringLiteral("B::C"));
    EXPECT_EQ(HeaderCell(QStringLiteral("Age")).TemplatePart, QString());
    EXPECT_EQ(HeaderCell(QStringLiteral("Age")).SlotPart, QStringLiteral("Age"));
    // The check is case-sensitive: "Name" is a name cell but "name" is not.
    for (const char* n : {"Name", "FirstName", "Naimenovanie", "Nazvanie", "Имя", "Наименование"})
        EXPECT_TRUE(IsNameCell(u(n))) << n;
    for (const char* n : {"name", "Age", "имя"})
        EXPECT_FALSE(IsNameCell(u(n))) << n;
}

TEST(DataImportStructure, CaseTemplateFromTheFirstLine)
{
    auto kb = fixture::base();
    kb->Kind = 1;
    const QStringList header{"Client::Name", "Client::Age", "Client::Town", "Client::Age"};
    bool added = false;
    // The template's name takes the header's template part plus "-1", and its ID is the first free
    // one, T001 in an empty base.
    TTemplate* t = CaseStructure(*kb, header, &added);
    ASSERT_TRUE(t);
    EXPECT_TRUE(added);
    EXPECT_EQ(t->Name, QStringLiteral("Client-1"));
    EXPECT_EQ(t->ID, QStringLiteral("T001"));
    ASSERT_EQ(t->SlotCount(), 2) << "the name column gives no slot, a repeated slot only one";
    EXPECT_EQ(t->Slot(0)->Name, QStringLiteral("Age"));
    // Slots made from a header are typed String.
    EXPECT_EQ(t->Slot(1)->DataType, QStringLiteral("String"));

    // A base that has a template with these slots already gets none.
    EXPECT_EQ(CaseStructure(*kb, header, &added), t);
    EXPECT_FALSE(added);
    // Reuse means the base still holds just the one template.
    EXPECT_EQ(kb->Templates->Count(), 1);

    auto blank = fixture::base();
    // Cells without a template part fall back to "New template", which is numbered the same way.
    EXPECT_EQ(CaseStructure(*blank, {"Age", "Town"})->Name, QStringLiteral("New template-1"));
}

TEST(DataImportStructure, RuleTemplateFromTheFirstLine)
{
    auto kb = fixture::base();
    bool added = false;
    // A leading "#" marks an action column. Each header group gives its own template, and one rule
    // template ties the condition templates to the action templates.
    TGRule* g = RuleStructure(*kb, {"RuleName", "Weather::Sky", "Weather::Wind", "#Advice::Take"}, &added);
    ASSERT_TRUE(g);
    EXPECT_TRUE(added);
    ASSERT_EQ(kb->Templates->Count(), 2);
    EXPECT_EQ((*kb->Templates)[0]->Name, QStringLiteral("Weather-1"));
    EXPECT_EQ((*kb->Templates)[0]->SlotCount(), 2);
    EXPECT_EQ((*kb->Templates)[1]->Name, QStringLiteral("Advice-1"));
    ASSERT_EQ(g->Conditions->Count(), 1);
    ASSERT_EQ(g->Actions->Count(), 1);
    EXPECT_EQ((*g->Conditions)[0]->Name, QStringLiteral("Weather-1"));
    EXPECT_EQ((*g->Actions)[0]->Name, QStringLiteral("Advice-1"));
    // The rule template's name is "GRule for " plus the first condition template's name, numbered
    // again; in an empty base its ID is G001.
    EXPECT_EQ(g->Name, QStringLiteral("GRule for Weather-1-1"));
    EXPECT_EQ(g->ID, QStringLiteral("G001"));

    // Templates found by name (blanks read as "_") are used as they are.
    auto named = fixture::base();
    named->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Fuel-system"), {{"Level", ""}},
                                         QStringLiteral("Fuel system")));
    named->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("Advice"), {{"Take", ""}}));
    // "Fuel_system" matches the template whose second name is "Fuel system", because blanks are
    // read as "_". No new template is added.
    TGRule* g2 = RuleStructure(*named, {"Fuel_system::Level", "#Advice::Take"});
    ASSERT_TRUE(g2);
    EXPECT_EQ(named->Templates->Count(), 2);
    EXPECT_EQ((*g2->Conditions)[0]->ID, QStringLiteral("T001"));
    EXPECT_EQ(RuleStructure(*named, {"Fuel_system::Level", "#Advice::Take"}, &added), g2) << "equal one reused";
    EXPECT_FALSE(added);

    // A case base keeps the templates but gets no rule template.
    auto cases = fixture::base();
    cases->Kind = 1;
    // In a case base the call still adds both templates but returns null and adds no rule
    // template.
    EXPECT_EQ(RuleStructure(*cases, {"Weather::Sky", "#Advice::Take"}), nullptr);
    EXPECT_EQ(cases->Templates->Count(), 2);
    EXPECT_EQ(cases->GRules->Count(), 0);
}

TEST(DataImportStructure, RepeatedSlotsStartANewGroup)
{
    // Three things start a new group: a repeated slot ("A::x" at column 2), a switch to actions
    // ("#B::z"), and a cell with no template part ("w", which gets "New template"). That makes
    // four groups in all.
    const auto groups = HeaderGroups({"A::x", "A::y", "A::x", "#B::z", "w"});
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].Slots, (QStringList{"x", "y"}));
    EXPECT_EQ(groups[1].TemplatePart, QStringLiteral("A"));
    EXPECT_EQ(groups[1].Columns, std::vector<int>{2});
    EXPECT_TRUE(groups[2].Action);
    EXPECT_EQ(groups[3].TemplatePart, QStringLiteral("New template"));
}

TEST(DataImportCases, LinesBecomeCasesAndDuplicatesAreSkipped)
{
    auto kb = clients();
    // F007 is the highest ID, so new cases continue from F008. Its slot values Age 40 and Town
    // Oslo match Bob's line.
    kb->Facts->Add(fixture::fact(QStringLiteral("F007"), QStringLiteral("Old"), {{"Age", "40"}, {"Town", "Oslo"}}));
    const QStringList lines{"Ann;30;Big town", "Bob;40;Oslo", "Ann2;30;Big town", "Cid;50;Rome"};
    const TMapping m = caseMapping(0, {{0, 1}, {1, 2}});
    // Start row 1 means the first line is data; there is no header line here.
    const TResult r = ImportCases(*kb, *(*kb->Templates)[0], lines, QLatin1Char(';'), 1, m);
    EXPECT_FALSE(r.Failed) << r.Failure.toStdString();
    // Duplicates are judged by slot values, not by names. Ann2 differs from Ann only in its name.
    EXPECT_EQ(r.Added, 2) << "Bob equals the base's case, Ann2 the line before";
    EXPECT_EQ(names(*kb->Facts), (QStringList{"Old", "Ann", "Cid"}));
    const TFact* ann = (*kb->Facts)[1];
    EXPECT_EQ(ann->ID, QStringLiteral("F008"));
    // The value goes through SplitLine, so the blank becomes "_". The name column becomes the
    // fact's short name.
    EXPECT_EQ(ann->Slot(1)->Value, QStringLiteral("Big_town"));
    EXPECT_EQ(ann->ShortName, QStringLiteral("Ann"));

    // Every line now matches a case in the base, so nothing is added.
    EXPECT_EQ(ImportCases(*kb, *(*kb->Templates)[0], lines, QLatin1Char(';'), 1, m).Added, 0) << "a second import";
}

TEST(DataImportCases, ShortHashesThatCollideDoNotDropACase)
{
    // "A" and U+0140 differ by 255, so their slot hashes are equal.
    auto kb = clients();
    const QStringList lines{QStringLiteral("x;A;t"), QStringLiteral("y;") + QChar(0x140) + QStringLiteral(";t")};
    const TResult r = ImportCases(*kb, *(*kb->Templates)[0], lines, QLatin1Char(';'), 1, caseMapping(0, {{0, 1}, {1, 2}}));
    ASSERT_EQ(kb->Facts->Count(), 2);
    EXPECT_EQ(r.Added, 2);
    // Equal hashes with different values still give two facts, so the duplicate check cannot rest
    // on the hash alone.
    EXPECT_EQ((*kb->Facts)[0]->Hash, (*kb->Facts)[1]->Hash);
}

TEST(DataImportCases, NamesByBaseKindAndAuto)
{
    auto kb = fixture::base();
    kb->Kind = 1;
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("New-template"), {{"Age", ""}},
                                      QStringLiteral("New template")));
    kb->Facts->Add(fixture::fact(QStringLiteral("F001"), QStringLiteral("Fact-2"), {{"Age", "1"}}));
    // With no name column (-1), a case base names each fact "Fact-" plus the lowest free number.
    // Since Fact-2 is taken, the three lines become Fact-1, Fact-3 and Fact-4.
    ImportCases(*kb, *(*kb->Templates)[0], {"10", "20", "30"}, QLatin1Char(' '), 1, caseMapping(-1, {{0, 0}}));
    EXPECT_EQ(names(*kb->Facts), (QStringList{"Fact-2", "Fact-1", "Fact-3", "Fact-4"}));

    // In a production base every fact is named and described by its template.
    auto prod = clients(0);
    ImportCases(*prod, *(*prod->Templates)[0], {"Ann 30 Oslo"}, QLatin1Char(' '), 1, caseMapping(0, {{0, 1}, {1, 2}}));
    ASSERT_EQ(prod->Facts->Count(), 1);
    EXPECT_EQ((*prod->Facts)[0]->Name, QStringLiteral("Client"));
    EXPECT_EQ((*prod->Facts)[0]->Description, QStringLiteral("Client"));
}

TEST(DataImportCases, StartRowAndProgress)
{
    auto kb = clients();
    std::vector<int> percents;
    ImportCases(*kb, *(*kb->Templates)[0], {"Name Age Town", "Ann 30 Oslo", "Bob 31 Oslo", "Cid 32 Oslo"},
                QLatin1Char(' '), 2, caseMapping(0, {{0, 1}, {1, 2}}), [&](int p) { percents.push_back(p); });
    EXPECT_EQ(names(*kb->Facts), (QStringList{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75}));
}

TEST(DataImportCases, RefusedMappings)
{
    auto kb = clients();
    // Three mappings are refused: one with a name but no slot columns, one with no name, and one
    // with slot index 5 on a two-slot template.
    TMapping nameOnly = caseMapping(0, {});
    TMapping noName = caseMapping(0, {{0, 1}});
    noName.HasName = false;
    TMapping noSuchSlot = caseMapping(0, {{5, 1}});
    for (const TMapping* m : {&nameOnly, &noName, &noSuchSlot}) {
        const TResult r = ImportCases(*kb, *(*kb->Templates)[0], {"Ann 30"}, QLatin1Char(' '), 1, *m);
        EXPECT_TRUE(r.Failed);
        // Each refusal comes before any line is read, so FailedLine is 0 and the base stays empty.
        EXPECT_EQ(r.FailedLine, 0);
    }
    EXPECT_TRUE(kb->Facts->IsEmpty());
}

namespace {

// An import as the dialog runs it: one operation of the log.
struct LoggedImport : ::testing::Test {
    LoggedImport() { bases.Add(clients()); }
    TKnowledgeBase& kb() { return *bases[0]; }
    TResult run(const QStringList& lines)
    {
        TResult r;
        // When the lambda returns false because nothing was added, the runner leaves no entry in
        // the log, as AnImportThatAddsNothingLeavesNoEntry expects.
        edits.Run(QStringLiteral("Import data"), TOperationsLog::Open, [&] {
            r = ImportCases(kb(), *(*kb().Templates)[0], lines, QLatin1Char(';'), 1,
                            caseMapping(0, {{0, 1}, {1, 2}}));
            return r.Added > 0;
        });
        return r;
    }
    // The log takes the bases and the runner takes the log. Members are built in declaration
    // order, so this order must stay as it is for each one to get a constructed member.
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
};

} // namespace

TEST_F(LoggedImport, AFailingLineIsNamedAndTheImportUndoneAsOne)
{
    const TResult r = run({"Ann;30;Oslo", "Bob;31;Rome", "Cid;32", "Dan;33;Bern"});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.FailedLine, 3);
    EXPECT_EQ(r.Added, 2) << "the lines before the failing one stay";
    const QString text = FailureText(QStringLiteral("clients.csv"), r);
    EXPECT_TRUE(text.contains(QStringLiteral("clients.csv, line 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("column 3"))) << text.toStdString();
    EXPECT_EQ(kb().Facts->Count(), 2);

    ASSERT_EQ(log.Count(), 1) << "one entry for the whole import";
    // A single undo removes both cases added before the failure.
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Facts->Count(), 0);
}

TEST_F(LoggedImport, AnImportThatAddsNothingLeavesNoEntry)
{
    run({"Ann;30;Oslo"});
    ASSERT_EQ(log.Count(), 1);
    // The second run finds only a duplicate, adds nothing, and so logs nothing.
    run({"Ann;30;Oslo"});
    EXPECT_EQ(log.Count(), 1);
}

TEST(DataImportRules, LinesBecomeRulesOfTheRuleTemplate)
{
    auto kb = fixture::base();
    auto weather = fixture::templ(QStringLiteral("T001"), QStringLiteral("Weather"), {{"Sky", ""}, {"Wind", ""}});
    auto advice = fixture::templ(QStringLiteral("T002"), QStringLiteral("Advice"), {{"Take", ""}});
    kb->Templates->Add(weather);
    kb->Templates->Add(advice);
    auto g = fixture::grule(QStringLiteral("G001"), {weather}, {advice});
    g->Name = QStringLiteral("GRule for Weather");
    kb->GRules->Add(g);
    TMapping m;
    m.HasName = true;
    // With no name column, rules are named after the rule template, "Rule for Weather" plus a
    // number, and get IDs R001 onward.
    m.NameColumn = -1;
    // The first part picks the side (0 for conditions, 1 for actions), the second the template on
    // that side, and the third the slot. Columns 0 and 1 feed Weather's Sky and Wind, and column 2
    // feeds Advice's Take.
    m.Slots = {{{0, 0, 0}, 0}, {{0, 0, 1}, 1}, {{1, 0, 0}, 2}};
    const QStringList lines{"rain;strong;umbrella", "sun;;hat", "rain;strong;umbrella", "snow;calm;", "sun;;hat"};
    const TResult r = ImportRules(*kb, *g, lines, QLatin1Char(';'), 1, m);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Added, 2) << "repeats are skipped, a rule without an action value dropped";
    ASSERT_EQ(kb->Rules->Count(), 2);
    const TRule* sun = (*kb->Rules)[1];
    EXPECT_EQ(sun->Name, QStringLiteral("Rule for Weather-2"));
    EXPECT_EQ(sun->ID, QStringLiteral("R002"));
    ASSERT_EQ(sun->Conditions->Count(), 1);
    EXPECT_EQ((*sun->Conditions)[0]->Fact->Slot(0)->Value, QStringLiteral("sun"));
    // The empty Wind field stays an empty value in the condition fact.
    EXPECT_EQ((*sun->Conditions)[0]->Fact->Slot(1)->Value, QString());
    EXPECT_EQ((*sun->Actions)[0]->Fact->Slot(0)->Value, QStringLiteral("hat"));

    TMapping outside = m;
    // The rule template has one action template, so template index 3 on the action side is outside
    // it and the whole import fails.
    outside.Slots.push_back({{1, 3, 0}, 0});
    EXPECT_TRUE(ImportRules(*kb, *g, lines, QLatin1Char(';'), 1, outside).Failed);
}
