#pragma once
// Property rows of the object inspector (AddToListView): a two-column list (caption, value)
// in which an expandable row shows picture 1 and keeps the object it shows. Rows go in from
// the given position downwards, the first at position + 1 unless the kind says otherwise;
// clF = 1 empties the list first; tabCnt is the depth. 0 on success, -1 on failure; the slot
// builder returns minus the number of rows it added.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// Two columns without root decoration, as the inspector shows them.
void PreparePropertyList(QTreeWidget* List);

int AddToListView(QTreeWidget* List, const std::shared_ptr<TRule>& R, int position, int clF, int imIndex, int tabCnt);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TGRule>& G, int position, int clF, int imIndex, int tabCnt);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TTemplate>& T, int position, int clF, int imIndex,
                  int tabCnt, const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TFact>& F, int position, int clF, int imIndex, int tabCnt,
                  const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TFScale>& S, int position, int clF, int imIndex,
                  int tabCnt, const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TCondition>& C, int position, int clF, int imIndex,
                  int tabCnt, const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TRAction>& A, int position, int clF, int imIndex,
                  int tabCnt, const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TFVar>& V, const TKnowledgeBase* K18, int position,
                  int clF, int imIndex, int tabCnt, const TObject* SelectedObject);
int AddToListView(QTreeWidget* List, const std::shared_ptr<TSlot>& S, const TKnowledgeBase* KB17, int position,
                  int clF, int imIndex, int tabCnt, const TObject* SelectedObject);

namespace PropertyList {
// Whether a row can be expanded, and what it shows.
bool IsExpandable(const QTreeWidgetItem* row);
std::shared_ptr<TObject> ObjectOf(const QTreeWidgetItem* row);
} // namespace PropertyList
