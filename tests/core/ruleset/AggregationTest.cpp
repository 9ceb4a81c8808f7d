// Aggregation of templates and relationships: the steps that always run, each strategy, the
// distances and numbers it relies on, and that a failure leaves the base as it was.
#include "ModelBuilders.h"
#include "ruleset/Aggregation.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"

#include <QLocale>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Service names of a template's slots in list order, so tests check both which slots remain and
// their order.
QStringList slotsOf(const TTemplate& t)
{
    QStringList out;
    for (const auto& s : *t.Slots)
        out << s->ShortName;
    return out;
}

// Service names of the base's templates in list order.
QStringList templateNames(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates)
        out << t->ShortName;
    return out;
}

// Service names of the templates in a relationship's condition or action list.
QStringList componentNames(const TList<TTemplate>& list)
{
    QStringList out;
    for (const auto& t : list)
        out << t->ShortName;
    return out;
}

// Sets the description and returns the same template, so a template can be built and described in
// one expression.
std::shared_ptr<TTemplate> described(std::shared_ptr<TTemplate> t, const QString& d)
{
    t->Description = d;
    return t;
}

// A strategy list holding only the closing 0, so only the steps that always run take place.
const QString kNone = QStringLiteral("0");

} // namespace

TEST(Levenshtein, ClassicEditDistanceOnTheFirst99Characters)
{
    struct Case {
        QString a, b;
        int distance;
    };
    // Both strings share 99 x's and differ only after them. A distance of 0 shows that only the
    // first 99 characters are compared.
    const QString long1 = QString(99, 'x') + "abc", long2 = QString(99, 'x') + "zzzzz";
    // kitten to sitting needs two substitutions and one insertion, giving 3. A case difference
    // counts as one edit, and UTF-8 input is compared by character, not by byte.
    for (const Case& c : {Case{"", "abc", 3}, Case{"abc", "", 3}, Case{"kitten", "sitting", 3},
                          Case{"Person", "Persons", 1}, Case{"a", "A", 1}, Case{"same", "same", 0},
                          Case{long1, long2, 0}, Case{QString::fromUtf8("Дом"), QString::fromUtf8("Дым"), 1}})
        EXPECT_EQ(Aggregation::Levenshtein(c.a, c.b), c.distance) << c.a.left(10).toStdString() << " / " << c.b.left(10).toStdString();
}

TEST(Aggregation, WhetherANameReadsAsANumberDoesNotDependOnTheLocale)
{
    // The default locale is saved and restored so the German setting does not leak into later
    // tests.
    const QLocale previous;
    for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::English), QLocale::c()}) {
        QLocale::setDefault(locale);
        // Dot and comma decimals, signs, exponents and surrounding spaces read as numbers under
        // every locale. inf, nan, hex, a bare exponent, two dots and an inner space do not.
        for (const char* number : {"12345678", "1.5", "1,5", "-3", "+2e3", " 7 "})
            EXPECT_TRUE(Aggregation::ReadsAsNumber(number)) << number;
        for (const char* word : {"Description1", "", "inf", "nan", "1e", "1.2.3", "0x10", "1 000"})
            EXPECT_FALSE(Aggregation::ReadsAsNumber(word)) << word;
    }
    QLocale::setDefault(previous);
}

TEST(Aggregation, ASlotNamingAnotherTemplateBecomesARelationship)
{
    const auto kb = base();
    // Order names Customer in two slots. Both slots are removed and their descriptions are
    // appended to Customer's, joined with /.
    auto order = templ("T001", "Order", {{"Number", ""}, {"Customer", ""}, {"Date", ""}, {"Customer", ""}});
    order->Slot(1)->Description = "first buyer";
    order->Slot(3)->Description = "second buyer";
    const auto customer = described(templ("T002", "Customer", {{"Title", ""}}), "buyer");
    kb->Templates->Add(order);
    kb->Templates->Add(customer);
    // Aggregate returns the number of templates left, or -1 on failure.
    EXPECT_EQ(Aggregate(*kb, kNone), 2);
    EXPECT_EQ(slotsOf(*order), (QStringList{"Number", "Date"}));
    ASSERT_EQ(kb->GRules->Count(), 1) << "the second slot naming Customer extends the first relationship";
    const TGRule& g = *(*kb->GRules)[0];
    // The relationship is named has_a_ plus its generated G ID. Order is the condition and
    // Customer the action, both as the base's own shared objects.
    EXPECT_EQ(g.Name, "has_a_" + g.ID);
    EXPECT_EQ(g.ShortName, g.Name);
    EXPECT_TRUE(g.ID.startsWith('G'));
    ASSERT_EQ(g.Conditions->Count(), 1);
    ASSERT_EQ(g.Actions->Count(), 1);
    EXPECT_EQ(g.Conditions->Shared(0), order) << "the relationship holds the base's own templates";
    EXPECT_EQ(g.Actions->Shared(0), customer);
    EXPECT_EQ(customer->Description, "buyer/first buyer");
}

