// Object-inspector rows of every kind: captions with the depth's blanks, values, which rows
// expand and what they show, and the rows that depend on the calling view's element.
#include "PresentationFixtures.h"
#include "presentation/PropertyRows.h"

#include <gtest/gtest.h>

namespace {

// "caption=value", with " >" when the row expands.
QStringList lines(const TPropertyRows& rows)
{
    QStringList out;
    for (const TPropertyRow& r : rows.Rows)
        out << r.Caption + QLatin1Char('=') + r.Value + (r.Expandable ? QStringLiteral(" >") : QString());
    return out;
}

class PropertyRowsTest : public ::testing::Test {
protected:
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    std::shared_ptr<TRule> flu = kb->Rules->Shared(0);
    std::shared_ptr<TTemplate> patient = kb->Templates->Shared(0);
    std::shared_ptr<TFact> ann = kb->Facts->Shared(0);
    std::shared_ptr<TFScale> temperature = kb->FScales->Shared(0);
};

TEST_F(PropertyRowsTest, RuleRowsWithExpandableIdAndParts)
{
    const TPropertyRows rows = PropertyRows::Of(flu, 1, 0);
    EXPECT_FALSE(rows.AtPosition);
    EXPECT_EQ(lines(rows), (QStringList{" ID=R001 >", " Name=flu", " Description=", " Salience=5", " CF=0.8",
                                        "  IF : [and]=Patient >", "  IF : [or]=Visit >", "  THEN : [add]=Diagnosis >"}));
    EXPECT_EQ(rows.Rows[0].Object, flu);
    EXPECT_EQ(rows.Rows[6].Object.get(), flu->Conditions->Items(1));
    EXPECT_EQ(rows.Rows[7].Object.get(), flu->Actions->Items(0));
    const TPropertyRows deeper = PropertyRows::Of(flu, 0, 2);
    EXPECT_EQ(deeper.Rows[0].Caption, "   ID");
    EXPECT_FALSE(deeper.Rows[0].Expandable) << "imIndex 0";
}

TEST_F(PropertyRowsTest, RuleTemplateRowsListItsComponents)
{
    const auto g = kb->GRules->Shared(0);
    const TPropertyRows rows = PropertyRows::Of(g, 0, 0);
    EXPECT_EQ(lines(rows), (QStringList{" ID=G001", " Name=G001", " Description=", "  IF :=Patient >",
                                        "  THEN :=Diagnosis >"}));
    EXPECT_EQ(rows.Rows[4].Object.get(), g->Actions->Items(0));
}

TEST_F(PropertyRowsTest, FactAndTemplateShowTheirIdOnlyInTheirOwnView)
{
    const TPropertyRows own = PropertyRows::Of(ann, 0, ann.get());
    EXPECT_TRUE(own.AtPosition);
    EXPECT_EQ(lines(own), (QStringList{" ID=F001", " Name=Patient", " Description=  ", "  age=7 >",
                                       "  temperature=high >"}));
    const TPropertyRows inRule = PropertyRows::Of(ann, 1, flu.get());
    EXPECT_FALSE(inRule.AtPosition);
    EXPECT_EQ(inRule.Rows[0].Caption, "  Name");

    const TPropertyRows templ = PropertyRows::Of(patient, 0, patient.get());
    EXPECT_TRUE(templ.AtPosition);
    EXPECT_EQ(lines(templ), (QStringList{" ID=T001", " Name=Patient", " Description=", "  slot :=age >",
                                         "  slot :=temperature >"}));
    EXPECT_EQ(templ.Rows[4].Object.get(), patient->Slot(1));
    EXPECT_FALSE(PropertyRows::Of(patient, 0, ann.get()).AtPosition);
}

TEST_F(PropertyRowsTest, ConditionAndActionShowTheirFact)
{
    EXPECT_EQ(lines(PropertyRows::Of(flu->Conditions->Shared(0), 1)),
              (QStringList{"  Name=Patient", "  Description=", "   age=7 >", "   temperature=high >"}));
    EXPECT_EQ(lines(PropertyRows::Of(flu->Actions->Shared(0), 0)),
              (QStringList{" Name=Diagnosis", " Description=", "  name=flu >"}));
}

TEST_F(PropertyRowsTest, ScaleAndTermRows)
{
    temperature->UnitsName = QStringLiteral("°C");
    EXPECT_EQ(lines(PropertyRows::Of(temperature, 0, temperature.get())),
              (QStringList{" ID=S001", " Name=Temperature", " Description=", " UnitsName=°C", " TermCount=2",
                           "  term:=low >", "  term:=high >"}));
    EXPECT_EQ(lines(PropertyRows::Of(temperature, 0, patient.get())).first(), " Description=");

    const auto high = std::dynamic_pointer_cast<TFVar>(temperature->ListOfValues->SharedObject(1));
    high->FType = QStringLiteral("Tabular");
    const TPropertyRows own = PropertyRows::Of(high, 1, 0, high.get(), kb.get());
    EXPECT_EQ(lines(own), (QStringList{" FzVar=Temperature >", " Description=fever", " UnitsName=°C",
                                       " FuncType=Tabular", " Val/Prob={37/0; 39/1}"}));
    EXPECT_EQ(own.Rows[0].Object, temperature);
    EXPECT_EQ(lines(PropertyRows::Of(high, 1, 0, temperature.get(), kb.get())),
              (QStringList{" Description=fever", " FuncType=Tabular", " Val/Prob={37/0; 39/1}"}));
}

TEST_F(PropertyRowsTest, SlotRowsFollowTheView)
{
    const auto age = patient->Slots->Shared(0);
    age->Value = QStringLiteral("0;120");
    EXPECT_EQ(lines(PropertyRows::Of(age, 0, patient.get(), kb.get())),
              (QStringList{" DefaultValue=0;120", " DataType=Number", " Description=years"}));
    EXPECT_EQ(lines(PropertyRows::Of(age, 0, kb->GRules->Items(0), kb.get())).first(), " DefaultValue=0;120");
    const auto older = flu->Conditions->Items(0)->Fact->Slots->Shared(0);
    EXPECT_EQ(lines(PropertyRows::Of(older, 1, flu.get(), kb.get())),
              (QStringList{"  Value=7", "  Constraint=>", "  DataType=", "  Description="}));
    const auto plain = ann->Slots->Shared(0);
    plain->Constraint = QStringLiteral("  ");
    EXPECT_EQ(lines(PropertyRows::Of(plain, 0, ann.get(), kb.get())).mid(0, 2),
              (QStringList{" Value=7", " Constraint=="}));
}

TEST_F(PropertyRowsTest, FuzzySlotExpandsToItsScaleOrTerm)
{
    const auto byScale = patient->Slots->Shared(1); // Value "Temperature", the scale's name
    const TPropertyRows scaleRows = PropertyRows::Of(byScale, 0, patient.get(), kb.get());
    EXPECT_EQ(scaleRows.Rows[1].Caption, " DataType");
    EXPECT_TRUE(scaleRows.Rows[1].Expandable);
    EXPECT_EQ(scaleRows.Rows[1].Object, temperature);

    byScale->Value = QStringLiteral("high");
    const TPropertyRows termRows = PropertyRows::Of(byScale, 0, patient.get(), kb.get());
    EXPECT_EQ(termRows.Rows[1].Object.get(), temperature->Term(1));

    byScale->Value = QStringLiteral("unknown");
    EXPECT_FALSE(PropertyRows::Of(byScale, 0, patient.get(), kb.get()).Rows[1].Expandable);
    byScale->Value = QStringLiteral("Temperature");
    byScale->DataType = QStringLiteral("String");
    EXPECT_FALSE(PropertyRows::Of(byScale, 0, patient.get(), kb.get()).Rows[1].Expandable);
}

} // namespace
