#include "gui/presentation/PropertyList.h"

#include "presentation/PropertyRows.h"
#include "gui/presentation/TreeIcons.h"
#include "gui/presentation/TreeItems.h"

#include <QTreeWidget>

namespace {

constexpr int kExpandableRole = Qt::UserRole + 10;

// Inserts the rows; the count inserted, or -1 when inserting failed.
template <class Rows>
int insertRows(QTreeWidget* List, int position, int clF, Rows rows)
{
    if (!List)
        return -1;
    try {
        if (clF == 1)
            List->clear();
        const TPropertyRows r = rows();
        int at = std::clamp(position + (r.AtPosition ? 0 : 1), 0, List->topLevelItemCount());
        for (const TPropertyRow& row : r.Rows) {
            auto* item = new QTreeWidgetItem(QStringList{row.Caption, row.Value}); // owned by the list
            item->setData(0, kExpandableRole, row.Expandable);
            if (row.Expandable) {
                item->setIcon(0, QIcon(ViewPictures::List().at(ViewPictures::Folded)));
                item->setData(0, TreeItems::RefRole, QVariant::fromValue(TNodeRef{row.Object, TNodeKind::Part}));
            }
            List->insertTopLevelItem(at, item);
            ++at;
        }
        return static_cast<int>(r.Rows.size());
    } catch (...) {
        return -1;
    }
}

int zeroOrFailure(int inserted) { return inserted < 0 ? -1 : 0; }

} // namespace

void PreparePropertyList(QTreeWidget* List)
{
    if (!List)
        return;
    List->setColumnCount(2);
    List->setRootIsDecorated(false);
    List->setHeaderHidden(true);
    List->setUniformRowHeights(true);
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TRule>& R, int position, int clF, int imIndex, int tabCnt)
{
    return zeroOrFailure(insertRows(List, position, clF, [&] { return PropertyRows::Of(R, imIndex, tabCnt); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TGRule>& G, int position, int clF, int imIndex, int tabCnt)
{
    return zeroOrFailure(insertRows(List, position, clF, [&] { return PropertyRows::Of(G, imIndex, tabCnt); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TTemplate>& T, int position, int clF, int, int tabCnt,
                  const TObject* SelectedObject)
{
    return zeroOrFailure(
        insertRows(List, position, clF, [&] { return PropertyRows::Of(T, tabCnt, SelectedObject); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TFact>& F, int position, int clF, int, int tabCnt,
                  const TObject* SelectedObject)
{
    return zeroOrFailure(
        insertRows(List, position, clF, [&] { return PropertyRows::Of(F, tabCnt, SelectedObject); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TFScale>& S, int position, int clF, int, int tabCnt,
                  const TObject* SelectedObject)
{
    return zeroOrFailure(
        insertRows(List, position, clF, [&] { return PropertyRows::Of(S, tabCnt, SelectedObject); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TCondition>& C, int position, int clF, int, int tabCnt,
                  const TObject*)
{
    return zeroOrFailure(insertRows(List, position, clF, [&] { return PropertyRows::Of(C, tabCnt); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TRAction>& A, int position, int clF, int, int tabCnt,
                  const TObject*)
{
    return zeroOrFailure(insertRows(List, position, clF, [&] { return PropertyRows::Of(A, tabCnt); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TFVar>& V, const TKnowledgeBase* K18, int position,
                  int clF, int imIndex, int tabCnt, const TObject* SelectedObject)
{
    return zeroOrFailure(insertRows(List, position, clF,
                                    [&] { return PropertyRows::Of(V, imIndex, tabCnt, SelectedObject, K18); }));
}

int AddToListView(QTreeWidget* List, const std::shared_ptr<TSlot>& S, const TKnowledgeBase* KB17, int position,
                  int clF, int, int tabCnt, const TObject* SelectedObject)
{
    const int inserted =
        insertRows(List, position, clF, [&] { return PropertyRows::Of(S, tabCnt, SelectedObject, KB17); });
    return inserted < 0 ? -1 : -inserted;
}

namespace PropertyList {

bool IsExpandable(const QTreeWidgetItem* row)
{
    return row && row->data(0, kExpandableRole).toBool();
}

std::shared_ptr<TObject> ObjectOf(const QTreeWidgetItem* row)
{
    return TreeItems::ObjectOf(row);
}

} // namespace PropertyList
