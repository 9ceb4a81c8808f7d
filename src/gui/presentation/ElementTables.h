#pragma once
// Read-only tables of elements laid into a container from a top position; each returns the
// next free top below what it made.
#include "model/ModelFwd.h"

class QWidget;

// The slot table of a fact: with F = 1 first a header row "Name:", then one row per slot
// with a value (name cell, value cell in bold green). The container's tag becomes the number
// of slot rows shown.
int ShowAsTable(const TFact& Fct, QWidget* WC, int T, int F);
// Domain, terms, units and function type of a scale, from T + 50.
int ShowAsTable(const TFScale& S, QWidget* WC, int T);
// The points of a term, at T + 50.
int ShowAsTable(const TFVar& V, QWidget* WC, int T);
// The template editor's overview: the container is emptied; with F = 1 a header row, then one
// row per slot (name, type, value, description).
int ShowAsTable(const TTemplate& Tm, QWidget* WC, int T, int F);
