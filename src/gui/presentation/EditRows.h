#pragma once
// Edit rows of the element editors: a row per slot of a template (name, type, value,
// description, delete picture), reading the slots back from the rows, and a row per term
// of a scale (name, points table, chart, number of points).
#include "model/ModelFwd.h"

#include <functional>

class QWidget;

namespace EditRows {
// What the delete picture of a slot row does; without one the row is removed.
using OnDelete = std::function<void(QWidget* row)>;
inline constexpr int SlotRowWidth = 500;
// 22, raised for long names and values: 22 x (floor(round(6.8 n) / 130) + 1).
int SlotRowHeight(const TSlot& S);
} // namespace EditRows

// A slot row at (top, left) of the container. 0, or -1 when it could not be made.
int ShowEditPanel(const TSlot& S, QWidget* WC, int top, int left, EditRows::OnDelete onDelete = {});
// Empties the container and adds one row per slot of the template, each below the previous.
int ShowEditPanelsForSlots(const TTemplate& T, QWidget* WC, EditRows::OnDelete onDelete = {});
// The template's slots become what the rows of the container say, in row order.
int RefreshFromSlotPanels(TTemplate& T, QWidget* tmWC);
// Empties the container and adds one row per term of the scale; with ef = 1 the rows show
// the scale's initials and the number of points can be edited.
int ShowEditPanelsForScale(const TFScale& S, QWidget* tmWC, int ef);
