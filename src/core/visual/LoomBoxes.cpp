// Template, scale, term, rule and rule-template boxes.
#include "visual/LoomBoxes.h"

#include "model/FScale.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "visual/LoomLadder.h"
#include "visual/LoomParams.h"
#include "visual/LoomText.h"

#include <cmath>

namespace {

TLoomCaption caption(int left, int top, int width, int height, const QString& text, bool bold,
                     Qt::Alignment align = Qt::AlignHCenter)
{
    return TLoomCaption{QRect(left, top, width, height), LoomText::Shown(text), bold, align};
}

QStringList shownLines(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& l : lines)
        out << LoomText::Shown(LoomText::BoxLine(l));
    return out;
}

// Line panels stacked downwards from top, one per ladder row.
void addLineCaptions(TLoomBox& box, const QStringList& lines, const TLadderFit& fit, int top, int left,
                     int width, Qt::Alignment align)
{
    for (int i = 0; i < lines.size(); ++i) {
        const int row = fit.Rows[static_cast<size_t>(i)];
        box.Captions.push_back(caption(left, top, width, row, lines.at(i), false, align));
        top += row;
    }
}

// A box of the ladder family: its element, its shown name and lines, and their fit.
struct LadderBox {
    TLoomBox Box;
    QString Name;
    QStringList Lines;
    TLadderFit Fit;
};

template <class Element>
LadderBox ladderBox(TElementKind kind, Element& e, const QStringList& raw, int lineExtra,
                    const TLoomTextMeasure& m)
{
    LadderBox out;
    out.Lines = shownLines(raw);
    out.Name = LoomText::Shown(e.Name);
    out.Fit = LoomLadder::Fit(out.Name, out.Lines, lineExtra, m);
    out.Box.Kind = kind;
    out.Box.Element = &e;
    out.Box.Params = e.DrawParams.get();
    return out;
}

TLoomBox finished(TLoomBox box, TLineList& params)
{
    LoomParams::SetSize(params, box.Size);
    return box;
}

// The rule and rule-template box: a name compartment and two small ones at the right.
TLoomBox ruleLikeBox(const QString& display, const LoomBoxes::TRuleHeader& rh, const QString& top,
                     const QString& bottom)
{
    TLoomBox box;
    const int W = rh.State + 30;
    const int H = rh.Header + 4;
    const int half = static_cast<int>(std::lround(H / 2.0));
    box.Size = QSize(W, H);
    box.Frame.Style = Qt::SolidLine;
    box.Frame.Width = 2;
    box.Frame.Rects = {{1, 1, W, H}, {W - 34, 1, W, half + 2}, {W - 34, half, W, rh.Header + 4}};
    box.Captions.push_back(caption(2, 2, rh.State - 7, rh.Header, display, true));
    box.Captions.push_back(caption(rh.State - 2, 2, 30, half - 3, top, true));
    box.Captions.push_back(caption(rh.State - 2, half + 1, 30, half - 4, bottom, true));
    return box;
}

int ruleHeaderAt(const QString& display, int state, const TLoomTextMeasure& m)
{
    const int header = m.WrappedHeight(LoomText::Shown(display), state, true) + 4;
    return header < 28 ? 30 : header;
}

int nextState(int state)
{
    return state < 140 ? 140 : state < 200 ? 200 : 250;
}

} // namespace

