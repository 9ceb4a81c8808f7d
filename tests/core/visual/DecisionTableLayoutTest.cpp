// The decision tables layout: tables per rule template in text order, column widths from
// slot names and values, value tags, both orientations.
#include "ModelBuilders.h"
#include "visual/DecisionTableLayout.h"

#include <gtest/gtest.h>

using namespace DecisionTables;

namespace {

// Weather (Sky, a slot named by `wide`) → Advice (Take), Note (Text, Extra); `rules` rules
// of that shape whose Sky values are given, and one rule of no rule template.
std::unique_ptr<TKnowledgeBase> weatherBase(const QString& wide, const QStringList& skies)
{
    auto kb = fixture::base(QStringLiteral("Weather"));
    auto w = fixture::templ(QStringLiteral("T001"), QStringLiteral("Weather"), {{"Sky", ""}, {wide, ""}});
    auto a = fixture::templ(QStringLiteral("T002"), QStringLiteral("Advice"), {{"Take", ""}});
    auto n = fixture::templ(QStringLiteral("T003"), QStringLiteral("Note"), {{"Text", ""}, {"Extra", ""}});
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {w}, {a, n}));
    for (int i = 0; i < skies.size(); ++i) {
        auto r = fixture::rule(QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("r%1").arg(i),
                               {fixture::condition(fixture::fact({}, "Weather", {{"Sky", skies.at(i)}, {wide, "x"}}))},
                               {fixture::action(fixture::fact({}, "Advice", {{"Take", "hat"}})),
                                fixture::action(fixture::fact({}, "Note", {{"Text", "t"}, {"Extra", "e"}}))});
        r->CF = QStringLiteral("0.9");
        r->Salience = QStringLiteral("5");
        kb->Rules->Add(r);
    }
    return kb;
}

QStringList skies(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("s%1").arg(i);
    return out;
}

const TCell* cellTagged(const TTable& t, qint64 tag)
{
    for (const TCell& c : t.Cells)
        if (c.Tag == tag)
            return &c;
    return nullptr;
}

const TCell* cellWithText(const TTable& t, const QString& text)
{
    for (const TCell& c : t.Cells)
        if (c.Text == text)
            return &c;
    return nullptr;
}

} // namespace

TEST(DecisionTableLayout, EmptyBaseEmptySurface)
{
    auto kb = fixture::base();
    for (auto o : {TOrientation::Horizontal, TOrientation::Vertical}) {
        const TLayout l = ShowRulesAsTable(*kb, o, 800, 600);
        EXPECT_TRUE(l.Tables.empty());
        EXPECT_EQ(l.Width, 800);
        EXPECT_EQ(l.Height, 600);
    }
}

TEST(DecisionTableLayout, RulesOrderedAsTextWithinTheirRuleTemplate)
{
    auto kb = weatherBase(QStringLiteral("Wind"), skies(13));
    auto stray = fixture::rule(QStringLiteral("R100"), QStringLiteral("stray"),
                               {fixture::condition(fixture::fact({}, "Moon", {{"Phase", "full"}}))}, {});
    kb->Rules->Insert(4, stray);
    for (auto o : {TOrientation::Horizontal, TOrientation::Vertical}) {
        const TLayout l = ShowRulesAsTable(*kb, o);
        ASSERT_EQ(l.Tables.size(), 2u);
        EXPECT_EQ(l.Tables[0].GRuleIndex, 0);
        EXPECT_EQ(l.Tables[0].Title, QStringLiteral("Rules for Rule template: G001"));
        EXPECT_EQ(l.Tables[0].Rules, (std::vector<int>{0, 1, 10, 11, 12, 13, 2, 3, 5, 6, 7, 8, 9}));
        EXPECT_EQ(l.Tables[1].GRuleIndex, -1) << "a rule of no rule template is listed, not dropped";
        EXPECT_EQ(l.Tables[1].Rules, std::vector<int>{4});
        EXPECT_GT(l.Tables[1].Y, l.Tables[0].Y + l.Tables[0].H - 1) << "tables do not overlap";
    }
}

