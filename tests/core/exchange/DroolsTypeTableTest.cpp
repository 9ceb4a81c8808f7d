// The packed names of the Drools writer: what goes in comes back, slots are found by where
// their names lie or else by their characters, and the text of a base does not depend on
// whether its facts share their names' characters with the templates.
#include "CodeFixtures.h"
#include "exchange/drools/DroolsTypeTable.h"
#include "exchange/drools/DroolsWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SlotNames {
    QString shortName;
    QString field;
    QString setterCall;
    bool numeric;
};

struct TypeNames {
    QString type;
    std::vector<SlotNames> slots;
};

std::vector<SlotNames> manySlots(int n, const QString& prefix)
{
    std::vector<SlotNames> out;
    for (int k = 0; k < n; ++k) {
        const QString name = prefix + QString::number(k);
        out.push_back({name, name + QStringLiteral("F"), QStringLiteral("set") + name + QLatin1Char('('), k % 3 == 0});
    }
    return out;
}

std::vector<TypeNames> someTypes()
{
    return {
        {QStringLiteral("Pump"),
         {{QStringLiteral("oil-level"), QStringLiteral("oilLevel"), QStringLiteral("setOilLevel("), true},
          {QStringLiteral("mode"), QStringLiteral("mode"), QStringLiteral("setMode("), false}}},
        {QStringLiteral("Empty"), {}},
        {QStringLiteral("Двигатель"),
         {{QStringLiteral("температура"), QStringLiteral("температура"), QStringLiteral("setТемпература("), true},
          {QString(), QStringLiteral("slot"), QStringLiteral("setSlot("), false},
          {QStringLiteral("x"), QString(QChar(0x2028)) + QStringLiteral("y\"z"), QStringLiteral("s("), false}}},
        {QString(1000, QLatin1Char('T')), {{QString(500, QLatin1Char('s')), QString(700, QLatin1Char('f')), QStringLiteral("set("), true}}},
        {QStringLiteral("Wide"), manySlots(40, QStringLiteral("w"))},
        {QStringLiteral("Last"), {{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("setA("), false}}},
    };
}

TDrlTypeTable pack(const std::vector<TypeNames>& types)
{
    TDrlTypeTable table;
    for (const TypeNames& t : types) {
        EXPECT_TRUE(table.AddType(t.type));
        for (const SlotNames& s : t.slots)
            table.AddSlot(s.shortName, s.field, s.setterCall, s.numeric);
        table.EndType();
    }
    return table;
}

TEST(DroolsTypeTable, TheNamesOfEveryTemplateComeBackAsTheyWentIn)
{
    const std::vector<TypeNames> types = someTypes();
    // Twice: a cleared table packs anew.
    TDrlTypeTable table = pack({{QStringLiteral("Old"), manySlots(3, QStringLiteral("o"))}});
    table.Clear();
    for (const TypeNames& t : types) {
        table.AddType(t.type);
        for (const SlotNames& s : t.slots)
            table.AddSlot(s.shortName, s.field, s.setterCall, s.numeric);
        table.EndType();
    }
    ASSERT_EQ(table.Count(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i].type.left(20).toStdString());
        const TDrlTypeTable::TType t = table.Type(i);
        ASSERT_TRUE(t);
        EXPECT_EQ(t.Type().toString(), types[i].type);
        ASSERT_EQ(t.SlotCount(), static_cast<int>(types[i].slots.size()));
        for (int k = 0; k < t.SlotCount(); ++k) {
            const SlotNames& s = types[i].slots[static_cast<size_t>(k)];
            EXPECT_EQ(t.Field(k).toString(), s.field);
            EXPECT_EQ(t.SetterCall(k).toString(), s.setterCall);
            EXPECT_EQ(t.Numeric(k), s.numeric);
            EXPECT_TRUE(t.NameAt(k, s.shortName));
        }
    }
    EXPECT_FALSE(table.Type(types.size()));
}

TEST(DroolsTypeTable, ASlotIsFoundWhereItsNameLiesOrByItsCharacters)
{
    const std::vector<TypeNames> types = someTypes();
    const TDrlTypeTable table = pack(types);
    const TDrlTypeTable::TType pump = table.Type(0);
    const TDrlTypeTable::TType wide = table.Type(4);
    const QString& mode = types[0].slots[1].shortName;
    const QString modeElsewhere(mode.constData(), mode.size()); // equal, with characters of its own
    ASSERT_NE(modeElsewhere.constData(), mode.constData());

    struct Case {
        const char* what;
        const TDrlTypeTable::TType* type;
        QString name;
        int k;        // the place asked by NameAt
        bool at;      // NameAt(k, name)
        int place;    // PlaceOf(name)
    };
    const Case cases[] = {
        {"the plan's own name", &pump, mode, 1, true, 1},
        {"an equal name held elsewhere", &pump, modeElsewhere, 1, true, -1},
        {"another place", &pump, mode, 0, false, 1},
        {"out of range", &pump, mode, 2, false, 1},
        {"a negative place", &pump, mode, -1, false, 1},
        {"the first characters of the name, in place", &pump, QString::fromRawData(mode.constData(), 3), 1, false, -1},
        {"a name of the same length", &pump, QStringLiteral("MODE"), 1, false, -1},
        {"a name the template lacks", &pump, QStringLiteral("speed"), 0, false, -1},
        {"an empty name", &pump, QString(), 0, false, -1},
        {"too many slots to look through", &wide, types[4].slots[35].shortName, 35, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.type->NameAt(c.k, c.name), c.at);
        EXPECT_EQ(c.type->PlaceOf(c.name), c.place);
    }
    // The empty name of the third template is found by its characters and by its place.
    const TDrlTypeTable::TType engine = table.Type(2);
    EXPECT_TRUE(engine.NameAt(1, QString()));
    EXPECT_EQ(engine.PlaceOf(QString()), 1);
}