TEST(Aggregation, SlotReferencesEdgeCases)
{
    // A template whose only slot names another ends with the slot Name; one naming its own
    // template is removed and relates nothing.
    const auto kb = base();
    // Wheel loses its only slot, Car, and gets a String slot named Name in its place. Car's own
    // Car slot is dropped without making a relationship from Car to itself.
    const auto wheel = templ("T001", "Wheel", {{"Car", ""}});
    const auto car = templ("T002", "Car", {{"Car", ""}, {"Speed", ""}});
    kb->Templates->Add(wheel);
    kb->Templates->Add(car);
    ASSERT_EQ(Aggregate(*kb, kNone), 2);
    ASSERT_EQ(wheel->SlotCount(), 1);
    EXPECT_EQ(wheel->Slot(0)->Name, "Name");
    EXPECT_EQ(wheel->Slot(0)->ShortName, "Name");
    EXPECT_EQ(wheel->Slot(0)->DataType, "String");
    EXPECT_EQ(slotsOf(*car), QStringList{"Speed"});
    ASSERT_EQ(kb->GRules->Count(), 1);
    EXPECT_EQ(componentNames(*(*kb->GRules)[0]->Conditions), QStringList{"Wheel"});
    EXPECT_EQ(componentNames(*(*kb->GRules)[0]->Actions), QStringList{"Car"});
}

TEST(Aggregation, SimilarLongSlotNamesMergeWithStrategy5)
{
    struct Case {
        QString a, b;
        bool merged;
    };
    // Strategy 5 joins slots with long, close names. Description1 and Description2 are one edit
    // apart, and Description123 merges too. The short Code names and the numeric names stay apart.
    for (const Case& c : {Case{"Description1", "Description2", true}, Case{"Code1", "Code2", false},
                          Case{"12345678", "12345679", false}, Case{"Description1", "Description123", true}}) {
        for (const bool chosen : {true, false}) {
            const auto kb = base();
            auto t = templ("T001", "Thing", {{c.a, ""}, {c.b, ""}});
            t->Slot(0)->Description = "one";
            t->Slot(1)->Description = "two";
            kb->Templates->Add(t);
            // Each case runs once with strategy 5 and once without. A merged slot keeps the first
            // slot's description, with the second's appended after " / ".
            ASSERT_EQ(Aggregate(*kb, chosen ? "5\n0" : kNone), 1);
            const bool merged = chosen && c.merged;
            EXPECT_EQ(t->SlotCount(), merged ? 1 : 2) << c.a.toStdString() << " " << chosen;
            EXPECT_EQ(t->Slot(0)->Description, merged ? "one / two" : "one");
        }
    }
}

TEST(Aggregation, SimilarAndEquallyBuiltTemplatesMergeWithStrategy1)
{
    struct Case {
        const char* what;
        QString p, q;
        std::initializer_list<SlotSpec> slots;
        bool merged;
    };
    // From these rows, near names merge, and so do far names when the templates share two equal
    // slots. With Name as the only slot, short, identical, distant or numeric names keep the
    // templates apart.
    const Case cases[] = {
        {"Person and Persons", "Person", "Persons", {{"Age", ""}}, true},
        {"different names, two equal slots", "Client", "Patient", {{"Age", ""}, {"Height", ""}}, true},
        {"only Name, near names", "Cars", "Carz", {{"Name", ""}}, true},
        {"only Name, short name", "Car", "Cat", {{"Name", ""}}, false},
        {"only Name, identical names", "Item", "Item", {{"Name", ""}}, false},
        {"only Name, far names", "Person", "Vehicle", {{"Name", ""}}, false},
        {"numeric names, only Name", "1001", "1002", {{"Name", ""}}, false},
    };
    for (const Case& c : cases) {
        const auto kb = base();
        const auto p = described(templ("T001", c.p, c.slots), "p");
        const auto q = described(templ("T002", c.q, c.slots), "q");
        kb->Templates->Add(p);
        kb->Templates->Add(q);
        // A relationship from q to another template follows the merge.
        const auto other = templ("T003", "Other", {{"x", ""}});
        kb->Templates->Add(other);
        kb->GRules->Add(grule("G001", {q}, {other}));
        // A merge removes q, leaving 2 templates instead of 3.
        ASSERT_EQ(Aggregate(*kb, "1\n0"), c.merged ? 2 : 3) << c.what;
        if (!c.merged)
            continue;
        // p survives with q's description appended, and G001 now has p as its condition in place
        // of q.
        EXPECT_EQ(templateNames(*kb), (QStringList{c.p, "Other"})) << c.what;
        EXPECT_EQ(p->Description, "p / q") << c.what;
        ASSERT_EQ(kb->GRules->Count(), 1) << c.what;
        EXPECT_EQ((*kb->GRules)[0]->Conditions->Shared(0), p) << c.what;
    }
}

