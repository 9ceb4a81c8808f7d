#include "LiteralIntegrityCheck.h"
#include "util/Messages.h"

#include <gtest/gtest.h>
#include <random>

namespace {

literal::Messages messagesOf(const TKnowledgeBase& kb)
{
    literal::Messages out;
    for (int i = 0; i < kb.CErrors->Count(); ++i)
        out.emplace_back(kb.CErrors->Strings(i), kb.CErrors->Objects(i));
    return out;
}

// A base with one problem of every kind, and the objects the messages point at.
struct ProblemBase {
    std::unique_ptr<TKnowledgeBase> kb = fixture::base();
    std::shared_ptr<TFact> toneFact, pressureFact, kgFact;
    std::shared_ptr<TTemplate> extraComponent;

    ProblemBase()
    {
        kb->Templates->Add(fixture::templ("T001", "pulse", {{"rate", ""}, {"rhythm", ""}}, "Pulse"));
        kb->Templates->Add(fixture::templ("T002", "pulse", {{"rate", ""}}, "Pulse (copy)"));
        kb->Templates->Add(fixture::templ("T003", "weight", {{"mass", ""}}, "Weight"));
        kb->Facts->Add(fixture::fact("F001", "pulse", {{"rate", "60"}, {"RHYTHM", "even"}, {"colour", "red"}}));
        kb->Facts->Add(fixture::fact("F002", "pressure", {{"sys", "120"}}));
        toneFact = fixture::fact("F010", "pulse", {{"rate", "90"}, {"tone", "x"}});
        pressureFact = fixture::fact("F010", "pressure", {{"sys", "140"}});
        kgFact = fixture::fact("F010", "weight", {{"kg", "80"}});
        auto r1 = fixture::rule("R001", "r1", {fixture::condition(toneFact), fixture::condition(pressureFact)},
                                {fixture::action(kgFact)});
        r1->Name = "Check pulse";
        kb->Rules->Add(r1);
        kb->Rules->Add(fixture::rule("R002", "r1", {fixture::condition(fixture::fact("F011", "pulse", {{"rate", "1"}}))}));
        extraComponent = fixture::templ("", "pulse", {{"rate", ""}, {"extra", ""}});
        kb->GRules->Add(fixture::grule("G001", {extraComponent, fixture::templ("", "temperature")},
                              {fixture::templ("", "weight", {{"MASS", ""}})}));
    }
};

TEST(IntegrityCheck, ReportsEveryKindOfProblemCharacterForCharacter)
{
    ProblemBase b;
    TKnowledgeBase& kb = *b.kb;
    ASSERT_EQ(kb.CheckForCErrors(), 10);
    const literal::Messages expected = {
        {"[T002]: Shortname of the template: \"pulse\" is a duplicate", kb.Templates->Items(1)},
        {"[T002]: Shortname of the template: \"pulse\" contains restricted symbols:  ( )", kb.Templates->Items(1)},
        {"[R002]: Shortname of the rule: \"r1\" is a duplicate", kb.Rules->Items(1)},
        {"[G001]: Condition of the generzlized rule: Slot extra in the template pulse is not found",
         b.extraComponent.get()},
        {"[G001]: Condition of the generzlized rule: Template \"temperature\" is not found", kb.GRules->Items(0)},
        {"[R001]: Condition of the rule: Slot tone in the template pulse is not found", b.toneFact.get()},
        {"[R001]: Condition of the rule: Template \"pressure\" for the fact is not found", b.pressureFact.get()},
        {"[R001]: Action of the rule: Slot kg in the template weight is not found", b.kgFact.get()},
        {"[F001]:  Slot colour in the template pulse is not found", kb.Facts->Items(0)},
        {"[F002]: Template \"pressure\" for the fact  is not found", kb.Facts->Items(1)},
    };
    EXPECT_EQ(messagesOf(kb), expected);
}

TEST(IntegrityCheck, CaptionsAreNumberedAndCarryTheirElements)
{
    ProblemBase b;
    b.kb->CheckForCErrors();
    const std::vector<TCErrorItem> items = b.kb->CErrorItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].Caption, "1. [T002]: Shortname of the template: \"pulse\" is a duplicate");
    EXPECT_EQ(items[9].Caption, "10. [F002]: Template \"pressure\" for the fact  is not found");
    EXPECT_EQ(items[9].Object, b.kb->Facts->Items(1));
    b.kb->Facts->Delete(1);
    EXPECT_EQ(b.kb->CErrorItems()[9].Object, nullptr) << "an element deleted since the check";
}

