#pragma once
// The object inspector of the Tiny Loom editor without its widget: rows of a caption, a
// value, a picture state and the object a row stands for. A node's children or an element's
// properties are listed; a collapsed row opens the rows of its object below it, one level
// deeper, and an expanded one closes them again with everything opened under them.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

namespace TinyLoom {

enum TImage { NoImage = -1, Expanded = 0, Collapsed = 1 };

struct TRow {
    QString Caption;
    QString Value;
    int Image = NoImage;
    std::shared_ptr<TObject> Object;
};

// The word a group's listed children are captioned with, by the group's position under its
// base: "template", "fact", "g-rule", "rule", "scale"; a case base (kind 1) has no rule
// groups, so its third group is that of scales. Empty past the last group.
QString KindWord(int groupIndex, int baseKind);

// The depth of a row: the blanks its caption starts with.
int Depth(const QString& caption);

class TInspector {
public:
    const std::vector<TRow>& Rows() const { return rows_; }
    void Clear() { rows_.clear(); }

    struct TChild {
        QString Caption;
        std::shared_ptr<TObject> Object;
    };
    // Rows "word (n) :" for the children of one group, numbered from 1, each collapsed.
    void ListChildren(const QString& kindWord, const std::vector<TChild>& children);
    // The rows of an element (template, fact, rule, rule template, scale, term), the list
    // emptied first, the ID row not expandable. kb: the element's base.
    void ListElement(const std::shared_ptr<TObject>& element, const TKnowledgeBase* kb);

    // A click on a row: a collapsed one is expanded, an expanded one collapsed, others stay.
    // selected: the element of the tree's selected node; kb: its base. The number of rows
    // added (positive) or removed (negative).
    int Click(int row, const TObject* selected, const TKnowledgeBase* kb);

private:
    int expand(int row, const TObject* selected, const TKnowledgeBase* kb);
    int collapse(int row);

    std::vector<TRow> rows_;
};

} // namespace TinyLoom