TEST(DecisionTableLayout, SlotNameWidths)
{
    const struct {
        const char* name;
        int width;
    } cases[] = {{"WindSpeedX", 70}, {"WindSpeedXY", 140}, {"W", 70}};
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderColumnWidth(QString::fromUtf8(c.name)), c.width) << c.name;
        auto kb = weatherBase(QString::fromUtf8(c.name), skies(1));
        const TTable t = ShowRulesAsTable(*kb, TOrientation::Horizontal).Tables.at(0);
        ASSERT_EQ(t.ColumnWidths.size(), 5u);
        EXPECT_EQ(t.ColumnWidths[1], c.width) << c.name;
        const TCell* header = cellWithText(t, QString::fromUtf8(c.name));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->W, c.width);
        EXPECT_EQ(header->Colour, ConditionColour);
    }
}

TEST(DecisionTableLayout, ALongValueWidensItsColumnForEveryLine)
{
    for (const auto& [value, width] : {std::pair{"123456789", 70}, std::pair{"1234567890", 140}}) {
        auto kb = weatherBase(QStringLiteral("Wind"), {QStringLiteral("short"), QString::fromUtf8(value)});
        const TTable t = ShowRulesAsTable(*kb, TOrientation::Horizontal).Tables.at(0);
        EXPECT_EQ(t.ColumnWidths[0], width) << value;
        for (int rule : {0, 1}) {
            const TCell* c = cellTagged(t, rule * 100000 + 0);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->W, width) << value << " rule " << rule;
        }
        const TCell* sky = cellWithText(t, QStringLiteral("Sky"));
        EXPECT_EQ(sky->W, width) << "the header follows";
    }
}

TEST(DecisionTableLayout, ValueTagsAndColumnsLineUp)
{
    auto kb = weatherBase(QStringLiteral("Wind"), skies(3));
    for (auto o : {TOrientation::Horizontal, TOrientation::Vertical}) {
        const TTable t = ShowRulesAsTable(*kb, o).Tables.at(0);
        // The second action of the third rule.
        for (int slot : {0, 1}) {
            const TCell* c = cellTagged(t, 2 * 100000 + 1 * 100 + 10000 + slot);
            ASSERT_TRUE(c) << slot;
            EXPECT_EQ(c->Text, slot == 0 ? QStringLiteral("t") : QStringLiteral("e"));
            const TCell* header = cellWithText(t, slot == 0 ? QStringLiteral("Text") : QStringLiteral("Extra"));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->Colour, ActionColour);
            if (o == TOrientation::Horizontal) {
                EXPECT_EQ(c->X, header->X) << "a value sits under its slot name";
            } else {
                EXPECT_EQ(c->Y, header->Y) << "a value sits beside its slot name";
                EXPECT_EQ(c->H, header->H);
            }
        }
        const TCell* id = cellWithText(t, QStringLiteral("R003"));
        ASSERT_TRUE(id);
        EXPECT_TRUE(id->Bold);
        EXPECT_EQ(cellWithText(t, QStringLiteral("Priority"))->Colour, HeaderGrey);
    }
}

TEST(DecisionTableLayout, VerticalColumnsPerRule)
{
    auto kb = weatherBase(QStringLiteral("Wind"), {QStringLiteral("short"), QStringLiteral("eleven-char"), QStringLiteral("ten-chars!")});
    const TLayout l = ShowRulesAsTable(*kb, TOrientation::Vertical);
    const TTable& t = l.Tables.at(0);
    EXPECT_EQ(t.ColumnWidths, (std::vector<int>{70, 140, 70})) << "a value over 70 pixels at 7 a character widens its rule's column";
    const TCell* r1 = cellWithText(t, QStringLiteral("R001"));
    const TCell* r2 = cellWithText(t, QStringLiteral("R002"));
    const TCell* r3 = cellWithText(t, QStringLiteral("R003"));
    EXPECT_EQ(r2->X - r1->X, 70);
    EXPECT_EQ(r3->X - r2->X, 140);
    EXPECT_EQ(t.W, 1 + 140 + 70 + 140 + 70 + 10);
    EXPECT_GE(l.Width, t.X + t.W);
}