TEST(Aggregation, TemplatesWithTheSameNameMergeWithStrategy7)
{
    const auto kb = base();
    // Strategy 7 keeps the first Car and removes the second, adding to the first only the slots it
    // lacks.
    const auto first = templ("T001", "Car", {{"Speed", ""}});
    kb->Templates->Add(first);
    kb->Templates->Add(templ("T002", "Car", {{"Colour", ""}, {"Speed", ""}, {"Owner2", ""}, {"Mass", ""}}));
    ASSERT_EQ(Aggregate(*kb, "7\n0"), 1);
    EXPECT_EQ(kb->Templates->Shared(0), first);
    EXPECT_EQ(slotsOf(*first), (QStringList{"Speed", "Mass", "Owner2", "Colour"}))
        << "the gained slots come in the reverse of their order in the removed template";
}

TEST(Aggregation, DuplicateAndSameConditionRelationships)
{
    const auto a = templ("T001", "A", {{"x", ""}}), b = templ("T002", "B", {{"y", ""}}),
               c = templ("T003", "C", {{"z", ""}});
    // Relationships are joined with or without strategy 4. G003 duplicates G001 and G002 shares
    // condition A, so only G001 remains, with actions B then C.
    for (const bool strategy4 : {false, true}) {
        const auto kb = base();
        kb->Templates->Add(a);
        kb->Templates->Add(b);
        kb->Templates->Add(c);
        kb->GRules->Add(grule("G001", {a}, {b}));
        kb->GRules->Add(grule("G002", {a}, {c}));
        kb->GRules->Add(grule("G003", {a}, {b}));
        ASSERT_EQ(Aggregate(*kb, strategy4 ? "4\n0" : kNone), 3);
        ASSERT_EQ(kb->GRules->Count(), 1) << "rule templates with the same conditions always become one";
        EXPECT_EQ((*kb->GRules)[0]->ID, "G001");
        EXPECT_EQ(componentNames(*(*kb->GRules)[0]->Actions), (QStringList{"B", "C"}));
    }
}

TEST(Aggregation, OnlyWhatAggregationLeftIncompleteIsRemoved)
{
    const auto kb = base();
    const auto a = templ("T001", "A", {{"x", ""}}), b = templ("T002", "B", {{"y", ""}}),
               empty = templ("T003", "Empty");
    kb->Templates->Add(a);
    kb->Templates->Add(b);
    kb->Templates->Add(empty);
    kb->GRules->Add(grule("G001", {a}, {empty})); // loses its action with strategy 6
    kb->GRules->Add(grule("G002", {b}, {}));      // incomplete before: the user's draft
    kb->Rules->Add(rule("R001", "draft", {condition(fact("F001", "A"))}, {}));
    // The slotless Empty template goes, leaving 2, and G001 is deleted once it has no action. G002
    // and the draft rule were incomplete before aggregation and stay.
    ASSERT_EQ(Aggregate(*kb, "6\n0"), 2);
    EXPECT_EQ(templateNames(*kb), (QStringList{"A", "B"}));
    ASSERT_EQ(kb->GRules->Count(), 1);
    EXPECT_EQ((*kb->GRules)[0]->ID, "G002");
    EXPECT_EQ(kb->Rules->Count(), 1) << "a rule aggregation did not touch stays";
}

