#pragma once
// What a check tree of elements says, independent of the widget that shows it: the export
// and import dialogs and the expert-system builder tick nodes; the bulk copy reads the ticks
// and says what it left out.
#include "model/ElementKind.h"
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

struct TCheckNode {
    QString Caption;
    bool Checked = false;
    std::shared_ptr<TObject> Object; // the element, package or base the node stands for; may be null
    std::vector<TCheckNode> Children;
};

// An element a bulk copy left out because the receiving base held one equal to it in every
// field, name included; the caller tells the user (see BulkCopy::SkipsText).
struct TCopySkip {
    TElementKind Kind = TElementKind::None;
    QString ID;
    QString Name;
};