TEST(DecisionTableLayout, ChangingOrientationTwiceGivesTheSameLayout)
{
    auto kb = weatherBase(QStringLiteral("Wind"), skies(4));
    const QString first = LayoutText(ShowRulesAsTable(*kb, TOrientation::Vertical));
    ShowRulesAsTable(*kb, TOrientation::Horizontal);
    EXPECT_EQ(LayoutText(ShowRulesAsTable(*kb, TOrientation::Vertical)), first);
    EXPECT_NE(LayoutText(ShowRulesAsTable(*kb, TOrientation::Horizontal)), first);
}

TEST(DecisionTableLayout, TallValuesMakeTheirLineTaller)
{
    auto kb = weatherBase(QStringLiteral("Wind"), {QString(40, QLatin1Char('x')), QStringLiteral("s")});
    const TTable t = ShowRulesAsTable(*kb, TOrientation::Horizontal).Tables.at(0);
    // 40 characters at 7.5 pixels are 300 pixels: three lines of a 140-wide column.
    const TCell* tall = cellTagged(t, 0);
    const TCell* next = cellTagged(t, 100000);
    EXPECT_EQ(tall->H, 60);
    EXPECT_EQ(cellWithText(t, QStringLiteral("R001"))->H, 60) << "the whole line grows";
    EXPECT_EQ(next->Y, tall->Y + 60);
    EXPECT_EQ(LinesFor(QString(), 70, 7), 1);
}

TEST(DecisionTableLayout, RulesStatingDifferentSlotsOfAFactStayAligned)
{
    // Two rules of one rule template: the first states Fan, the second Level and Fan.
    auto kb = fixture::base();
    auto cooling = fixture::templ(QStringLiteral("T001"), QStringLiteral("Cooling"), {{"Level", ""}, {"Fan", ""}});
    auto advice = fixture::templ(QStringLiteral("T002"), QStringLiteral("Advice"), {{"Take", ""}});
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {cooling}, {advice}));
    kb->Rules->Add(fixture::rule("R001", "a", {fixture::condition(fixture::fact({}, "Cooling", {{"Fan", "off"}}))},
                                 {fixture::action(fixture::fact({}, "Advice", {{"Take", "fix"}}))}));
    kb->Rules->Add(fixture::rule("R002", "b",
                                 {fixture::condition(fixture::fact({}, "Cooling", {{"Level", "low"}, {"Fan", "on"}}))},
                                 {fixture::action(fixture::fact({}, "Advice", {{"Take", "fill"}}))}));
    for (auto o : {TOrientation::Horizontal, TOrientation::Vertical}) {
        const TTable t = ShowRulesAsTable(*kb, o).Tables.at(0);
        const TCell* fan = cellWithText(t, QStringLiteral("Fan"));
        const TCell* level = cellWithText(t, QStringLiteral("Level"));
        ASSERT_TRUE(fan && level);
        for (const char* value : {"off", "on"}) {
            const TCell* c = cellWithText(t, QString::fromUtf8(value));
            ASSERT_TRUE(c) << value;
            EXPECT_EQ(o == TOrientation::Horizontal ? c->X : c->Y, o == TOrientation::Horizontal ? fan->X : fan->Y)
                << value;
        }
        const TCell* low = cellWithText(t, QStringLiteral("low"));
        EXPECT_EQ(o == TOrientation::Horizontal ? low->X : low->Y, o == TOrientation::Horizontal ? level->X : level->Y);
        EXPECT_EQ(low->Tag, 100000 + 0) << "the tag keeps the rule's own slot position";
    }
}
