// The scale editor's model: the scale it proposes, its terms and points, the checks of its
// number fields in either decimal mark, and what "Ok" does to the base.
#include "EditorFixture.h"
#include "editing/DecimalInput.h"
#include "editing/ScaleEditor.h"

#include <QLocale>

namespace {

using ScaleEditorTest = EditorFixture;

QStringList termNames(const TFScale& s)
{
    // Term names in their order in the scale.
    QStringList out;
    for (int i = 0; i < s.TermCount(); ++i)
        out << s.Term(i)->Name;
    return out;
}

// The user's locale for one test.
class LocaleScope {
public:
    // The default locale is replaced in the constructor body, so previous_ still holds the earlier
    // default, and the destructor puts that back.
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

TEST_F(ScaleEditorTest, ANewScaleIsNamedAfterTheFirstFreeNumber)
{
    TScaleEditor editor(clinic(), "p-Temperature");
    // The clinic already has F0-p-Temperature. No scale is named exactly p-Temperature, so the
    // editor starts a new scale, named with the first free number, F1.
    EXPECT_FALSE(editor.ExistingMode()) << "F0-p-Temperature is not p-Temperature";
    EXPECT_EQ(editor.Scale().Name, "F1-p-Temperature");
    EXPECT_EQ(editor.Scale().Min, "0");
    EXPECT_EQ(editor.Scale().Max, "1");
    EXPECT_EQ(editor.Scale().FType, "Tabular");
    EXPECT_EQ(termNames(editor.Scale()), (QStringList{"val_0", "val_1"}));

    // The workshop has no scales, so the number is F0 there. A new scale runs from 0 to 1, is
    // Tabular and has two terms.
    TScaleEditor fresh(workshop(), "p-Temperature");
    EXPECT_EQ(fresh.Scale().Name, "F0-p-Temperature");
    QString refusal;
    // Confirm returns 0, adds the scale as S001 and stores the terms with the "fpt-" prefix the
    // test expects. The scale's ListOfValues carries the same term names, and one Create entry is
    // logged.
    ASSERT_EQ(fresh.Confirm(edits, refusal), 0);
    ASSERT_EQ(workshop().FScales->Count(), 1);
    const TFScale& made = *workshop().FScales->Items(0);
    EXPECT_EQ(fresh.Confirmed(), &made);
    EXPECT_EQ(made.ID, "S001");
    EXPECT_EQ(termNames(made), (QStringList{"fpt-val_0", "fpt-val_1"}));
    EXPECT_EQ(made.ListOfValues->Strings(1), "fpt-val_1");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new scale: F0-p-Temperature");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Create);
}

TEST_F(ScaleEditorTest, ABlankNameIsRefused)
{
    TScaleEditor editor(workshop(), "x");
    editor.SetName("   ");
    QString refusal;
    // A name of spaces alone is refused with -1. Nothing is added and nothing is logged.
    EXPECT_EQ(editor.Confirm(edits, refusal), -1);
    EXPECT_EQ(refusal, "Please, check the variable name");
    EXPECT_TRUE(workshop().FScales->IsEmpty());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(ScaleEditorTest, TermsAndPointsFollowTheCounts)
{
    TScaleEditor editor(workshop(), "x");
    editor.SetMax("10");
    editor.SetTermCount(3);
    EXPECT_EQ(termNames(editor.Scale()), (QStringList{"val_0", "val_1", "val_2"}));
    // SetPointCount(term, n) spreads n points from Min to Max, each with membership 0. With Max
    // 10, three points give 0, 5 and 10, and a single point sits at Max.
    editor.SetPointCount(0, 3);
    EXPECT_EQ(editor.Scale().Term(0)->ListOfValues->Text(), "0=0\r\n5=0\r\n10=0\r\n");
    editor.SetPointCount(1, 1);
    EXPECT_EQ(editor.Scale().Term(1)->ListOfValues->Text(), "10=0\r\n");
    editor.SetMax("1");
    // With Max 1 and four points, the step is 1/3 rounded to 0.33. The points are 0, 0.33 and 0.66
    // (multiples of the rounded step), then Max itself.
    editor.SetPointCount(2, 4); // step (1 - 0) / 3 rounded: 0.33
    EXPECT_EQ(editor.Scale().Term(2)->ListOfValues->Text(), "0=0\r\n0.33=0\r\n0.66=0\r\n1=0\r\n");
    editor.SetTermName(1, "  ");
    // The new term name appears both on the term and in the scale's ListOfValues.
    editor.SetTermName(1, "warm");
    EXPECT_EQ(editor.Scale().Term(1)->Name, "warm");
    EXPECT_EQ(editor.Scale().ListOfValues->Strings(1), "warm");

    // Analytical scales keep their terms whatever the counts say.
    editor.SetType("Analytical triangle");
    // The type is analytical, so the term count stays at 3 whatever SetTermCount asks for.
    editor.SetTermCount(5);
    EXPECT_EQ(editor.Scale().TermCount(), 3);
}

TEST_F(ScaleEditorTest, PointsOutsideTheirRangesComeBackRed)
{
    TScaleEditor editor(workshop(), "x");
    editor.SetMax("10");
    editor.SetPointCount(0, 2);
    // Each row gives a typed membership, the text the field shows back and whether it turns red.
    // Values outside 0..1 and unreadable text come back red as "0". A comma is read as the decimal
    // mark and shown as a point in this locale.
    struct {
        const char* typed;
        const char* shown;
        bool red;
    } const memberships[] = {{"2", "0", true}, {"0", "0", false}, {"-0.5", "0", true},
                             {"abc", "0", true}, {"0.5", "0.5", false}, {"0,5", "0.5", false}, {"1", "1", false}};
    for (const auto& m : memberships) {
        const auto f = editor.SetPointMembership(0, 1, m.typed);
        EXPECT_EQ(f.Text, m.shown) << m.typed;
        EXPECT_EQ(f.Red, m.red) << m.typed;
    }
    // The last accepted membership, "1", is stored as x=10 (Max), membership 1.
    EXPECT_EQ(editor.Scale().Term(0)->ListOfValues->Strings(1), "10=1");
    // An x of 11 lies above Max 10, so the field comes back red and shows "0". "2,5" is accepted
    // and stored as 2.5.
    EXPECT_EQ(editor.SetPointX(0, 0, "11").Text, "0");
    EXPECT_TRUE(editor.SetPointX(0, 0, "11").Red);
    EXPECT_FALSE(editor.SetPointX(0, 0, "2,5").Red);
    EXPECT_EQ(editor.Scale().Term(0)->ListOfValues->Strings(0), "2.5=0");

    // The chart runs from Min to Max: the points in order, and the ends added.
    const auto points = editor.ChartPoints(0);
    // Only the Min end, (0, 0), is added in front of the two points; the last point is already at
    // Max.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], QPointF(0, 0));
    EXPECT_EQ(points[1], QPointF(2.5, 0));
    EXPECT_EQ(points[2], QPointF(10, 1));
}

TEST_F(ScaleEditorTest, MinAndMaxAreCheckedAgainstEachOther)
{
    TScaleEditor editor(workshop(), "x");
    EXPECT_FALSE(editor.SetMax("10").Red);
    EXPECT_FALSE(editor.SetMin("0").Red) << "0 is a bound like any other";
    EXPECT_FALSE(editor.SetMin("-5").Red);
    // A Min above Max is refused: the field is red, shows "0", and the scale stores "0".
    const auto above = editor.SetMin("20");
    EXPECT_TRUE(above.Red);
    EXPECT_EQ(above.Text, "0");
    EXPECT_EQ(editor.Scale().Min, "0");
    // An empty Min is also red. A Max of -1, below the accepted Min of -5, is refused and stored
    // as "0", and text such as "lots" is red.
    EXPECT_TRUE(editor.SetMin("").Red);
    EXPECT_TRUE(editor.SetMax("-1").Red);
    EXPECT_EQ(editor.Scale().Max, "0");
    EXPECT_TRUE(editor.SetMax("lots").Red);
}

TEST_F(ScaleEditorTest, EitherDecimalMarkIsReadInAnyLocale)
{
    {
        LocaleScope russian(QLocale::Russian);
        TScaleEditor editor(workshop(), "x");
        // Under a Russian locale a point is still read, and the result is shown with a comma.
        const auto f = editor.SetMax("2.5");
        EXPECT_FALSE(f.Red);
        EXPECT_EQ(f.Text, "2,5");
        EXPECT_FALSE(editor.SetMin("0,5").Red);
        editor.SetPointCount(0, 3);
        // From Min 0,5 to Max 2,5, three points are spaced 1 apart and written with commas.
        EXPECT_EQ(editor.Scale().Term(0)->ListOfValues->Text(), "0,5=0\r\n1,5=0\r\n2,5=0\r\n");
        // The sum 0.1 + 0.2 is written as "0,3".
        EXPECT_EQ(DecimalInput::Text(0.1 + 0.2), "0,3");
    }
    {
        LocaleScope english(QLocale::English);
        double v = 0;
        // Under English, a comma is read as the decimal mark and surrounding spaces are dropped.
        // Text with group separators, such as "1,000.5", is refused, and output uses no group
        // separators.
        EXPECT_TRUE(DecimalInput::Read("1,5", v));
        EXPECT_EQ(v, 1.5);
        EXPECT_TRUE(DecimalInput::Read(" 1.5 ", v));
        EXPECT_FALSE(DecimalInput::Read("1,000.5", v));
        EXPECT_EQ(DecimalInput::Text(1234567), "1234567");
    }
}

TEST_F(ScaleEditorTest, AnExistingScaleChangesOnlyOnOk)
{
    TFScale& existing = *clinic().FScales->Items(0);
    TScaleEditor editor(clinic(), "F0-p-Temperature");
    ASSERT_TRUE(editor.ExistingMode());
    EXPECT_EQ(editor.ChosenScale(), 0);
    // The editor works on a copy: the existing scale's empty Min shows as "0" there.
    EXPECT_EQ(editor.Scale().Min, "0") << "an empty Min shows 0";
    EXPECT_EQ(editor.Scale().Len, 2);
    EXPECT_EQ(editor.ScaleList(), QStringList{"[S001] F0-p-Temperature {fpt-low;fpt-high} [;]"});
    editor.SetUnits("°C");
    // The units reach the base only through Confirm, which also writes the "0" Min back.
    EXPECT_TRUE(existing.UnitsName.isEmpty()) << "nothing reaches the base before Ok";
    QString refusal;
    ASSERT_EQ(editor.Confirm(edits, refusal), 0);
    EXPECT_EQ(editor.Confirmed(), &existing);
    EXPECT_EQ(existing.UnitsName, "°C");
    EXPECT_EQ(existing.Min, "0");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Edit the scale: F0-p-Temperature");

    // Unchanged, Ok logs nothing; switching modes starts a new scale or takes the first.
    TScaleEditor again(clinic(), "F0-p-Temperature");
    // With nothing changed, Ok adds no log entry.
    ASSERT_EQ(again.Confirm(edits, refusal), 0);
    EXPECT_EQ(log.Count(), 1);
    again.SetExistingMode(false);
    EXPECT_FALSE(again.ExistingMode());
    // Leaving existing mode proposes a new scale, named by putting "F0-" in front of the current
    // name. Going back to existing mode picks the first scale.
    EXPECT_EQ(again.Scale().Name, "F0-F0-p-Temperature");
    again.SetExistingMode(true);
    EXPECT_EQ(again.ChosenScale(), 0);
}

} // namespace
