#include "FileFixture.h"
#include "ModelBuilders.h"
#include "storage/Replacements.h"

namespace {

// Rules whose actions carry values of slot "state" of template "pump".
std::shared_ptr<TKnowledgeBase> baseWithActions()
{
    auto kb = New<TKnowledgeBase>();
    auto withAction = [](const QString& id, std::initializer_list<std::shared_ptr<TFact>> facts) {
        auto r = New<TRule>();
        r->ID = id;
        for (const auto& f : facts) {
            auto a = std::make_shared<TRAction>();
            a->Operator = "add";
            a->Fact = f;
            r->Actions->Add(a);
        }
        return r;
    };
    kb->Rules->Add(withAction("R001", {fixture::fact("F1", "valve", {{"state", "shut"}})}));
    kb->Rules->Add(withAction("R002", {fixture::fact("F2", "pump", {{"state", "on"}}),
                                       fixture::fact("F3", "pump", {{"speed", "1"}, {"state", "off"}})}));
    kb->Rules->Add(withAction("R003", {fixture::fact("F4", "pump", {{"state", "idle"}})}));
    return kb;
}

struct LookupCase {
    const char* name;
    QString fn, sn, pn;
    QString result;
};

class ReplacementLookup : public FileFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ReplacementLookup, ByNumberOfItems)
{
    write("replacements.cfg", "pump:state=on:off\r\n"
                              "Pump:Mode=auto\r\n"
                              "pump:speed=low  high\r\n"
                              "valve:level=a:b\r\n"
                              "pump:mode=ignored:second\r\n");
    TReplacements r;
    ASSERT_EQ(r.Load(path("replacements.cfg")), 0);
    const auto kb = baseWithActions();
    const LookupCase& c = GetParam();
    EXPECT_EQ(r.Lookup(c.fn, c.sn, c.pn, *kb), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacementLookup,
    ::testing::Values(LookupCase{"noLine", "pump", "power", "Power", ""},
                      LookupCase{"oneItemGivesUpperCase", "pump", "mode", "Auto mode", "AUTO MODE"},
                      LookupCase{"keyIgnoresCase", "PUMP", "MODE", "x", "X"},
                      // R002 is the first rule with such an action; of its two, the last counts.
                      LookupCase{"severalItemsFromRules", "pump", "state", "p", "off"},
                      LookupCase{"blanksSeparateItems", "pump", "speed", "p", "1"},
                      LookupCase{"noRuleHasOne", "valve", "level", "p", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replacements, ItemsSplitAtColonsAndBlanks)
{
    TReplacements r;
    r.Lines.Add("t:s= a :b  c::d ");
    EXPECT_EQ(r.Items("t", "s"), QStringList({"a", "b", "c", "d"}));
    EXPECT_TRUE(r.Items("t", "x").isEmpty());
}

TEST(Replacements, MissingFileLeavesAnEmptyList)
{
    TReplacements r;
    r.Lines.Add("t:s=a");
    EXPECT_EQ(r.Load("/nonexistent/replacements.cfg"), -1);
    EXPECT_TRUE(r.Lines.IsEmpty());
}

} // namespace
