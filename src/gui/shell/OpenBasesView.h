#pragma once
// A plain view of the open-base list: the root "Knowledge bases (projects) [n]" and one node
// per open base. It rebuilds whenever the list changes.
#include <QTreeWidget>

class TKnowledgeBase;
class TObject;
class TOpenBases;

class TOpenBasesView : public QTreeWidget {
    Q_OBJECT
public:
    TOpenBasesView(TOpenBases& bases, QWidget* parent = nullptr);

    // The base of the selected node when that node is below the root, else null.
    TKnowledgeBase* SelectedBase() const;
    // Selects the node of a base (other elements: their base's node).
    void Select(const TObject& element);
    void Rebuild();

private:
    TOpenBases& bases_;
};