TEST(IntegrityCheck, ListIsRebuiltOnEveryCheck)
{
    ProblemBase b;
    b.kb->CheckForCErrors();
    b.kb->Templates->Delete(1);
    b.kb->Facts->Delete(1);
    EXPECT_EQ(b.kb->CheckForCErrors(), 7);
    auto clean = fixture::base();
    clean->Templates->Add(fixture::templ("T001", "a", {{"x", ""}}));
    clean->Facts->Add(fixture::fact("F001", "a", {{"X", "1"}}));
    EXPECT_EQ(clean->CheckForCErrors(), 0);
    EXPECT_TRUE(clean->CErrors->IsEmpty());
}

struct TemplateNamesCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> templates; // ID, ShortName; Name = ShortName
    std::vector<const char*> expected;
};

class DuplicateNames : public ::testing::TestWithParam<TemplateNamesCase> {};

TEST_P(DuplicateNames, LaterTemplatesOfAServiceNameAreReportedOnce)
{
    auto kb = fixture::base();
    for (const auto& [id, sn] : GetParam().templates)
        kb->Templates->Add(fixture::templ(id, sn));
    kb->CheckForCErrors();
    std::vector<std::string> got;
    for (int i = 0; i < kb->CErrors->Count(); ++i)
        got.push_back(kb->CErrors->Strings(i).toStdString());
    EXPECT_EQ(got, std::vector<std::string>(GetParam().expected.begin(), GetParam().expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateNames, ::testing::Values(
    TemplateNamesCase{"pair", {{"T001", "pressure"}, {"T002", "pressure"}},
                      {"[T002]: Shortname of the template: \"pressure\" is a duplicate"}},
    TemplateNamesCase{"three", {{"T001", "p"}, {"T002", "p"}, {"T003", "q"}, {"T004", "p"}},
                      {"[T002]: Shortname of the template: \"p\" is a duplicate",
                       "[T004]: Shortname of the template: \"p\" is a duplicate"}},
    // service names compare exactly, the finished lines without regard to case
    TemplateNamesCase{"case", {{"T001", "p"}, {"T002", "P"}}, {}},
    TemplateNamesCase{"same line", {{"T001", "p"}, {"T002", "p"}, {"t002", "p"}},
                      {"[T002]: Shortname of the template: \"p\" is a duplicate"}}),
    [](const auto& info) { std::string n = info.param.name; for (char& ch : n) if (ch == ' ') ch = '_'; return n; });

TEST(IntegrityCheck, RuleReportsEachConditionWithoutTemplateAndNothingForGoodOnes)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "age", {{"years", ""}}));
    kb->Rules->Add(fixture::rule("R001", "r",
                                 {fixture::condition(fixture::fact("F001", "gone", {{"a", "1"}})),
                                  fixture::condition(fixture::fact("F001", "age", {{"YEARS", "40"}})),
                                  fixture::condition(fixture::fact("F001", "gone", {{"b", "1"}}))},
                                 {fixture::action(fixture::fact("F001", "age", {{"years", "1"}}))}));
    EXPECT_EQ(kb->CheckForCErrors(), 2);
    EXPECT_EQ(kb->CErrors->Strings(1), "[R001]: Condition of the rule: Template \"gone\" for the fact is not found");
}

TEST(IntegrityCheck, LabelsAreTranslatedButTheRestrictedSymbolsPhraseIsNot)
{
    const auto old = Translation::SetLookup([](int file, const QString& key) -> QString {
        if (file != 12)
            return QString();
        if (key == "Shortname of the template:")
            return "Имя шаблона:";
        if (key == "Template")
            return "Шаблон";
        if (key == "for the fact")
            return "для факта";
        if (key == "is not found")
            return "не найден";
        return QString();
    });
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "a*", {}, "a*"));
    kb->Facts->Add(fixture::fact("F001", "b"));
    kb->CheckForCErrors();
    Translation::SetLookup(old);
    ASSERT_EQ(kb->CErrors->Count(), 2);
    EXPECT_EQ(kb->CErrors->Strings(0), "[T001]: Имя шаблона: \"a*\" contains restricted symbols:  *");
    EXPECT_EQ(kb->CErrors->Strings(1), "[F001]: Шаблон \"b\" для факта  не найден");
}

TEST(IntegrityCheck, RuleTemplateComponentWithoutServiceNameIsNotFound)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", ""));
    kb->Facts->Add(fixture::fact("F001", ""));
    kb->GRules->Add(fixture::grule("G001", {fixture::templ("", "")}, {}));
    EXPECT_EQ(kb->CheckForCErrors(), 1) << "a fact finds the template with the empty service name";
    EXPECT_EQ(kb->CErrors->Strings(0), "[G001]: Condition of the generzlized rule: Template \"\" is not found");
}

