#include "visual/LoomArrows.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Object.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "visual/LoomParams.h"
#include "visual/LoomRelations.h"

#include <QLineF>
#include <cmath>
#include <numbers>

namespace {

constexpr double kHeadLength = 12.0;
constexpr double kHeadAngle = 0.322;
constexpr int kLabelRadiusExtra = 5;

// Crossing of segments p1-p2 and q1-q2; parallel segments never cross.
std::optional<QPointF> crossing(QPointF p1, QPointF p2, QPointF q1, QPointF q2)
{
    const QPointF r = p2 - p1;
    const QPointF s = q2 - q1;
    const double d = r.x() * s.y() - r.y() * s.x();
    if (d == 0.0)
        return std::nullopt;
    const QPointF qp = q1 - p1;
    const double t = (qp.x() * s.y() - qp.y() * s.x()) / d;
    const double u = (qp.x() * r.y() - qp.y() * r.x()) / d;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)
        return std::nullopt;
    return p1 + t * r;
}

QPoint wing(QPoint end, double angle)
{
    return QPoint(static_cast<int>(std::lround(end.x() + kHeadLength * std::cos(angle))),
                  static_cast<int>(std::lround(end.y() - kHeadLength * std::sin(angle))));
}

// Runs an arrow set; a position that cannot be read abandons the rest of it.
template <class Body>
int arrowSet(TLoomArrowCanvas& canvas, Body body)
{
    canvas.Clear();
    try {
        body();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

namespace Loom {

namespace ConnectorGeometry {

std::optional<QPoint> EdgeCrossing(const QRect& box, QPointF a, QPointF b)
{
    const double x = box.x();
    const double y = box.y();
    const double r = x + box.width();
    const double btm = y + box.height();
    const QLineF edges[] = {{x, y, r, y}, {x, y, x, btm}, {r, y, r, btm}, {x, btm, r, btm}};
    for (const QLineF& e : edges)
        if (auto p = crossing(a, b, e.p1(), e.p2()))
            return p->toPoint();
    return std::nullopt;
}

QPoint Centre(const QRect& box)
{
    return QPoint(box.x() + box.width() / 2, box.y() + box.height() / 2);
}

} // namespace ConnectorGeometry

void DrawConnector(const TLineList& from, const TLineList& to, const QString& key, TLoomArrowCanvas& canvas,
                   Qt::PenStyle style, int colour, int sbdX, int sbdY, const std::optional<QString>& label)
{
    using namespace ConnectorGeometry;
    const QRect a = LoomParams::Box(from, key);
    const QRect b = LoomParams::Box(to, key);
    const QPoint ca = Centre(a);
    const QPoint cb = Centre(b);
    // Overlapping boxes may leave a side without a crossing: that end stays at its centre.
    const QPoint start = EdgeCrossing(a, ca, cb).value_or(ca);
    const QPoint end = EdgeCrossing(b, ca, cb).value_or(cb);
    const QPoint shift(sbdX, sbdY);

    TLoomArrow arrow;
    arrow.Start = start + shift;
    arrow.End = end + shift;
    arrow.Style = style;
    arrow.Colour = colour;
    const double direction = std::atan2(double(start.y() - end.y()), double(end.x() - start.x()));
    arrow.Wing1 = wing(end, direction + std::numbers::pi + kHeadAngle) + shift;
    arrow.Wing2 = wing(end, direction + std::numbers::pi - kHeadAngle) + shift;

    if (label) {
        const int r = static_cast<int>(std::lround(QLineF(start, end).length() / 2.0)) + kLabelRadiusExtra;
        const QRect grown = b.adjusted(-r, -r, r, r);
        const QPoint at = EdgeCrossing(grown, ca, cb).value_or((start + end) / 2);
        arrow.HasLabel = true;
        arrow.LabelCentre = at + shift;
        arrow.LabelText = *label == QLatin1String("add") ? QStringLiteral("+") : QString();
    }
    canvas.Arrows.push_back(arrow);
}

int DrawArrowsV2(const TTemplate& T, TLoomArrowCanvas& Canvas, int sbdX, int sbdY, const TKnowledgeBase* K3)
{
    return arrowSet(Canvas, [&] {
        for (int i = 0; i < T.SlotCount(); ++i) {
            const TSlot* s = T.Slot(i);
            if (s->DataType != QLatin1String("Fuzzy") || !K3)
                continue;
            const int k = K3->IndexOfFScale(s->Value);
            if (k >= 0)
                DrawConnector(*T.DrawParams, *(*K3->FScales)[k]->DrawParams, T.ID, Canvas, Qt::DotLine,
                              LoomColours::Line, sbdX, sbdY);
        }
    });
}

int DrawArrowsV2(const TFact& F, TLoomArrowCanvas& Canvas, int sbdX, int sbdY, const TKnowledgeBase* K3)
{
    return arrowSet(Canvas, [&] {
        for (const TFVar* term : LoomRelations::FactArrowTerms(F, K3))
            DrawConnector(*F.DrawParams, *term->DrawParams, F.ID, Canvas, Qt::DotLine, LoomColours::Line, sbdX, sbdY);
    });
}

int DrawArrowsV2(const TFScale& S, TLoomArrowCanvas& Canvas, int sbdX, int sbdY)
{
    return arrowSet(Canvas, [&] {
        for (const TFVar* term : LoomRelations::ScaleTerms(S))
            DrawConnector(*term->DrawParams, *S.DrawParams, S.ID, Canvas, Qt::DotLine, LoomColours::Line, sbdX, sbdY);
    });
}

int DrawArrowsV2(const TGRule& G, TLoomArrowCanvas& Canvas, int sbdX, int sbdY)
{
    return arrowSet(Canvas, [&] {
        for (const auto& t : *G.Conditions)
            DrawConnector(*t->DrawParams, *G.DrawParams, G.ID, Canvas, Qt::SolidLine, LoomColours::Line, sbdX, sbdY);
        for (const auto& t : *G.Actions)
            DrawConnector(*G.DrawParams, *t->DrawParams, G.ID, Canvas, Qt::SolidLine, LoomColours::Line, sbdX, sbdY);
    });
}

int DrawArrowsV3(const TRule& R, TLoomArrowCanvas& Canvas, int sbdX, int sbdY)
{
    const auto conditions = LoomRelations::ConditionFacts(R, true);
    const auto actions = LoomRelations::ActionFacts(R, true);
    if (conditions.empty() || actions.empty())
        return 0;
    return arrowSet(Canvas, [&] {
        for (const TFact* f : conditions)
            DrawConnector(*f->DrawParams, *R.DrawParams, R.ID, Canvas, Qt::SolidLine, LoomColours::Line, sbdX, sbdY);
        for (const auto& a : *R.Actions)
            if (a->Fact && LoomRelations::IsComplete(*a->Fact))
                DrawConnector(*R.DrawParams, *a->Fact->DrawParams, R.ID, Canvas, Qt::SolidLine, LoomColours::Line,
                              sbdX, sbdY, a->Operator);
    });
}

} // namespace Loom
