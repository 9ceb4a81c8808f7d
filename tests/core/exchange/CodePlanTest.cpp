// The plan the program writers share: which template plan a fact's name finds, however the
// name's characters are held, and which values keep a list of allowed values a declaration.
#include "CodeFixtures.h"
#include "exchange/code/CodePlan.h"
#include "model/Fact.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CodePlan, ANameFindsItsPlanHoweverItsCharactersAreHeld)
{
    auto a = codefix::templ(QStringLiteral("T1"), QStringLiteral("pump"), QStringLiteral("Pump"), {{QStringLiteral("s"), QString(), QString()}});
    auto b = codefix::templ(QStringLiteral("T2"), QStringLiteral("fan_"), QStringLiteral("Fan"), {{QStringLiteral("s"), QString(), QString()}});
    TCodePlan plan;
    plan.AddTemplate(*a);
    plan.AddTemplate(*b);
    const TTemplatePlan* pump = plan.Find(a->ShortName);
    const TTemplatePlan* fan = plan.Find(b->ShortName);
    ASSERT_TRUE(pump && fan && pump != fan);

    QString name = a->ShortName; // the same characters as the plan's
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(plan.Find(name), pump);
        name[0] = QLatin1Char('f'); // written: now characters of its own, "fump"
        EXPECT_EQ(plan.Find(name), nullptr);
        name = QStringLiteral("fan_");
        EXPECT_EQ(plan.Find(name), fan) << "an equal name held elsewhere";
        name = b->ShortName;
        EXPECT_EQ(plan.Find(name), fan);
        name.replace(0, 4, QStringLiteral("pump"));
        EXPECT_EQ(plan.Find(name), pump);
        name = a->ShortName;
    }
    EXPECT_EQ(plan.Find(QString()), nullptr);
    EXPECT_EQ(plan.Find(QStringLiteral("pum")), nullptr);
    // The first characters of the plan's own name, in place: another, shorter name.
    EXPECT_EQ(plan.Find(QString::fromRawData(a->ShortName.constData(), 3)), nullptr);
    EXPECT_EQ(plan.Find(QString::fromRawData(a->ShortName.constData(), 4)), pump);

    // Facts add to the plan they find, never to another.
    auto f = codefix::factOf(*a, QStringLiteral("F1"), {{QStringLiteral("s"), QStringLiteral("1")}});
    plan.AddFact(*f);
    f->ShortName[3] = QLatin1Char('_');
    f->ShortName[0] = QLatin1Char('f');
    f->ShortName[1] = QLatin1Char('a');
    f->ShortName[2] = QLatin1Char('n');
    plan.AddFact(*f);
    EXPECT_EQ(plan.Find(a->ShortName)->FactCount, 1);
    EXPECT_EQ(plan.Find(b->ShortName)->FactCount, 1);
}

// More templates than the remembered names have room for: names that share a place in it
// push one another out, and each is still found, by its own characters or by an equal name.
TEST(CodePlan, EveryNameOfAManyTemplatesBaseFindsItsOwnPlan)
{
    constexpr int kTemplates = 6000;
    std::vector<std::shared_ptr<TTemplate>> templates;
    TCodePlan plan;
    for (int i = 0; i < kTemplates; ++i) {
        templates.push_back(codefix::templ(QStringLiteral("T%1").arg(i), QStringLiteral("t%1").arg(i),
                                           QStringLiteral("T %1").arg(i), {{QStringLiteral("s"), QString(), QString()}}));
        plan.AddTemplate(*templates.back());
    }
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < kTemplates; ++k) {
            const int i = (k * 7919 + round * 13) % kTemplates; // no order of templates
            const TTemplatePlan* p = plan.Find(templates[static_cast<size_t>(i)]->ShortName);
            ASSERT_TRUE(p) << i;
            ASSERT_EQ(p->Source, templates[static_cast<size_t>(i)].get()) << i;
            if (k % 5 == 0)
                ASSERT_EQ(plan.Find(QStringLiteral("t%1").arg(i)), p) << "an equal name held elsewhere: " << i;
        }
    }
}

