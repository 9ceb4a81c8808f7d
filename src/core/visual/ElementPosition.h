#pragma once
// Which part of a rule or rule-template diagram lies under a point (the "Detail" command):
// the condition or action (or component template) whose box contains it, else the rule (or
// rule template) itself; null when a box position cannot be read.
//
// Boxes are read from the parts' drawing parameters as the diagram of the element placed them:
// "x" and "y" keyed by the element's ID (its drawing key), "w" and "h" unkeyed. The point is in
// the coordinates of the drawing surface.
#include "model/ModelFwd.h"

TObject* GetElementByPosition(TRule& R, int X, int Y);
TObject* GetElementByPosition(TGRule& G, int X, int Y);
