#pragma once
// The rows an element gives the object inspector (AddToListView): caption, value, and for an
// expandable row the object it shows. A builder given depth d prefixes its captions with
// d + 1 blanks; `viewElement` is the element of the calling view, which decides some rows.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

struct TPropertyRow {
    QString Caption;
    QString Value;
    bool Expandable = false;
    std::shared_ptr<TObject> Object; // what an expandable row shows
};

struct TPropertyRows {
    // The first row goes at the insert position itself rather than below it.
    bool AtPosition = false;
    std::vector<TPropertyRow> Rows;
};

namespace PropertyRows {

// imIndex = 1: the "ID" row can be expanded and shows the element itself.
TPropertyRows Of(const std::shared_ptr<TRule>& r, int imIndex, int depth);
TPropertyRows Of(const std::shared_ptr<TGRule>& g, int imIndex, int depth);
TPropertyRows Of(const std::shared_ptr<TFact>& f, int depth, const TObject* viewElement);
TPropertyRows Of(const std::shared_ptr<TTemplate>& t, int depth, const TObject* viewElement);
TPropertyRows Of(const std::shared_ptr<TCondition>& c, int depth);
TPropertyRows Of(const std::shared_ptr<TRAction>& a, int depth);
TPropertyRows Of(const std::shared_ptr<TFScale>& s, int depth, const TObject* viewElement);
// The scale holding the term is found in K18 by the term's name.
TPropertyRows Of(const std::shared_ptr<TFVar>& v, int imIndex, int depth, const TObject* viewElement,
                 const TKnowledgeBase* K18);
// A fuzzy slot's "DataType" row shows the scale its value names in KB17, or else the term
// of that name.
TPropertyRows Of(const std::shared_ptr<TSlot>& s, int depth, const TObject* viewElement, const TKnowledgeBase* KB17);

} // namespace PropertyRows