namespace LoomBoxes {

TLoomBox TemplateBox(TTemplate& T, const TLoomTextMeasure& m)
{
    QStringList raw;
    for (int i = 0; i < T.SlotCount(); ++i)
        raw << LoomText::TemplateSlotLine(*T.Slot(i));
    auto [box, name, lines, fit] = ladderBox(TElementKind::Template, T, raw, 0, m);
    const int W = fit.Width + 12;
    const int H = fit.Height() + 12;
    box.Size = QSize(W, H);
    box.Frame.Style = Qt::SolidLine;
    box.Frame.Width = 2;
    box.Frame.Rects = {{1, 1, W - 1, H - 1}, {5, 5, W - 5, H - 5}};
    box.Frame.Lines = {QLine(5, fit.Header + 6, W - 6, fit.Header + 6)};
    box.Captions.push_back(caption(6, 6, fit.Width - 1, fit.Header - 1, name, true));
    addLineCaptions(box, lines, fit, fit.Header + 7, 10, fit.Width - 8, Qt::AlignLeft);
    return finished(std::move(box), *T.DrawParams);
}

TLoomBox ScaleBox(TFScale& S, const TLoomTextMeasure& m)
{
    auto [box, name, lines, fit] = ladderBox(TElementKind::Scale, S, LoomText::ScaleLines(S), 0, m);
    const int W = fit.Width + 4;
    const int H = fit.Height() + 4;
    box.Size = QSize(W, H);
    box.Frame.Style = Qt::DotLine;
    box.Frame.Rects = {{1, 1, W, H}};
    box.Frame.Lines = {QLine(1, fit.Header + 3, W, fit.Header + 3)};
    box.Captions.push_back(caption(2, 2, fit.Width, fit.Header, name, true));
    addLineCaptions(box, lines, fit, fit.Header + 4, 6, fit.Width - 6, Qt::AlignHCenter);
    return finished(std::move(box), *S.DrawParams);
}

TLoomBox TermBox(TFVar& V, const TLoomTextMeasure& m)
{
    auto [box, name, lines, fit] = ladderBox(TElementKind::Term, V, {LoomText::TermPoints(V)}, 34, m);
    const int o = fit.Width;
    const int r = o + 34;
    const int W = r + 4;
    const int H = fit.Height() + 4;
    box.Size = QSize(W, H);
    box.Frame.Style = Qt::DotLine;
    box.Frame.Rects = {{1, 1, W, H}, {W - 34, 1, W, fit.Header + 4}};
    box.Frame.Lines = {QLine(1, fit.Header + 3, W - 34, fit.Header + 3)};
    box.Captions.push_back(caption(2, 2, o, fit.Header, name, true));
    box.Captions.push_back(caption(o + 5, 2, 30, fit.Header, LoomText::TermKind(V), true));
    addLineCaptions(box, lines, fit, fit.Header + 4, 6, r - 6, Qt::AlignHCenter);
    return finished(std::move(box), *V.DrawParams);
}

TRuleHeader RuleHeader(const QString& name, const TLoomTextMeasure& m)
{
    const QString display = LoomText::RuleDisplayName(name);
    TRuleHeader rh;
    rh.State = 140;
    const auto n = name.size();
    if (n > 15 && rh.State != 250)
        rh.State = n <= 25 && rh.State <= 140 ? 140 : n <= 33 && rh.State <= 200 ? 200 : 250;
    for (;;) {
        rh.Header = ruleHeaderAt(display, rh.State, m);
        if (rh.Header >= 43 && rh.State < 250) {
            rh.State = nextState(rh.State);
            continue;
        }
        return rh;
    }
}

TRuleHeader GRuleHeader(const QString& name, const TLoomTextMeasure& m)
{
    const QString display = LoomText::RuleDisplayName(name);
    TRuleHeader rh;
    rh.State = 70;
    const auto wanted = display.size() * 7 + 10;
    for (;;) {
        if (wanted > rh.State && rh.State < 200)
            rh.State = nextState(rh.State);
        rh.Header = ruleHeaderAt(display, rh.State, m);
        if (rh.Header >= 43 && rh.State < 250) {
            rh.State = nextState(rh.State);
            continue;
        }
        return rh;
    }
}

TLoomBox RuleBox(TRule& R, const TLoomTextMeasure& m)
{
    const TRuleHeader rh = RuleHeader(R.Name, m);
    TLoomBox box = ruleLikeBox(LoomText::RuleDisplayName(R.Name), rh,
                               R.CF.isEmpty() ? QStringLiteral("-") : R.CF, R.Salience);
    box.Kind = TElementKind::Rule;
    box.Element = &R;
    box.Params = R.DrawParams.get();
    return finished(std::move(box), *R.DrawParams);
}

TLoomBox GRuleBox(TGRule& G, const TLoomTextMeasure& m)
{
    const TRuleHeader rh = GRuleHeader(G.Name, m);
    TLoomBox box = ruleLikeBox(LoomText::RuleDisplayName(G.Name), rh, QStringLiteral("-"), QStringLiteral("-"));
    box.Kind = TElementKind::GRule;
    box.Element = &G;
    box.Params = G.DrawParams.get();
    return finished(std::move(box), *G.DrawParams);
}

} // namespace LoomBoxes