TEST(CodePlan, AllowedValuesHoldUntilAValueOutsideTheListIsUsed)
{
    struct Case {
        QString list;
        QStringList used;
        bool hold;
    };
    QString longList;
    QStringList longUsed;
    for (int i = 0; i < 40; ++i)
        longList += (i ? QStringLiteral(";v") : QStringLiteral("v")) + QString::number(i);
    for (int i = 39; i >= 0; i -= 3)
        longUsed << QStringLiteral("v") + QString::number(i);
    const Case cases[] = {
        {QStringLiteral("a;b;c"), {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("a")}, true},
        {QStringLiteral("a;b;c"), {QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b")}, false},
        {QStringLiteral("a;b;c"), {QStringLiteral("A")}, false},
        {QStringLiteral("a;;c"), {QString(), QStringLiteral("c")}, true}, // empty values are no values
        {QStringLiteral("a;b"), {QStringLiteral("a;b")}, false},
        {longList, longUsed, true},
        {longList, longUsed + QStringList{QStringLiteral("v40")}, false},
    };
    for (const Case& c : cases) {
        auto t = codefix::templ(QStringLiteral("T1"), QStringLiteral("t"), QStringLiteral("T"), {{QStringLiteral("s"), c.list}});
        TCodePlan plan;
        plan.AddTemplate(*t);
        for (const QString& v : c.used)
            plan.AddFact(*codefix::factOf(*t, QStringLiteral("F"), {{QStringLiteral("s"), v}}));
        EXPECT_EQ(plan.Find(QStringLiteral("t"))->Slots[0].AllowedValuesHold(), c.hold) << c.list.left(20).toStdString();
    }
}

TEST(CodePlan, EveryTemplateOfALargeBaseIsFoundByItsOwnCharactersAndByCopies)
{
    // Enough templates that the places of their names fill and grow the table many times.
    std::vector<std::shared_ptr<TTemplate>> templates;
    TCodePlan plan;
    for (int i = 0; i < 3000; ++i) {
        templates.push_back(codefix::templ(QStringLiteral("T%1").arg(i), QStringLiteral("t%1").arg(i), QStringLiteral("T"),
                                           {{QStringLiteral("s"), QString(), QString()}}));
        plan.AddTemplate(*templates.back());
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < templates.size(); ++i) {
            const QString& own = templates[i].get()->ShortName;
            const TTemplatePlan* p = plan.Find(own);
            ASSERT_NE(p, nullptr) << i;
            EXPECT_EQ(p, &plan.Templates()[i]);
            EXPECT_EQ(plan.Find(QString(own.constData(), own.size())), p);
            // A shorter name in the same place is another name: "t1" within "t12".
            if (own.size() == 3) {
                const size_t shorter = static_cast<size_t>(own.at(1).digitValue());
                EXPECT_EQ(plan.Find(QString::fromRawData(own.constData(), 2)), &plan.Templates()[shorter]);
            }
            EXPECT_EQ(plan.Find(own + QLatin1Char('x')), nullptr);
        }
}

TEST(CodePlan, SlotsListingTheSameValuesStillHoldEachOnTheirOwn)
{
    const QString list = QStringLiteral("normal;warning;fault");
    auto a = codefix::templ(QStringLiteral("T1"), QStringLiteral("a"), QStringLiteral("A"), {{QStringLiteral("s"), list}});
    auto b = codefix::templ(QStringLiteral("T2"), QStringLiteral("b"), QStringLiteral("B"),
                            {{QStringLiteral("s"), list}, {QStringLiteral("u"), list}});
    TCodePlan plan;
    plan.AddTemplate(*a);
    plan.AddTemplate(*b);
    plan.AddFact(*codefix::factOf(*a, QStringLiteral("F1"), {{QStringLiteral("s"), QStringLiteral("off")}}));
    plan.AddFact(*codefix::factOf(*b, QStringLiteral("F2"), {{QStringLiteral("s"), QStringLiteral("fault")}, {QStringLiteral("u"), QStringLiteral("on")}}));
    const TTemplatePlan* pa = plan.Find(QStringLiteral("a"));
    const TTemplatePlan* pb = plan.Find(QStringLiteral("b"));
    ASSERT_TRUE(pa && pb);
    EXPECT_FALSE(pa->Slots[0].AllowedValuesHold());
    EXPECT_TRUE(pb->Slots[0].AllowedValuesHold());
    EXPECT_FALSE(pb->Slots[1].AllowedValuesHold());
    for (const TSlotPlan* s : {&pa->Slots[0], &pb->Slots[0], &pb->Slots[1]})
        EXPECT_EQ(s->Allowed, QStringList({QStringLiteral("normal"), QStringLiteral("warning"), QStringLiteral("fault")}));
}

// Once a slot's plan can change no more its values are no longer looked at: whatever the order
// of the values, the kinds and the allowed values' standing are those of all of them.
TEST(CodePlan, ASlotsPlanIsThatOfAllItsValuesInAnyOrder)
{
    struct Declaration {
        QString type, list;
    };
    const Declaration declarations[] = {
        {QStringLiteral("Number"), QString()}, {QStringLiteral("String"), QString()},
        {QStringLiteral("Symbol"), QString()}, {QString(), QString()},
        {QStringLiteral("Number"), QStringLiteral("1;2;3")}, {QStringLiteral("String"), QStringLiteral("a;b")},
        {QString(), QStringLiteral("1;b")},
    };
    const QStringList values = {QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("2,5"), QString(),
                                QStringLiteral("a"), QStringLiteral("x y"), QStringLiteral("3"), QStringLiteral("-1e3")};
    for (const Declaration& d : declarations) {
        for (int order = 0; order < 24; ++order) {
            // A different sequence of values for each order: some left out, the rest turned.
            QStringList used;
            for (int k = 0; k < values.size(); ++k)
                if ((order >> (k % 3)) & 1 || k == order % values.size())
                    used << values[(k + order) % values.size()];
            auto t = fixture::templ(QStringLiteral("T1"), QStringLiteral("t"), {{QStringLiteral("s"), d.list, d.type}},
                                    QStringLiteral("T"));
            TCodePlan plan;
            plan.AddTemplate(*t);
            const TSlotPlan declared = plan.Find(QStringLiteral("t"))->Slots[0];
            int kinds = declared.Kinds;
            bool outside = false;
            for (const QString& v : used) {
                plan.AddFact(*codefix::factOf(*t, QStringLiteral("F"), {{QStringLiteral("s"), v}}));
                if (v.isEmpty())
                    continue;
                kinds |= CodeValue::ClassifyAs(v, declared.Declared);
                outside = outside || (declared.ListsValues && !declared.Allows(v));
            }
            const TSlotPlan& s = plan.Find(QStringLiteral("t"))->Slots[0];
            EXPECT_EQ(s.Kinds, kinds) << d.type.toStdString() << " " << d.list.toStdString() << " order " << order;
            EXPECT_EQ(s.AllowedValuesHold(), !outside) << d.type.toStdString() << " " << d.list.toStdString() << " order " << order;
        }
    }
}

} // namespace
