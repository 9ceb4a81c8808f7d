#pragma once
// The project tree of the main window: the root "Knowledge bases (projects) [n]", a branch per
// open base with its groups, folders, elements and their parts. It is rebuilt from the
// open-base list whenever that list changes, keeping the selected element selected.
#include <QTreeWidget>
#include <memory>
#include <vector>

class TKnowledgeBase;
class TObject;
class TOpenBases;

class TProjectTreeView : public QTreeWidget {
    Q_OBJECT
public:
    TProjectTreeView(TOpenBases& bases, QWidget* parent = nullptr);

    // The base of the selected node or of its nearest ancestor; null for the root or when
    // the base is no longer open.
    TKnowledgeBase* SelectedBase() const;
    // The base a command acts on: the selected node's, or the first open base (null when
    // none is open).
    std::shared_ptr<TKnowledgeBase> CommandBase() const;
    std::vector<std::shared_ptr<TKnowledgeBase>> Bases() const;
    // Selects the node holding the element (a task of an expert system: its node, a base:
    // the base node). False when the element has no node.
    bool Select(const TObject& element);
    // Builds the tree again from the open-base list; the selected element stays selected
    // when it still has a node, else its base, else the root.
    void Rebuild();
    // The object held by the selected node (null for the root and groups).
    std::shared_ptr<TObject> SelectedObject() const;
    // Whether the item's caption is too long for what the tree shows of it; such a caption
    // is shown whole as the item's tool tip.
    bool CaptionCut(QTreeWidgetItem* item) const;

protected:
    bool viewportEvent(QEvent* event) override;

Q_SIGNALS:
    // The tree was rebuilt; the selection may have moved.
    void Rebuilt();

private:
    TOpenBases& bases_;
};
