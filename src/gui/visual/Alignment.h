#pragma once
// Controls laid out by coordinates may also stick to a side of their owner, as the views'
// panels do: a top panel keeps its top and height and takes the owner's full width.
#include <QWidget>

enum class TAlign { None, Top, Bottom, Left, Right, Client };

// Places w by its alignment within its parent now and whenever the parent is resized.
void ApplyAlignment(QWidget* w, TAlign align);
