#pragma once
// One term of a scale as the scale editor shows it: its name, a table of its points (value
// over membership), a line chart of them and the number of points.
#include "model/ModelFwd.h"

#include <QPointF>
#include <QString>
#include <vector>

class QWidget;

namespace TermRows {

// Tall enough for the 45-high points table and the 50-high chart.
inline constexpr int RowHeight = 52;
inline constexpr int NameLeft = 40;
inline constexpr int NameWidth = 110;
inline constexpr int TableLeft = 160;
inline constexpr int TableHeight = 45;
inline constexpr int HeaderWidth = 50;
inline constexpr int PointWidth = 40;
inline constexpr int ChartWidth = 200;
inline constexpr int ChartHeight = 50;

// The points of a term (name part = value, value part = membership); lines that are no
// numbers are left out.
std::vector<QPointF> Points(const TFVar& V);

// Lays the term's controls into a row; with ef = 1 the scale's initials and "-" at the left,
// and the number of points enabled.
void Fill(const TFVar& V, QWidget* row, const QString& scaleName, int ef);

} // namespace TermRows
