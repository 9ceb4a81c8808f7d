// Case retrieval: the value comparison on each kind of value, the rounding of scores, the
// ranking of a base's cases and what a failed retrieval leaves behind.
#include "ModelBuilders.h"
#include "reasoning/CaseRetrieval.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct ValueCase {
    const char* wanted;
    const char* found;
    const char* weight;
    const char* tolerance;
    double score;
};

std::ostream& operator<<(std::ostream& os, const ValueCase& c)
{
    return os << '"' << c.wanted << "\" vs \"" << c.found << "\" w=" << c.weight << " t=" << c.tolerance;
}

class ValueComparison : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueComparison, ScoresTheCaseValueAgainstTheWantedOne)
{
    const ValueCase& c = GetParam();
    TCRPManager m;
    EXPECT_NEAR(m.CRP_ValComparator(QString::fromUtf8(c.wanted), QString::fromUtf8(c.found),
                                    QString::fromUtf8(c.weight), QString::fromUtf8(c.tolerance)),
                c.score, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    CaseRetrieval, ValueComparison,
    ::testing::Values(
        // numbers: full weight when equal, the ratio within the tolerance, 0 beyond it
        ValueCase{"10", "10", "2", "100", 2.0}, ValueCase{"10", "15", "2", "100", 10.0 / 15.0 * 2},
        ValueCase{"10", "25", "2", "100", 0.0}, ValueCase{"10", "20", "1", "100", 0.5},
        ValueCase{"10", "11", "1", "5", 0.0}, ValueCase{"10", "10.5", "1", "5", 10.0 / 10.5},
        // a negative number compares by its magnitude
        ValueCase{"-10", "-10", "3", "100", 3.0}, ValueCase{"-10", "-5", "1", "100", 10.0 / 15.0},
        ValueCase{"-10", "10", "1", "100", 0.0}, ValueCase{"0", "0", "1", "100", 1.0},
        ValueCase{"0", "0.1", "1", "100", 0.0},
        // either decimal mark, an exponent, a sign; blanks keep a value from being a number
        ValueCase{"1,5", "1.5", "1", "100", 1.0}, ValueCase{"1e2", "100", "1", "100", 1.0},
        ValueCase{"+4", "4", "1", "100", 1.0}, ValueCase{"10 ", "10", "1", "100", 0.0},
        ValueCase{"\t10\n", "10", "1", "100", 1.0},
        // weight and tolerance fall back when they are no integers
        ValueCase{"10", "10", "", "", 1.0}, ValueCase{"10", "10", "heavy", "100", 1.0},
        ValueCase{"10", "15", "1", "", 10.0 / 15.0}, ValueCase{"10", "10.5", "1", "wide", 0.0},
        // sets: the share of the wanted items found, rounded
        ValueCase{"[a, b]", "[b, c]", "1", "100", 0.5}, ValueCase{"[a, b]", "[b, c]", "4", "100", 2.0},
        ValueCase{"['a', \"b\", c]", "[a]", "1", "100", 0.33}, ValueCase{"[a, a, b]", "[a]", "1", "100", 0.5},
        ValueCase{"[]", "[]", "1", "100", 0.0}, ValueCase{"red", "[red, blue]", "1", "100", 1.0},
        ValueCase{"[a,b,c,d,e,f,g,h]", "[a]", "1", "100", 0.12},
        // intervals, both ways
        ValueCase{"5", "3-7", "2", "100", 2.0}, ValueCase{"3-7", "5", "1", "100", 1.0},
        ValueCase{"2-9", "3-7", "1", "100", 0.0}, ValueCase{"3-7", "2-9", "1", "100", 1.0},
        ValueCase{"8", "3-7", "1", "100", 0.0}, ValueCase{"1,5-2,5", "2", "1", "100", 1.0},
        ValueCase{"3-7", "a-b", "1", "100", 0.0}, ValueCase{"1-2-3", "2", "1", "100", 0.0},
        // texts: trimmed, upper-cased, spaces as "_"
        ValueCase{"Red", "RED", "1", "100", 1.0}, ValueCase{"Red", "Blue", "1", "100", 0.0},
        ValueCase{"dry cough", "DRY_COUGH", "1", "100", 1.0}, ValueCase{"Сухой", "СУХОЙ", "2", "100", 2.0},
        ValueCase{"", "", "1", "100", 0.0}, ValueCase{"", "x", "1", "100", 0.0},
        ValueCase{"10", "ten", "1", "100", 0.0}, ValueCase{"inf", "INF", "1", "100", 1.0}));

TEST(CaseRetrieval, RoundingTiesGoToEvenOnTheExactValue)
{
    struct {
        double in;
        double out;
    } const cases[] = {{0.125, 0.12}, {0.165, 0.17}, {0.135, 0.14}, {0.375, 0.38}, {0.625, 0.62},
                       {0.015, 0.01}, {0.005, 0.01}, {0.285, 0.28}, {2.675, 2.67}, {1.0 / 3, 0.33},
                       {2.0 / 3, 0.67}, {1, 1},         {0, 0},         {6, 6},         {-0.125, -0.12},
                       // just off a tie, and values whose product with 100 lands on or next to one
                       {0.1250000001, 0.13}, {0.1249999999, 0.12}, {12345.675, 12345.67}, {0.29, 0.29},
                       {0.57, 0.57}, {-2.675, -2.67}, {999999.995, 999999.99}, {0.7, 0.7}};
    for (const auto& c : cases)
        EXPECT_EQ(CaseRetrieval::RoundHalfEven2(c.in), c.out) << c.in;
}

TEST(CaseRetrieval, SimilarityTextIsTheShortestFormOfEveryHundredth)
{
    // Every rounded similarity a ranking can hold, and a few it cannot, as the general
    // shortest conversion writes them.
    for (int h = 0; h <= 1200; ++h) {
        const double x = h / 100.0;
        ASSERT_EQ(CaseRetrieval::SimilarityText(x), QString::number(x, 'g', QLocale::FloatingPointShortest)) << h;
    }
    for (const double x : {0.125, 1.0 / 3, -0.5, 9.995, 1e-7, 123456.78})
        EXPECT_EQ(CaseRetrieval::SimilarityText(x), QString::number(x, 'g', QLocale::FloatingPointShortest)) << x;
}

TEST(CaseRetrieval, SimilaritiesAreWrittenWithAPointInEveryLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(CaseRetrieval::SimilarityText(0.67), "0.67");
    EXPECT_EQ(CaseRetrieval::SimilarityText(1), "1");
    EXPECT_EQ(CaseRetrieval::SimilarityText(0), "0");
    double v = 0;
    EXPECT_TRUE(CaseRetrieval::ReadSimilarity("0.67", v));
    EXPECT_DOUBLE_EQ(v, 0.67);
    EXPECT_TRUE(CaseRetrieval::ReadSimilarity(" 0,5 ", v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_FALSE(CaseRetrieval::ReadSimilarity("much", v));
    QLocale::setDefault(before);
}

// Values are read as the nearest double to the decimal they spell, whatever their length,
// sign, mark or exponent; a value that is no whole number is no number.
TEST(CaseRetrieval, NumbersAreReadAsTheNearestDouble)
{
    const auto nearest = [](std::string text, double& x) {
        std::replace(text.begin(), text.end(), ',', '.');
        const char* b = text.data() + (text.starts_with('+') ? 1 : 0);
        const char* e = text.data() + text.size();
        const auto [end, ec] = std::from_chars(b, e, x, std::chars_format::general);
        return ec == std::errc() && end == e && std::isfinite(x);
    };
    std::vector<std::string> values = {"0.1", "-0.0", "+7.5", "-3,75", "123456789012345", "1234567890123456",
                                       "12345678901234567890", "0.000000000000001", "9.999999999999999",
                                       "0.30000000000000004", "1e3", "2.5E-3", "5.", ".5", "007", "1,25"};
    // a sweep of plain decimals: up to 17 digits, the mark anywhere, either sign
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string v = random() % 3 == 0 ? "-" : "";
        const int mark = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == mark && d > 0)
                v += random() % 2 ? '.' : ',';
            v += static_cast<char>('0' + random() % 10);
        }
        values.push_back(v);
    }
    for (const std::string& v : values) {
        double expected = 0;
        ASSERT_TRUE(nearest(v, expected)) << v;
        double read = 0;
        ASSERT_TRUE(CaseRetrieval::ReadSimilarity(QString::fromStdString(v), read)) << v;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << v;
    }
    for (const char* v : {"", "-", "+", ".", "1.2.3", "1,2.3", "--1", "12-40", "1e", "1e+", "0x10", "1 2", "inf",
                          "nan", "\u0661\u0662", "5%", "[1]"}) {
        double read = 0;
        EXPECT_FALSE(CaseRetrieval::ReadSimilarity(QString::fromUtf8(v), read)) << v;
    }
}

