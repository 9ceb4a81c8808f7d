#include "visual/LoomLayout.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "visual/LoomParams.h"
#include "visual/LoomRelations.h"

#include <algorithm>
#include <cmath>

namespace {

struct Item {
    TLineList* Params;
    QRect Box;
};

int half(int v)
{
    return static_cast<int>(std::lround(v / 2.0));
}

std::vector<Item> readAll(const std::vector<TLineList*>& params, const QString& key)
{
    std::vector<Item> out;
    out.reserve(params.size());
    for (TLineList* p : params)
        out.push_back(Item{p, LoomParams::Box(*p, key)});
    return out;
}

int halfRow(const std::vector<Item>& row)
{
    return half(row.back().Box.x() + row.back().Box.width() - row.front().Box.x());
}

// Places the row from x on, 5 apart.
void packRow(std::vector<Item>& row, int x)
{
    for (Item& i : row) {
        i.Box.moveLeft(x);
        x += i.Box.width() + 5;
    }
}

void write(const std::vector<Item>& items, const QString& key)
{
    for (const Item& i : items)
        LoomParams::SetPosition(*i.Params, key, i.Box.topLeft());
}

void moveBoxes(TLoomDiagram* WC, const std::vector<Item>& items)
{
    if (!WC)
        return;
    for (TLoomBox& b : WC->Boxes)
        for (const Item& i : items)
            if (b.Params == i.Params)
                b.Pos = i.Box.topLeft();
}

template <class T>
std::vector<TLineList*> paramsOf(const std::vector<T*>& elements)
{
    std::vector<TLineList*> out;
    out.reserve(elements.size());
    for (T* e : elements)
        out.push_back(e->DrawParams.get());
    return out;
}

template <class List>
std::vector<TLineList*> paramsOfList(const List& list)
{
    std::vector<TLineList*> out;
    for (const auto& e : list)
        out.push_back(e->DrawParams.get());
    return out;
}

int orderRows(TLineList& centre, const QString& key, const std::vector<TLineList*>& conditions,
              const std::vector<TLineList*>& actions, TLoomDiagram* WC, int m)
{
    if (conditions.empty() || actions.empty())
        return 0;
    try {
        std::vector<Item> cond = readAll(conditions, key);
        std::vector<Item> act = readAll(actions, key);
        std::vector<Item> rule = readAll({&centre}, key);
        int hc = 0;
        for (const Item& i : cond)
            hc = std::max(hc, i.Box.height());
        for (Item& i : cond)
            i.Box.moveTop(hc - i.Box.height() + 5);
        rule[0].Box.moveTop(hc + 40);
        for (Item& i : act)
            i.Box.moveTop(hc + 75 + rule[0].Box.height());

        const int hCond = halfRow(cond);
        const int hRule = half(rule[0].Box.width());
        const int hAct = halfRow(act);
        const int M = std::max({hCond, hRule, hAct, 0});
        packRow(cond, M - hCond + 5);
        rule[0].Box.moveLeft(M - hRule + 5);
        packRow(act, M - hAct + 5);

        std::vector<Item> all = cond;
        all.insert(all.end(), rule.begin(), rule.end());
        all.insert(all.end(), act.begin(), act.end());
        write(all, key);
        if (m == 1)
            moveBoxes(WC, all);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int orderElement(TLineList& element, const QString& key, const std::vector<TLineList*>& related)
{
    if (related.empty())
        return 0;
    try {
        std::vector<Item> row = readAll(related, key);
        std::vector<Item> own = readAll({&element}, key);
        own[0].Box.moveTop(5);
        for (Item& i : row)
            i.Box.moveTop(own[0].Box.height() + 35);
        const int hRow = halfRow(row);
        const int hOwn = half(own[0].Box.width());
        const int M = std::max(hRow, hOwn);
        packRow(row, M - hRow + 5);
        own[0].Box.moveLeft(M - hOwn + 5);
        write(own, key);
        write(row, key);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

namespace Loom {

int OrderV2(TRule& R, TLoomDiagram* WC, int m)
{
    return orderRows(*R.DrawParams, R.ID, paramsOf(LoomRelations::ConditionFacts(R, false)),
                     paramsOf(LoomRelations::ActionFacts(R, false)), WC, m);
}

int OrderV3(TRule& R, TLoomDiagram* WC, int m)
{
    return orderRows(*R.DrawParams, R.ID, paramsOf(LoomRelations::ConditionFacts(R, true)),
                     paramsOf(LoomRelations::ActionFacts(R, true)), WC, m);
}

int OrderV2(TGRule& G, TLoomDiagram* WC, int m)
{
    return orderRows(*G.DrawParams, G.ID, paramsOfList(*G.Conditions), paramsOfList(*G.Actions), WC, m);
}

int OrderV2(TTemplate& T, const TKnowledgeBase* K4)
{
    return orderElement(*T.DrawParams, T.ID, paramsOf(LoomRelations::TemplateScales(T, K4)));
}

int OrderV2(TFact& F, const TKnowledgeBase* K4)
{
    return orderElement(*F.DrawParams, F.ID, paramsOf(LoomRelations::FactTerms(F, K4)));
}

int OrderV2(TFScale& S)
{
    return orderElement(*S.DrawParams, S.ID, paramsOf(LoomRelations::ScaleTerms(S)));
}

} // namespace Loom
