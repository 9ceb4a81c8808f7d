#include "visual/LoomDrawer.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "visual/LoomArrows.h"
#include "visual/LoomBoxes.h"
#include "visual/LoomLayout.h"
#include "visual/LoomParams.h"
#include "visual/LoomRelations.h"

#include <algorithm>

namespace {

constexpr int kMargin = 15;
constexpr int kRowGap = 35;

int readW(const TLineList& p)
{
    return LoomParams::Read(p, QStringLiteral("w"));
}

int readH(const TLineList& p)
{
    return LoomParams::Read(p, QStringLiteral("h"));
}

// Where the next box of a related row goes: 10 after the previous one's width from x...
int afterPrevious(int x, const TLineList& previous)
{
    return x + readW(previous) + 10;
}

// ... or 5 after the previous box's right edge where it stands.
int afterOwnPlace(const TLineList& previous, const QString& doi)
{
    return LoomParams::Read(previous, QLatin1Char('x') + doi) + readW(previous) + 5;
}

// A failure anywhere in an element's drawing abandons the rest of it.
template <class Body>
int guarded(TLineList& params, Body body)
{
    LoomParams::TDedupOnExit dedup(params);
    try {
        return body();
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

TLoomDrawer::TLoomDrawer(TLoomDiagram& WC, const TLoomTextMeasure& measure, const TKnowledgeBase* K)
    : WC_(WC)
    , measure_(measure)
    , K_(K)
{
}

void TLoomDrawer::claim(TElementKind kind, TObject* element, const QString& doi)
{
    if (WC_.Owner)
        return;
    WC_.Owner = element;
    WC_.OwnerKind = kind;
    WC_.Key = doi;
}

template <class Build>
int TLoomDrawer::place(TLineList& params, const QString& doi, Build build)
{
    // The position is read before the box is measured: a broken one leaves the size alone.
    const QPoint pos = LoomParams::Position(params, doi);
    TLoomBox box = build();
    box.Pos = pos;
    WC_.Boxes.push_back(std::move(box));
    return static_cast<int>(WC_.Boxes.size()) - 1;
}

template <class Item, class Draw, class Next>
int TLoomDrawer::drawRow(int below, const std::vector<Item*>& items, const QString& doi, Draw draw, Next next)
{
    const QRect own = WC_.Boxes[static_cast<size_t>(below)].Rect();
    int x = kMargin;
    const int y = own.bottom() + 1 + kRowGap;
    int drawn = 0;
    for (Item* item : items) {
        LoomParams::SetMissingPosition(*item->DrawParams, doi, x, y);
        if (draw(*item) >= 0)
            ++drawn;
        x = next(x, *item->DrawParams);
    }
    return drawn;
}

template <class Element, class Build, class Related>
int TLoomDrawer::drawBox(TElementKind kind, Element& e, const QString& doi, Build build, Related related)
{
    return guarded(*e.DrawParams, [&] {
        claim(kind, &e, doi);
        LoomParams::SetMissingPosition(*e.DrawParams, doi, kMargin, kMargin);
        const int index = place(*e.DrawParams, doi, build);
        related(index);
        return index;
    });
}

int TLoomDrawer::DrawV2(TTemplate& T, int ss, const QString& doi)
{
    return drawBox(TElementKind::Template, T, doi, [&] { return LoomBoxes::TemplateBox(T, measure_); },
                   [&](int index) {
                       if (ss != 1)
                           return;
                       const auto scales = LoomRelations::TemplateScales(T, K_);
                       if (drawRow(index, scales, doi, [&](TFScale& S) { return DrawV2(S, 0, doi); }, afterPrevious) > 0)
                           Loom::DrawArrowsV2(T, WC_.Canvas, 0, 0, K_);
                   });
}

int TLoomDrawer::DrawV2(TFScale& S, int ts, const QString& doi)
{
    return drawBox(TElementKind::Scale, S, doi, [&] { return LoomBoxes::ScaleBox(S, measure_); },
                   [&](int index) {
                       if (ts != 1)
                           return;
                       drawRow(index, LoomRelations::ScaleTerms(S), doi, [&](TFVar& V) { return DrawV2(V, doi); },
                               [&](int, const TLineList& p) { return afterOwnPlace(p, doi); });
                       Loom::DrawArrowsV2(S, WC_.Canvas, 0, 0);
                   });
}

int TLoomDrawer::DrawV2(TFVar& V, const QString& doi)
{
    return drawBox(TElementKind::Term, V, doi, [&] { return LoomBoxes::TermBox(V, measure_); }, [](int) {});
}

int TLoomDrawer::DrawV2(TFact& F, int K, int ts, const QString& doi)
{
    return drawBox(TElementKind::Fact, F, doi, [&] { return LoomBoxes::FactBox(F, K); },
                   [&](int index) {
                       if (ts != 1)
                           return;
                       const auto terms = LoomRelations::FactTerms(F, K_);
                       if (drawRow(index, terms, doi, [&](TFVar& V) { return DrawV2(V, doi); }, afterPrevious) > 0)
                           Loom::DrawArrowsV2(F, WC_.Canvas, 0, 0, K_);
                   });
}

void TLoomDrawer::drawRuleDiagram(TLineList& own, const QString& doi, int gap, const std::vector<TRowItem>& conditions,
                                  const std::vector<TRowItem>& actions, const std::function<TLoomBox()>& box,
                                  const std::function<void()>& layout, const std::function<void()>& arrows)
{
    guarded(own, [&] {
        int x = kMargin;
        int tallest = 0;
        for (const TRowItem& item : conditions) {
            LoomParams::SetMissingPosition(*item.Params, doi, x, kMargin);
            item.Draw();
            x += readW(*item.Params) + 5;
            tallest = std::max(tallest, readH(*item.Params));
        }
        const int rowBottom = kMargin + tallest;
        const bool isNew = LoomParams::SetMissingPosition(own, doi, kMargin, rowBottom + gap);
        const int index = place(own, doi, box);
        x = kMargin;
        const int y = WC_.Boxes[static_cast<size_t>(index)].Pos.y() + readH(own) + gap;
        for (const TRowItem& item : actions) {
            LoomParams::SetMissingPosition(*item.Params, doi, x, y);
            item.Draw();
            x = afterOwnPlace(*item.Params, doi);
        }
        if (isNew)
            layout();
        arrows();
        return 0;
    });
}

void TLoomDrawer::DrawV2(TRule& R, const QString& doi)
{
    WC_.Clear();
    claim(TElementKind::Rule, &R, doi);
    const auto row = [&](const std::vector<TFact*>& facts, int K) {
        std::vector<TRowItem> items;
        for (TFact* f : facts)
            items.push_back({f->DrawParams.get(), [this, f, K, &doi] { return DrawV2(*f, K, 0, doi); }});
        return items;
    };
    drawRuleDiagram(*R.DrawParams, doi, kRowGap, row(LoomRelations::ConditionFacts(R, true), 1),
                    row(LoomRelations::ActionFacts(R, true), 2), [&] { return LoomBoxes::RuleBox(R, measure_); },
                    [&] { Loom::OrderV3(R, &WC_, 1); }, [&] { Loom::DrawArrowsV3(R, WC_.Canvas, 0, 0); });
}

void TLoomDrawer::DrawV2(TGRule& G, const QString& doi)
{
    WC_.Clear();
    claim(TElementKind::GRule, &G, doi);
    const auto row = [&](const TList<TTemplate>& templates) {
        std::vector<TRowItem> items;
        for (const auto& t : templates)
            items.push_back({t->DrawParams.get(), [this, T = t.get(), &doi] { return DrawV2(*T, 0, doi); }});
        return items;
    };
    drawRuleDiagram(*G.DrawParams, doi, 40, row(*G.Conditions), row(*G.Actions),
                    [&] { return LoomBoxes::GRuleBox(G, measure_); }, [&] { Loom::OrderV2(G, &WC_, 1); },
                    [&] { Loom::DrawArrowsV2(G, WC_.Canvas, 0, 0); });
}

int TLoomDrawer::DrawSelected(TObject* element)
{
    WC_.Clear();
    if (auto* T = As<TTemplate>(element))
        return DrawV2(*T, 1, T->ID) < 0 ? -1 : 0;
    if (auto* S = As<TFScale>(element))
        return DrawV2(*S, 1, S->ID) < 0 ? -1 : 0;
    if (auto* V = As<TFVar>(element))
        return DrawV2(*V, V->ID) < 0 ? -1 : 0;
    if (auto* F = As<TFact>(element))
        return DrawV2(*F, 2, 1, F->ID) < 0 ? -1 : 0;
    if (auto* R = As<TRule>(element)) {
        DrawV2(*R, R->ID);
        return 0;
    }
    if (auto* G = As<TGRule>(element)) {
        DrawV2(*G, G->ID);
        return 0;
    }
    return -2;
}

int TLoomDrawer::RedrawArrows()
{
    switch (WC_.OwnerKind) {
    case TElementKind::Template:
        return Loom::DrawArrowsV2(*static_cast<TTemplate*>(WC_.Owner), WC_.Canvas, 0, 0, K_);
    case TElementKind::Scale:
        return Loom::DrawArrowsV2(*static_cast<TFScale*>(WC_.Owner), WC_.Canvas, 0, 0);
    case TElementKind::Fact:
        return Loom::DrawArrowsV2(*static_cast<TFact*>(WC_.Owner), WC_.Canvas, 0, 0, K_);
    case TElementKind::Rule:
        return Loom::DrawArrowsV3(*static_cast<TRule*>(WC_.Owner), WC_.Canvas, 0, 0);
    case TElementKind::GRule:
        return Loom::DrawArrowsV2(*static_cast<TGRule*>(WC_.Owner), WC_.Canvas, 0, 0);
    default:
        return 0;
    }
}

int TLoomDrawer::MoveBox(int i, QPoint topLeft)
{
    if (i < 0 || i >= static_cast<int>(WC_.Boxes.size()) || !WC_.Owner)
        return -1;
    TLoomBox& box = WC_.Boxes[static_cast<size_t>(i)];
    box.Pos = topLeft;
    LoomParams::SetPosition(*box.Params, WC_.Key, topLeft);
    return RedrawArrows();
}

int TLoomDrawer::OrderSelected()
{
    if (!WC_.Owner)
        return -2;
    switch (WC_.OwnerKind) {
    case TElementKind::Template:
        return Loom::OrderV2(*static_cast<TTemplate*>(WC_.Owner), K_);
    case TElementKind::Scale:
        return Loom::OrderV2(*static_cast<TFScale*>(WC_.Owner));
    case TElementKind::Fact:
        return Loom::OrderV2(*static_cast<TFact*>(WC_.Owner), K_);
    case TElementKind::Rule:
        return Loom::OrderV3(*static_cast<TRule*>(WC_.Owner), &WC_, 0);
    case TElementKind::GRule:
        return Loom::OrderV2(*static_cast<TGRule*>(WC_.Owner), &WC_, 0);
    default:
        return 0;
    }
}