// A base of four patients; the query asks for age 40 (weight 2) and a dry cough.
class Retrieval : public ::testing::Test {
protected:
    void SetUp() override
    {
        kb.Init();
        kb.Kind = 1;
        kb.Templates->Add(fixture::templ("T001", "patient", {{"Age", "30", "Number"}, {"Cough", "", "String"}}));
        add("F001", "40", "dry");   // 1 + 1
        add("F002", "50", "wet");   // 40/50
        add("F003", "40", "wet");   // 1
        add("F004", "100", "DRY");  // beyond the tolerance, and the cough
        add("F005", "40", "wet");   // as F003
        query = CaseRetrieval::NewQuery(*kb.Templates->Items(0));
        query->Slot(0)->Value = "40";
        query->Slot(0)->Constraint = "2";
        query->Slot(1)->Value = "dry";
        task = CaseRetrieval::NewTask(kb, query);
    }
    void add(const QString& id, const QString& age, const QString& cough)
    {
        kb.Facts->Add(fixture::fact(id, "patient", {{"Age", age}, {"Cough", cough}}));
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < task->CBRPResults->Count(); ++i)
            out.append(task->CBRPResults->Strings(i));
        return out;
    }

    TKnowledgeBase kb;
    std::shared_ptr<TFact> query;
    std::shared_ptr<TTask> task;
    TCRPManager m;
};