// Random bases with colliding names, case variants in every compared text and
// restricted symbols: the fast check must give the literal check's list exactly.
std::unique_ptr<TKnowledgeBase> randomBase(unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](const std::vector<QString>& pool) { return pool[rng() % pool.size()]; };
    auto upTo = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 1)); };
    const std::vector<QString> names = {"pulse", "Pulse", "PULSE", "давление", "Давление", "straße", "STRASSE",
                                        "σίσυφος", "ΣΊΣΥΦΟΣ", "", "w", "missing", "Missing"};
    const std::vector<QString> slotPool = {"rate", "RATE", "Rate", "тон", "ТОН", "ß", "SS", "x", "", "ς", "Σ"};
    const std::vector<QString> ids = {"T001", "t001", "T002", "F001", "f001", "R001", "r001", "G001", "X", ""};
    const std::vector<QString> displayNames = {"Pulse", "Pulse (old)", "a*b", "fine", "#1", "x^y@z"};
    auto slots = [&](auto& element) {
        for (int i = upTo(4); i > 0; --i)
            element.Slots->Add(fixture::slot({pick(slotPool), "v"}));
    };
    auto kb = fixture::base();
    for (int i = upTo(8); i > 0; --i) {
        auto t = fixture::templ(pick(ids), pick(names), {}, pick(displayNames));
        slots(*t);
        kb->Templates->Add(t);
    }
    auto fact = [&] {
        auto f = fixture::fact(pick(ids), pick(names));
        slots(*f);
        return f;
    };
    for (int i = upTo(8); i > 0; --i)
        kb->Facts->Add(fact());
    // Runs of facts made after one template, its slots in its order but for a changed or
    // added one, as a base's facts usually are.
    for (int i = upTo(3); i > 0 && kb->Templates->Count() > 0; --i) {
        const TTemplate& t = *(*kb->Templates)[upTo(kb->Templates->Count() - 1)];
        for (int k = upTo(4); k > 0; --k) {
            auto f = fixture::fact(pick(ids), t.ShortName);
            for (const auto& s : *t.Slots)
                f->Slots->Add(fixture::slot({rng() % 5 ? s->ShortName : pick(slotPool), "v"}));
            if (rng() % 3 == 0)
                f->Slots->Add(fixture::slot({pick(slotPool), "v"}));
            kb->Facts->Add(f);
        }
    }
    for (int i = upTo(6); i > 0; --i) {
        auto r = fixture::rule(pick(ids), pick(names));
        r->Name = pick(displayNames);
        for (int k = upTo(3); k > 0; --k)
            r->Conditions->Add(fixture::condition(fact()));
        for (int k = upTo(2); k > 0; --k)
            r->Actions->Add(fixture::action(fact()));
        kb->Rules->Add(r);
    }
    for (int i = upTo(3); i > 0; --i) {
        auto g = fixture::grule(pick(ids), {}, {});
        for (int k = upTo(3); k > 0; --k) {
            auto c = fixture::templ("", pick(names));
            slots(*c);
            (k % 2 ? g->Conditions : g->Actions)->Add(c);
        }
        kb->GRules->Add(g);
    }
    return kb;
}

class FastCheckMatchesLiteral : public ::testing::TestWithParam<unsigned> {};

TEST_P(FastCheckMatchesLiteral, SameMessagesSameOrderSameObjects)
{
    auto kb = randomBase(GetParam());
    const literal::Messages expected = literal::CheckForCErrors(*kb);
    EXPECT_EQ(kb->CheckForCErrors(), static_cast<int>(expected.size()));
    EXPECT_EQ(messagesOf(*kb), expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FastCheckMatchesLiteral, ::testing::Range(1u, 301u));

TEST(FastCheckMatchesLiteral, RandomBasesDoProduceEveryKindOfMessage)
{
    // guards the generator: the comparison above means little if these never occur
    int duplicates = 0, restricted = 0, slots = 0, missing = 0;
    for (unsigned seed = 1; seed < 301; ++seed) {
        auto kb = randomBase(seed);
        kb->CheckForCErrors();
        for (int i = 0; i < kb->CErrors->Count(); ++i) {
            const QString& line = kb->CErrors->Strings(i);
            duplicates += line.endsWith("is a duplicate");
            restricted += line.contains("restricted symbols");
            slots += line.contains(" Slot ");
            missing += line.contains("Template \"");
        }
    }
    EXPECT_GT(duplicates, 50);
    EXPECT_GT(restricted, 50);
    EXPECT_GT(slots, 50);
    EXPECT_GT(missing, 50);
}

} // namespace
