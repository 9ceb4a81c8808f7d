#include "ModelBuilders.h"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

TEST(FactOrderMark, MarksEveryFactOfTheBaseAndOfItsRules)
{
    auto kb = base();
    kb->Facts->Add(fact(QStringLiteral("F001"), QStringLiteral("t")));
    kb->Rules->Add(rule(QStringLiteral("R001"), QStringLiteral("r"), {condition(fact(QStringLiteral("C001"), QStringLiteral("t")))},
                        {action(fact(QStringLiteral("A001"), QStringLiteral("t")))}));
    EXPECT_EQ(kb->FactOrderMark(QStringLiteral("0")), 0);
    EXPECT_EQ((*kb->Facts)[0]->Mode, QStringLiteral("0"));
    EXPECT_EQ((*kb->Rules)[0]->Conditions->Shared(0)->Fact->Mode, QStringLiteral("0"));
    EXPECT_EQ((*kb->Rules)[0]->Actions->Shared(0)->Fact->Mode, QStringLiteral("0"));
    EXPECT_EQ((*kb->Rules)[0]->FactOrderMark(QStringLiteral("1")), 0);
    EXPECT_EQ((*kb->Rules)[0]->Actions->Shared(0)->Fact->Mode, QStringLiteral("1"));
    EXPECT_EQ((*kb->Facts)[0]->FactOrderMark(QStringLiteral("1")), 1);
    EXPECT_EQ((*kb->Facts)[0]->Mode, QStringLiteral("1"));
}

TEST(FactOrderMark, ABrokenRuleStopsTheWalkAndWhatWasDoneStays)
{
    auto kb = base();
    kb->Facts->Add(fact(QStringLiteral("F001"), QStringLiteral("t")));
    auto broken = rule(QStringLiteral("R001"), QStringLiteral("r"), {condition(fact(QStringLiteral("C001"), QStringLiteral("t")))},
                       {action(nullptr)});
    kb->Rules->Add(broken);
    kb->Rules->Add(rule(QStringLiteral("R002"), QStringLiteral("s"), {condition(fact(QStringLiteral("C001"), QStringLiteral("t")))}));
    EXPECT_EQ(kb->FactOrderMark(QStringLiteral("0")), -1);
    EXPECT_EQ((*kb->Facts)[0]->Mode, QStringLiteral("0"));
    EXPECT_EQ(broken->Conditions->Shared(0)->Fact->Mode, QStringLiteral("0"));
    EXPECT_EQ((*kb->Rules)[1]->Conditions->Shared(0)->Fact->Mode, QString()) << "the rules after the broken one are not reached";
}

} // namespace