TEST(Aggregation, ProgressTextsAndIgnoredStrategies)
{
    const auto kb = base();
    kb->Templates->Add(templ("T001", "A", {{"x", ""}}));
    kb->Templates->Add(templ("T002", "B", {{"x", ""}}));
    kb->Templates->Add(templ("T003", "C", {{"x", ""}}));
    QStringList texts;
    // Strategies 2 and 3 are accepted but change nothing, and strategy lines may end in CRLF.
    ASSERT_EQ(Aggregate(*kb, "2\r\n3\r\n0", [&](const QString& t) { texts << t; }), 3)
        << "2 and 3 change nothing";
    // One progress text comes before each template. With three templates, 1 of 3 rounds to 33% and
    // 2 of 3 to 67%.
    EXPECT_EQ(texts, (QStringList{"Post processing 1 (0%)", "Post processing 1 (33%)", "Post processing 1 (67%)"}));
}

TEST(Aggregation, AFailurePartWayLeavesTheBaseAsItWas)
{
    const auto kb = base();
    const auto order = templ("T001", "Order", {{"Number", ""}, {"Customer", ""}});
    const auto customer = described(templ("T002", "Customer", {{"Title", ""}}), "buyer");
    kb->Templates->Add(order);
    kb->Templates->Add(customer);
    kb->Templates->Add(templ("T003", "Other", {{"a", ""}}));
    // The saved bytes and the raw slot list are compared after the failure to show that everything
    // was rolled back.
    const QByteArray before = ProjectFile::ToBytes(*kb);
    const auto slotsBefore = order->Slots->Raw();
    // The waiting panel fails after Order was handled (its slot already a relationship).
    int reports = 0;
    // The second report throws, after the first template has already been processed.
    const auto failing = [&](const QString&) {
        if (++reports == 2)
            throw std::runtime_error("the panel is gone");
    };
    // The exception does not escape Aggregate; it returns -1 and the base is restored.
    EXPECT_EQ(Aggregate(*kb, "1\n4\n5\n6\n7\n0", failing), -1);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(order->Slots->Raw(), slotsBefore);
    EXPECT_EQ(kb->GRules->Count(), 0);
    EXPECT_EQ(customer->Description, "buyer");
    EXPECT_EQ(ProjectFile::ToBytes(*kb), before);

    // A base with a gap fails before anything is touched.
    kb->Templates->Shared(2)->Slots->Add(nullptr);
    EXPECT_EQ(Aggregate(*kb, "0"), -1);
    EXPECT_EQ(order->Slots->Raw(), slotsBefore);
    EXPECT_EQ(kb->GRules->Count(), 0);
}

TEST(Aggregation, UndoBringsBackTheSavedBase)
{
    // The runner records the edit in the log, so UndoTo(0) can bring back the base as it was
    // before aggregation.
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
    std::shared_ptr<TKnowledgeBase> kb = base();
    kb->Templates->Add(templ("T001", "Order", {{"Number", ""}, {"Customer", ""}}));
    kb->Templates->Add(templ("T002", "Customer", {{"Title", ""}}));
    kb->Templates->Add(templ("T003", "Customer", {{"Phone", ""}}));
    kb->Templates->Add(templ("T004", "Empty"));
    bases.Add(kb);
    const QByteArray before = ProjectFile::ToBytes(*bases[0]);
    // The edit counts as applied only when Aggregate does not return -1. This strategy list
    // changes the base, which the next check confirms.
    ASSERT_EQ(edits.Run("Aggregating", TOperationsLog::Aggregation, [&] { return Aggregate(*bases[0], "1\n4\n5\n6\n7\n0") >= 0; }),
              TEditOutcome::Applied);
    ASSERT_NE(ProjectFile::ToBytes(*bases[0]), before);
    // UndoTo returns 0 here, and the saved bytes must then equal the snapshot exactly.
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(ProjectFile::ToBytes(*bases[0]), before);
}

TEST(Aggregation, StrategyListsFromTheCommandLine)
{
    QStringList lines;
    // Commas and spaces both separate numbers, a repeated number is kept once, and a closing 0 is
    // appended.
    ASSERT_TRUE(Aggregation::StrategiesFromText("1, 4,5,5", lines));
    EXPECT_EQ(lines, (QStringList{"1", "4", "5", "0"}));
    QString bad;
    // An unknown number is rejected and reported in bad, and text that is not a number is rejected
    // as well.
    EXPECT_FALSE(Aggregation::StrategiesFromText("1,9", lines, &bad));
    EXPECT_EQ(bad, "9");
    EXPECT_FALSE(Aggregation::StrategiesFromText("x", lines, &bad));
}
