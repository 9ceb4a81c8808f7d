#include "ModelBuilders.h"

#include <gtest/gtest.h>

namespace {

using fixture::addPackage;

TEST(Packages, IdByNameIsTheNamePartOfTheFirstLineWithThatName)
{
    auto kb = fixture::base();
    addPackage(*kb->RulePackageList, "10", "Pumps", 3);
    addPackage(*kb->RulePackageList, "11", "Valves", 3);
    addPackage(*kb->RulePackageList, "12", "Valves", 3);
    EXPECT_EQ(kb->GetPkgIDByName(kb->RulePackageList.get(), "Valves"), "11");
    EXPECT_EQ(kb->GetPkgIDByName(kb->RulePackageList.get(), "valves"), "");
    EXPECT_EQ(kb->GetPkgIDByName(kb->RulePackageList.get(), "Pipes"), "");
}

TEST(Packages, SortOrdersEveryListByNameStablyWithTheObjects)
{
    auto kb = fixture::base();
    for (TLineList* list : {kb->TempPackageList.get(), kb->FactPackageList.get(), kb->GRulePackageList.get(),
                            kb->RulePackageList.get()}) {
        addPackage(*list, "1", "Б", 0);
        addPackage(*list, "2", "А", 0);
        addPackage(*list, "3", "В", 0);
        addPackage(*list, "4", "А", 0);
        addPackage(*list, "5", "Z", 0);
    }
    EXPECT_EQ(kb->SortPackages(), 0);
    for (const TLineList* list : {kb->TempPackageList.get(), kb->FactPackageList.get(), kb->GRulePackageList.get(),
                                  kb->RulePackageList.get()}) {
        EXPECT_EQ(list->Text(), "5=Z\r\n2=А\r\n4=А\r\n1=Б\r\n3=В\r\n") << "ordinal: Latin before Cyrillic";
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_EQ(list->ObjectAs<TTmObj>(i)->ID, list->Names(i));
    }
}

TEST(Packages, SyncGivesEveryRuleTemplatePackageARulePackageOnce)
{
    auto kb = fixture::base();
    addPackage(*kb->GRulePackageList, "100", "Engines", 2);
    addPackage(*kb->GRulePackageList, "101", "Diesel", 2, "100");
    addPackage(*kb->GRulePackageList, "102", "Pumps", 2);
    addPackage(*kb->RulePackageList, "50", "Pumps", 3);

    EXPECT_EQ(kb->SyncPackages(), 0);
    ASSERT_EQ(kb->RulePackageList->Count(), 3);
    EXPECT_EQ(kb->RulePackageList->ValueFromIndex(1), "Engines");
    EXPECT_EQ(kb->RulePackageList->ValueFromIndex(2), "Diesel");
    const auto* engines = kb->RulePackageList->ObjectAs<TTmObj>(1);
    const auto* diesel = kb->RulePackageList->ObjectAs<TTmObj>(2);
    ASSERT_TRUE(engines && diesel);
    EXPECT_EQ(engines->ID2, 3);
    EXPECT_EQ(diesel->ID2, 3);
    EXPECT_EQ(engines->Name, "Engines");
    EXPECT_EQ(kb->RulePackageList->Names(1), engines->ID);
    EXPECT_EQ(engines->ID_Root, "");
    EXPECT_EQ(diesel->ID_Root, engines->ID) << "nested under the rule package of its parent's name";
    EXPECT_EQ(diesel->ID.toLongLong() - engines->ID.toLongLong(), 1) << "seconds of the year plus the position";

    EXPECT_EQ(kb->SyncPackages(), 0);
    EXPECT_EQ(kb->RulePackageList->Count(), 3) << "a second run creates nothing";
}

TEST(Packages, SyncLeavesAPackageAtTheTopWhenItsParentComesLater)
{
    auto kb = fixture::base();
    addPackage(*kb->GRulePackageList, "101", "Diesel", 2, "100");
    addPackage(*kb->GRulePackageList, "100", "Engines", 2);
    addPackage(*kb->GRulePackageList, "103", "Orphan", 2, "999");
    kb->SyncPackages();
    ASSERT_EQ(kb->RulePackageList->Count(), 3);
    EXPECT_EQ(kb->RulePackageList->ObjectAs<TTmObj>(0)->ID_Root, "");
    EXPECT_EQ(kb->RulePackageList->ObjectAs<TTmObj>(2)->ID_Root, "") << "a parent that is not listed";
}

} // namespace
