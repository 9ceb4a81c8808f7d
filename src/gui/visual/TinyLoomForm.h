#pragma once
// The Tiny Loom editor: every open base as a compact tree, the selected element drawn on a
// Loom surface, and the object inspector whose rows open and close. Its surface's "Detail"
// opens the element detail window.
#include "visual/TinyLoom.h"

#include <QDialog>
#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TKnowledgeBase;
class TLoomView;

class TTinyLoomForm : public QDialog {
    Q_OBJECT
public:
    explicit TTinyLoomForm(std::vector<std::shared_ptr<TKnowledgeBase>> bases, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    QTreeWidget* Inspector() const { return inspector_; }
    TLoomView* Loom() const { return loom_; }
    QAction* OrientationAction() const { return orientation_; }
    QAction* CloseAction() const { return close_; }
    QAction* DetailAction() const { return detail_; }
    const TinyLoom::TInspector& Model() const { return model_; }

    // How the detail window is shown (modally by default); Edit of a detail window.
    std::function<void(QDialog&)> ShowDetail;
    std::function<void(TKnowledgeBase& kb, std::shared_ptr<TObject> shown)> EditRequested;

    // The tree's selected node shown: drawn and listed.
    void Select();
    // A click on an inspector row.
    void ClickRow(int row);
    void ChangeOrientation();
    // "Close": asks first.
    void AskClose();
    // "Detail" at a surface point.
    void Detail(QPointF at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    std::shared_ptr<TKnowledgeBase> baseOf(const QTreeWidgetItem* node) const;

    std::vector<std::shared_ptr<TKnowledgeBase>> bases_;
    QTreeWidget* tree_ = nullptr;
    QTreeWidget* inspector_ = nullptr;
    TLoomView* loom_ = nullptr;
    QAction* orientation_ = nullptr;
    QAction* close_ = nullptr;
    QAction* detail_ = nullptr;
    QPointF menuAt_;
    TinyLoom::TInspector model_;
};
