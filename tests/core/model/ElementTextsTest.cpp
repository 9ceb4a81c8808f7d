#include "ModelBuilders.h"
#include "util/Messages.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <map>

namespace {

// Installs a translation table for the life of the object.
class Translated {
public:
    explicit Translated(std::map<QString, QString> table)
        : old_(Translation::SetLookup([table = std::move(table)](int file, const QString& key) {
              const auto it = table.find(key);
              return file == 12 && it != table.end() ? it->second : QString();
          }))
    {
    }
    ~Translated() { Translation::SetLookup(old_); }

private:
    Translation::Lookup old_;
};

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : old_(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

TEST(SlotTexts, SimpleDataTypeIsTheRussianWordForTheThreePlainTypes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"String", "Строка"}, {"Number", "Число"}, {"Symbol", "Символ"}, {"Fuzzy", ""}, {"", ""}, {"string", ""}};
    for (const auto& [type, expected] : cases) {
        TSlot s;
        s.DataType = type;
        EXPECT_EQ(s.GetSimpleDataType(), QString(expected)) << type;
    }
}

TEST(SlotTexts, TempValueListsTheAllowedValuesOnePerLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"red;green", "red\r\ngreen\r\n"},
        {"light blue; dark_red ;x", "light blue\r\ndark red\r\nx\r\n"},
        {"single", "single\r\n"},
        {"a;;b", "a\r\n\r\nb\r\n"},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        TSlot s;
        s.Value = value;
        EXPECT_EQ(s.TempValue(), QString(expected)) << value;
    }
}

TEST(FactTexts, BriefDescriptionIsTheTrimmedValuesEachWithASemicolon)
{
    auto f = fixture::fact("F001", "p", {{"a", " 40 "}, {"b", "  "}, {"c", "male"}, {"d", ""}});
    EXPECT_EQ(f->GetBriefTextualDescription(), "40;male;");
    EXPECT_EQ(fixture::fact("F002", "p")->GetBriefTextualDescription(), "");
}

TEST(Operators, WordingOfConnectivesAndActions)
{
    const std::pair<const char*, const char*> conditionCases[] = {{"and", "AND"}, {"or", "OR"}, {"AND", ""}, {"", ""}};
    for (const auto& [op, expected] : conditionCases) {
        TCondition c;
        c.Operator = op;
        EXPECT_EQ(c.GetOperator(), QString(expected)) << op;
    }
    const std::pair<const char*, const char*> actionCases[] = {
        {"add", "Add the fact:"}, {"rem", "Delete the fact:"}, {"mdf", ""}, {"halt", ""}};
    for (const auto& [op, expected] : actionCases) {
        TRAction a;
        a.Operator = op;
        EXPECT_EQ(a.GetOperator(), QString(expected)) << op;
    }
    Translated ru({{"AND", "И"}, {"Delete the fact:", "Удалить факт:"}});
    TCondition c;
    c.Operator = "and";
    EXPECT_EQ(c.GetOperator(), "И");
    TRAction a;
    a.Operator = "rem";
    EXPECT_EQ(a.GetOperator(), "Удалить факт:");
}

struct InfoCase {
    const char* name;
    bool action;
    const char* op;
    int c;
    int f;
    bool templateInBase;
    bool russian;
    const char* expected;
};

class PartInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PartInfo, ReadsAsOperatorTemplateAndComparisons)
{
    const InfoCase& p = GetParam();
    auto kb = fixture::base();
    if (p.templateInBase)
        kb->Templates->Add(fixture::templ("T001", "patient", {}, "Patient"));
    auto fact = fixture::fact("F001", "patient",
                              {{"Age", "40", "Number", ">"}, {"Weight", ""}, {"Sex", "male"}});
    std::unique_ptr<Translated> ru;
    if (p.russian)
        ru = std::make_unique<Translated>(std::map<QString, QString>{{"AND", "И"}, {"Add the fact:", "Добавить факт:"}});
    QString info;
    if (p.action) {
        TRAction a;
        a.Operator = p.op;
        a.Fact = fact;
        info = a.GetInfo(p.c, p.f, kb.get());
    } else {
        TCondition c;
        c.Operator = p.op;
        c.Fact = fact;
        info = c.GetInfo(p.c, p.f, kb.get());
    }
    EXPECT_EQ(info.toStdString(), std::string(p.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PartInfo, ::testing::Values(
    // the template line ends in " ( " and lines are joined by single spaces
    InfoCase{"one_line", false, "and", 1, 1, true, false, "AND Patient (  Age > 40 AND Sex = male )"},
    InfoCase{"lines", false, "and", 0, 0, true, false, "Patient ( \r\nAge > 40\r\nAND Sex = male )"},
    InfoCase{"no_template", false, "or", 1, 1, false, false, "OR Age > 40 AND Sex = male"},
    InfoCase{"unknown_operator", false, "xor", 1, 0, true, false, "Patient ( \r\nAge > 40\r\nAND Sex = male )"},
    // conditions join their slots with a plain AND, actions with the translated one
    InfoCase{"condition_ru", false, "and", 1, 1, true, true, "И Patient (  Age > 40 AND Sex = male )"},
    InfoCase{"action_ru", true, "add", 1, 1, true, true, "Добавить факт: Patient (  Age > 40 И Sex = male )"},
    InfoCase{"action", true, "rem", 1, 1, false, false, "Delete the fact: Age > 40 AND Sex = male"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartInfo, TemplateWithoutValuesReadsAsEmptyBrackets)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "patient", {}, "Patient"));
    TCondition c;
    c.Operator = "and";
    c.Fact = fixture::fact("F001", "patient", {{"Age", ""}});
    EXPECT_EQ(c.GetInfo(0, 1, kb.get()), "Patient (  )");
}

struct IntervalCase {
    const char* min;
    const char* max;
    int len;
    int c;
    int F;
    const char* expected;
};

class Interval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(Interval, InPointDecimalLocale)
{
    const IntervalCase& p = GetParam();
    LocaleScope c(QLocale::c());
    TFScale s;
    s.Min = p.min;
    s.Max = p.max;
    s.Len = p.len;
    EXPECT_EQ(s.GetInterval(p.c, p.F).toStdString(), std::string(p.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Interval, ::testing::Values(
    IntervalCase{"0", "1", 4, 1, 0, "0.25-0.5"},
    IntervalCase{"0", "1", 4, 2, 1, "0.5"},
    IntervalCase{"0", "1", 4, 0, 0, "0-0.25"},
    IntervalCase{"0", "1", 3, 1, 0, "0.33-0.66"}, // high is step plus the rounded low
    IntervalCase{"0", "0.5", 4, 1, 1, "0.12"},    // 0.125: half to even
    IntervalCase{"0", "0.5", 4, 3, 1, "0.38"},    // 0.375
    IntervalCase{"-10", "10", 2, 0, 0, "-10-0"},
    IntervalCase{"0", "10000", 4, 1, 0, "2500-5000"},
    IntervalCase{"5", "1", 0, 3, 0, "5-5"},      // no parts: no step
    IntervalCase{"abc", "2", 2, 1, 0, "1-2"},    // what does not read counts as 0
    IntervalCase{"0", "1e308", 1, 1, 0, "0-0"}));

TEST(Interval, UsesTheUsersDecimalSeparator)
{
    LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    TFScale s;
    s.Min = "0";
    s.Max = "1,5";
    s.Len = 2;
    EXPECT_EQ(s.GetInterval(1, 0), "0,75-1,5");
    s.Max = "10000";
    EXPECT_EQ(s.GetInterval(1, 0), "5000-10000") << "no group separators";
}

struct CompletenessCase {
    std::vector<const char*> conditions; // one value per fact
    std::vector<const char*> actions;
    const char* expected;
};

class Completeness : public ::testing::TestWithParam<CompletenessCase> {};

TEST_P(Completeness, TellsWhichSidesHoldNoValues)
{
    const CompletenessCase& p = GetParam();
    auto r = New<TRule>();
    for (const char* v : p.conditions)
        r->Conditions->Add(fixture::condition(fixture::fact("F", "t", {{"a", v}})));
    for (const char* v : p.actions)
        r->Actions->Add(fixture::action(fixture::fact("F", "t", {{"a", v}})));
    EXPECT_EQ(r->CompletenessCheck(), QString(p.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Completeness, ::testing::Values(
    CompletenessCase{{}, {"x"}, "C"},
    CompletenessCase{{"1", ""}, {"x"}, ""},
    CompletenessCase{{"1"}, {" "}, "A"},
    CompletenessCase{{""}, {}, "CA"}));

TEST(Completeness, FactFailsWithoutAnyNonBlankValue)
{
    EXPECT_EQ(fixture::fact("F", "t")->CompletenessCheck(), "Failed");
    EXPECT_EQ(fixture::fact("F", "t", {{"a", " "}, {"b", "\t"}})->CompletenessCheck(), "Failed");
    EXPECT_EQ(fixture::fact("F", "t", {{"a", " "}, {"b", "0"}})->CompletenessCheck(), "");
}

} // namespace
