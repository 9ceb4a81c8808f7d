#pragma once
// Arrows of the Loom diagrams. Every position is read from the elements' drawing
// parameters under the diagram's key, so arrows follow boxes that were dragged.
#include "visual/LoomDiagram.h"

#include <optional>

namespace Loom {

// One arrow from the "from" box to the "to" box, from edge to edge, with its head and an
// optional label circle ("+" for "add"). Throws EConvertError on a missing or non-numeric
// position or size.
void DrawConnector(const TLineList& from, const TLineList& to, const QString& key, TLoomArrowCanvas& canvas,
                   Qt::PenStyle style, int colour, int sbdX, int sbdY,
                   const std::optional<QString>& label = std::nullopt);

// The arrow sets. Each clears the canvas first (the rule's only when it has arrows to
// draw); 0 when drawn, -1 when a position could not be read (the rest is abandoned).
int DrawArrowsV2(const TTemplate& T, TLoomArrowCanvas& Canvas, int sbdX, int sbdY, const TKnowledgeBase* K3);
int DrawArrowsV2(const TFact& F, TLoomArrowCanvas& Canvas, int sbdX, int sbdY, const TKnowledgeBase* K3);
int DrawArrowsV2(const TFScale& S, TLoomArrowCanvas& Canvas, int sbdX, int sbdY);
int DrawArrowsV2(const TGRule& G, TLoomArrowCanvas& Canvas, int sbdX, int sbdY);
int DrawArrowsV3(const TRule& R, TLoomArrowCanvas& Canvas, int sbdX, int sbdY);

// Geometry of the connector, exposed for its tests.
namespace ConnectorGeometry {
// Where the segment a-b crosses an edge of the box (top, left, right, bottom: the first
// crossing wins), rounded to whole pixels.
std::optional<QPoint> EdgeCrossing(const QRect& box, QPointF a, QPointF b);
QPoint Centre(const QRect& box);
} // namespace ConnectorGeometry

} // namespace Loom
