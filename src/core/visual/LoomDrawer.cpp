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

void TLoomDrawer::claim(TLoomElementKind kind, TObject* element, const QString& doi)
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

int TLoomDrawer::DrawV2(TTemplate& T, int ss, const QString& doi)
{
    return guarded(*T.DrawParams, [&] {
        claim(TLoomElementKind::Template, &T, doi);
        LoomParams::SetMissingPosition(*T.DrawParams, doi, kMargin, kMargin);
        const int index = place(*T.DrawParams, doi, [&] { return LoomBoxes::TemplateBox(T, measure_); });
        if (ss != 1)
            return index;
        const QRect own = WC_.Boxes[static_cast<size_t>(index)].Rect();
        int x = kMargin;
        const int y = own.bottom() + 1 + kRowGap;
        int drawn = 0;
        for (TFScale* S : LoomRelations::TemplateScales(T, K_)) {
            LoomParams::SetMissingPosition(*S->DrawParams, doi, x, y);
            if (DrawV2(*S, 0, doi) >= 0)
                ++drawn;
            x += readW(*S->DrawParams) + 10;
        }
        if (drawn > 0)
            Loom::DrawArrowsV2(T, WC_.Canvas, 0, 0, K_);
        return index;
    });
}

int TLoomDrawer::DrawV2(TFScale& S, int ts, const QString& doi)
{
    return guarded(*S.DrawParams, [&] {
        claim(TLoomElementKind::Scale, &S, doi);
        LoomParams::SetMissingPosition(*S.DrawParams, doi, kMargin, kMargin);
        const int index = place(*S.DrawParams, doi, [&] { return LoomBoxes::ScaleBox(S, measure_); });
        if (ts != 1)
            return index;
        const QRect own = WC_.Boxes[static_cast<size_t>(index)].Rect();
        int x = kMargin;
        const int y = own.bottom() + 1 + kRowGap;
        for (TFVar* V : LoomRelations::ScaleTerms(S)) {
            LoomParams::SetMissingPosition(*V->DrawParams, doi, x, y);
            DrawV2(*V, doi);
            x = LoomParams::Read(*V->DrawParams, QLatin1Char('x') + doi) + readW(*V->DrawParams) + 5;
        }
        Loom::DrawArrowsV2(S, WC_.Canvas, 0, 0);
        return index;
    });
}

int TLoomDrawer::DrawV2(TFVar& V, const QString& doi)
{
    return guarded(*V.DrawParams, [&] {
        claim(TLoomElementKind::Term, &V, doi);
        LoomParams::SetMissingPosition(*V.DrawParams, doi, kMargin, kMargin);
        return place(*V.DrawParams, doi, [&] { return LoomBoxes::TermBox(V, measure_); });
    });
}

int TLoomDrawer::DrawV2(TFact& F, int K, int ts, const QString& doi)
{
    return guarded(*F.DrawParams, [&] {
        claim(TLoomElementKind::Fact, &F, doi);
        LoomParams::SetMissingPosition(*F.DrawParams, doi, kMargin, kMargin);
        const int index = place(*F.DrawParams, doi, [&] { return LoomBoxes::FactBox(F, K); });
        if (ts != 1)
            return index;
        const QRect own = WC_.Boxes[static_cast<size_t>(index)].Rect();
        int x = kMargin;
        const int y = own.bottom() + 1 + kRowGap;
        int drawn = 0;
        for (TFVar* V : LoomRelations::FactTerms(F, K_)) {
            LoomParams::SetMissingPosition(*V->DrawParams, doi, x, y);
            if (DrawV2(*V, doi) >= 0)
                ++drawn;
            x += readW(*V->DrawParams) + 10;
        }
        if (drawn > 0)
            Loom::DrawArrowsV2(F, WC_.Canvas, 0, 0, K_);
        return index;
    });
}

void TLoomDrawer::DrawV2(TRule& R, const QString& doi)
{
    WC_.Clear();
    claim(TLoomElementKind::Rule, &R, doi);
    R.DrawnObjects->Clear();
    guarded(*R.DrawParams, [&] {
        int x = kMargin;
        int tallest = 0;
        for (TFact* f : LoomRelations::ConditionFacts(R, true)) {
            LoomParams::SetMissingPosition(*f->DrawParams, doi, x, kMargin);
            DrawV2(*f, 1, 0, doi);
            x += readW(*f->DrawParams) + 5;
            tallest = std::max(tallest, readH(*f->DrawParams));
        }
        const int rowBottom = kMargin + tallest;
        const bool isNew = LoomParams::SetMissingPosition(*R.DrawParams, doi, kMargin, rowBottom + kRowGap);
        const int index = place(*R.DrawParams, doi, [&] { return LoomBoxes::RuleBox(R, measure_); });
        x = kMargin;
        const int y = WC_.Boxes[static_cast<size_t>(index)].Pos.y() + readH(*R.DrawParams) + kRowGap;
        for (TFact* f : LoomRelations::ActionFacts(R, true)) {
            LoomParams::SetMissingPosition(*f->DrawParams, doi, x, y);
            DrawV2(*f, 2, 0, doi);
            x = LoomParams::Read(*f->DrawParams, QLatin1Char('x') + doi) + readW(*f->DrawParams) + 5;
        }
        if (isNew)
            Loom::OrderV3(R, &WC_, 1);
        Loom::DrawArrowsV3(R, WC_.Canvas, 0, 0);
        return 0;
    });
}

