#pragma once
// The decision tables of a base as a layout of cells: one table per rule template, a column
// for every slot of its condition and action templates, one line per rule (horizontal) or
// one column per rule (vertical). The window only paints what this computes.
#include "model/ModelFwd.h"

#include <QString>
#include <functional>
#include <vector>

namespace DecisionTables {

enum class TOrientation { Horizontal = 0, Vertical = 1 };

// Colours as the program writes them (blue in the high byte).
inline constexpr int Cream = 15793151;
inline constexpr int HeaderGrey = 10551038;
inline constexpr int ConditionColour = 12639424;
inline constexpr int ActionColour = 14278141;

inline constexpr int NarrowColumn = 70;
inline constexpr int WideColumn = 140;

struct TCell {
    QString Text;
    int X = 0, Y = 0, W = 0, H = 0; // on the drawing surface
    int Colour = Cream;
    bool Bold = false;
    // A value cell: rule index × 100000 + component position × 100 + slot position, with
    // 10000 added for actions; -1 for header cells.
    qint64 Tag = -1;
};

struct TTable {
    int GRuleIndex = -1; // -1: the rules that match no rule template
    QString Title;
    int X = 0, Y = 0, W = 0, H = 0;
    std::vector<int> Rules; // rule indexes in the order shown
    std::vector<int> ColumnWidths; // slot columns (horizontal) or rule columns (vertical)
    std::vector<TCell> Cells;
};

struct TLayout {
    std::vector<TTable> Tables;
    int Width = 0, Height = 0; // the extent the surface scrolls over
};

// A slot-name header cell is wide when its name needs 71 pixels or more at 7 a character.
int HeaderColumnWidth(const QString& slotName);
// Lines of 20 pixels a text needs in a cell width wide at pixelsPerChar a character (at
// least one).
int LinesFor(const QString& text, int width, double pixelsPerChar);

// The rule order of the tables: rules grouped by rule template, both compared as decimal
// text (rule template 10 before 2, rule 12 before 3), rules of no rule template last.
std::vector<std::pair<int, int>> SortedLines(const TKnowledgeBase& kb);

// progress (optional) is called with the percentage done after each rule.
TLayout ShowRulesAsTable(const TKnowledgeBase& kb, TOrientation o, int minWidth = 0, int minHeight = 0,
                         const std::function<void(int)>& progress = {});

// The layout as text, one line per table and per cell, for orvx-cli and for tests.
QString LayoutText(const TLayout& l);

} // namespace DecisionTables