// Every slot name of the facts of kb gets characters of its own.
void detachNames(TKnowledgeBase& kb)
{
    const auto detach = [](TFact* f) {
        if (!f)
            return;
        f->ShortName = QString(f->ShortName.constData(), f->ShortName.size());
        for (const auto& s : *f->Slots)
            s->ShortName = QString(s->ShortName.constData(), s->ShortName.size());
    };
    for (const auto& f : *kb.Facts)
        detach(f.get());
    for (const auto& r : *kb.Rules) {
        for (const auto& c : *r->Conditions)
            detach(c->Fact.get());
        for (const auto& a : *r->Actions)
            detach(a->Fact.get());
    }
}

// A fact of template t with the slots at places, in that order, sharing the template's names.
std::shared_ptr<TFact> factAt(const TTemplate& t, const QString& id, std::initializer_list<int> places)
{
    auto f = fixture::fact(id, t.ShortName);
    f->ShortName = t.ShortName;
    for (int k : places) {
        auto s = std::make_shared<TSlot>();
        const TSlot* from = k < t.Slots->Count() ? (*t.Slots)[k] : nullptr;
        s->ShortName = from ? from->ShortName : QStringLiteral("extra");
        s->Name = s->ShortName;
        s->Value = k % 2 ? QStringLiteral("v%1").arg(k) : QString::number(k * 1.5);
        f->Slots->Add(s);
    }
    return f;
}

TEST(DroolsWriter, FactsWriteTheSameWhereverTheirNamesLie)
{
    auto kb = codefix::carBase();
    auto small = codefix::templ(QStringLiteral("T010"), QStringLiteral("small"), QStringLiteral("Small"),
                                {{QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("Number")},
                                 {QStringLiteral("b"), QString(), QStringLiteral("String")},
                                 {QStringLiteral("c"), QStringLiteral("0"), QStringLiteral("Number")},
                                 {QStringLiteral("d"), QString(), QStringLiteral("String")}});
    auto wide = codefix::templ(QStringLiteral("T011"), QStringLiteral("wide"), QStringLiteral("Wide"), {});
    for (int k = 0; k < 40; ++k)
        wide->Slots->Add(fixture::slot({QStringLiteral("w%1").arg(k), QString(), k % 2 ? QStringLiteral("String") : QStringLiteral("Number")}));
    kb->Templates->Add(small);
    kb->Templates->Add(wide);
    // In order, reversed, a run from the middle, repeated, skipping, and a slot the template lacks.
    const std::initializer_list<int> smallPlaces[] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2}, {2, 2, 0}, {0, 2, 3, 9}, {3}};
    int id = 100;
    for (const auto& places : smallPlaces)
        kb->Facts->Add(factAt(*small, QStringLiteral("F%1").arg(++id), places));
    const std::initializer_list<int> widePlaces[] = {
        {39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20},
        {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 5, 6},
        {30, 2, 17}};
    for (const auto& places : widePlaces)
        kb->Facts->Add(factAt(*wide, QStringLiteral("F%1").arg(++id), places));
    kb->Rules->Add(fixture::rule(QStringLiteral("R100"), QStringLiteral("shuffled"),
                                 {fixture::condition(factAt(*small, QStringLiteral("C001"), {2, 3})),
                                  fixture::condition(factAt(*wide, QStringLiteral("C002"), {33, 4, 4}))},
                                 {fixture::action(factAt(*small, QStringLiteral("A001"), {3, 1})),
                                  fixture::action(factAt(*wide, QStringLiteral("A002"), {12, 11}), QStringLiteral("mdf"))}));

    const QString shared = TDroolsWriter().KnowledgeBase(*kb);
    for (const char* expected :
         {"Small f3 = new Small();\n    f3.setA(0);\n    f3.setB(\"v1\");\n    f3.setC(3);\n    f3.setD(\"v3\");\n    insert( f3 );",
          "Small f4 = new Small();\n    f4.setD(\"v3\");\n    f4.setC(3);\n    f4.setB(\"v1\");\n    f4.setA(0);\n    insert( f4 );",
          "Small f6 = new Small();\n    f6.setC(3);\n    f6.setA(0);\n    insert( f6 );",
          "f7.setD(\"v3\");\n    f7.setExtra(\"v9\");", "f10.setW22(33);\n    insert( f10 );",
          "    Small( c == 3, d == \"v3\" )\n    $c2 : Wide( w33 == \"v33\", w4 == 6, w4 == 6 )\n"})
        EXPECT_TRUE(shared.contains(QString::fromUtf8(expected))) << expected;
    detachNames(*kb);
    EXPECT_EQ(TDroolsWriter().KnowledgeBase(*kb).toStdString(), shared.toStdString());
}

} // namespace