TEST_F(Retrieval, RanksEveryCaseBestFirstKeepingTheBaseOrderAmongEquals)
{
    int calls = 0;
    ASSERT_EQ(m.CaseRetrieveProcedureV2(*task, kb, [&](int i, int n) {
        EXPECT_EQ(i, calls++);
        EXPECT_EQ(n, 5);
    }), 0);
    EXPECT_EQ(calls, 5);
    // reference 3: F001 3/3, F003 and F005 2/3, F002 (2 x 0.8)/3, F004 1/3
    EXPECT_EQ(lines(), (QStringList{"F001=1", "F003=0.67", "F005=0.67", "F002=0.53", "F004=0.33"}));
    ASSERT_TRUE(TCRPResults::Current());
    ASSERT_EQ(TCRPResults::Current()->CaseList.size(), 6u);
    EXPECT_EQ(TCRPResults::Current()->CaseList[0].CaseID, "0");
    EXPECT_EQ(TCRPResults::Current()->CaseList[0].SumSimilarity, 3.0);
}

TEST_F(Retrieval, EveryFactIsACaseAndSlotsArePairedByName)
{
    // A fact of another template, its slots in another order and one of them missing.
    kb.Facts->Clear();
    kb.Facts->Add(fixture::fact("F010", "other", {{"Cough", "dry"}, {"Extra", "x"}}));
    kb.Facts->Add(fixture::fact("F011", "other", {{"Cough", "wet"}, {"Age", "40"}, {"Age", "99"}}));
    ASSERT_EQ(m.CaseRetrieveProcedureV2(*task, kb), 0);
    EXPECT_EQ(lines(), (QStringList{"F011=0.67", "F010=0.33"}));
    EXPECT_DOUBLE_EQ(m.CRP_CaseComparatorV2(*query, *kb.Facts->Items(1)), 2.0);
}

TEST_F(Retrieval, AQueryOfEmptyValuesFailsAndKeepsTheOldResults)
{
    task->CBRPResults->Add("F001=0.5");
    query->Slot(0)->Value.clear();
    query->Slot(1)->Value.clear();
    EXPECT_EQ(m.CaseRetrieveProcedureV2(*task, kb), -1);
    EXPECT_EQ(lines(), QStringList{"F001=0.5"});

    task->F1.reset();
    EXPECT_EQ(m.CaseRetrieveProcedureV2(*task, kb), -1);
    EXPECT_EQ(lines(), QStringList{"F001=0.5"});
}

TEST_F(Retrieval, ABaseWithoutCasesRanksNothing)
{
    kb.Facts->Clear();
    task->CBRPResults->Add("F001=0.5");
    EXPECT_EQ(m.CaseRetrieveProcedureV2(*task, kb), 0);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(Retrieval, TheTaskIsStoredWithItsOwnIdentifiers)
{
    EXPECT_FALSE(query->ID.isEmpty()) << "the query gets an identifier of the base's facts";
    EXPECT_EQ(query->Name, "patient");
    EXPECT_EQ(query->Description, "patient");
    EXPECT_EQ(task->K1, &kb);
    auto earlier = New<TTask>();
    earlier->ID = "P001";
    kb.Tasks->Add(earlier);
    CaseRetrieval::StoreTask(kb, task);
    EXPECT_EQ(task->ID, "P002");
    EXPECT_EQ(task->Name, "P002");
    EXPECT_EQ(kb.Tasks->Last(), task.get());
}

TEST(CaseRetrieval, WeightsOfTheQueryAreOneToFive)
{
    TSlot s;
    for (const char* c : {"1", "3", "5", " 4 "})
        EXPECT_EQ(CaseRetrieval::WeightOf((s.Constraint = c, s)), QString::fromLatin1(c).trimmed());
    for (const char* c : {"", "0", "6", "=", "22"})
        EXPECT_EQ(CaseRetrieval::WeightOf((s.Constraint = c, s)), "1") << c;
}

} // namespace