void TLoomDrawer::DrawV2(TGRule& G, const QString& doi)
{
    constexpr int gap = 40;
    WC_.Clear();
    claim(TLoomElementKind::GRule, &G, doi);
    G.DrawnObjects->Clear();
    guarded(*G.DrawParams, [&] {
        int x = kMargin;
        int tallest = 0;
        for (const auto& T : *G.Conditions) {
            LoomParams::SetMissingPosition(*T->DrawParams, doi, x, kMargin);
            DrawV2(*T, 0, doi);
            x += readW(*T->DrawParams) + 5;
            tallest = std::max(tallest, readH(*T->DrawParams));
        }
        const int rowBottom = kMargin + tallest;
        const bool isNew = LoomParams::SetMissingPosition(*G.DrawParams, doi, kMargin, rowBottom + gap);
        const int index = place(*G.DrawParams, doi, [&] { return LoomBoxes::GRuleBox(G, measure_); });
        x = kMargin;
        const int y = WC_.Boxes[static_cast<size_t>(index)].Pos.y() + readH(*G.DrawParams) + gap;
        for (const auto& T : *G.Actions) {
            LoomParams::SetMissingPosition(*T->DrawParams, doi, x, y);
            DrawV2(*T, 0, doi);
            x = LoomParams::Read(*T->DrawParams, QLatin1Char('x') + doi) + readW(*T->DrawParams) + 5;
        }
        if (isNew)
            Loom::OrderV2(G, &WC_, 1);
        Loom::DrawArrowsV2(G, WC_.Canvas, 0, 0);
        return 0;
    });
}

int TLoomDrawer::DrawSelected(TObject* element)
{
    WC_.Clear();
    if (auto* T = dynamic_cast<TTemplate*>(element))
        return DrawV2(*T, 1, T->ID) < 0 ? -1 : 0;
    if (auto* S = dynamic_cast<TFScale*>(element))
        return DrawV2(*S, 1, S->ID) < 0 ? -1 : 0;
    if (auto* V = dynamic_cast<TFVar*>(element))
        return DrawV2(*V, V->ID) < 0 ? -1 : 0;
    if (auto* F = dynamic_cast<TFact*>(element))
        return DrawV2(*F, 2, 1, F->ID) < 0 ? -1 : 0;
    if (auto* R = dynamic_cast<TRule*>(element)) {
        DrawV2(*R, R->ID);
        return 0;
    }
    if (auto* G = dynamic_cast<TGRule*>(element)) {
        DrawV2(*G, G->ID);
        return 0;
    }
    return -2;
}

int TLoomDrawer::RedrawArrows()
{
    switch (WC_.OwnerKind) {
    case TLoomElementKind::Template:
        return Loom::DrawArrowsV2(*static_cast<TTemplate*>(WC_.Owner), WC_.Canvas, 0, 0, K_);
    case TLoomElementKind::Scale:
        return Loom::DrawArrowsV2(*static_cast<TFScale*>(WC_.Owner), WC_.Canvas, 0, 0);
    case TLoomElementKind::Fact:
        return Loom::DrawArrowsV2(*static_cast<TFact*>(WC_.Owner), WC_.Canvas, 0, 0, K_);
    case TLoomElementKind::Rule:
        return Loom::DrawArrowsV3(*static_cast<TRule*>(WC_.Owner), WC_.Canvas, 0, 0);
    case TLoomElementKind::GRule:
        return Loom::DrawArrowsV2(*static_cast<TGRule*>(WC_.Owner), WC_.Canvas, 0, 0);
    case TLoomElementKind::Term:
        return 0;
    }
    return 0;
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
    case TLoomElementKind::Template:
        return Loom::OrderV2(*static_cast<TTemplate*>(WC_.Owner), K_);
    case TLoomElementKind::Scale:
        return Loom::OrderV2(*static_cast<TFScale*>(WC_.Owner));
    case TLoomElementKind::Fact:
        return Loom::OrderV2(*static_cast<TFact*>(WC_.Owner), K_);
    case TLoomElementKind::Rule:
        return Loom::OrderV3(*static_cast<TRule*>(WC_.Owner), &WC_, 0);
    case TLoomElementKind::GRule:
        return Loom::OrderV2(*static_cast<TGRule*>(WC_.Owner), &WC_, 0);
    case TLoomElementKind::Term:
        return 0;
    }
    return 0;
}
