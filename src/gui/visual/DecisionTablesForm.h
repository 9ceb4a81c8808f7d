#pragma once
// The Tiny Decision Tables Editor: the rules of one base as decision tables, read-only,
// turned between rules as rows and rules as columns. The layout is the core's; this window
// paints it.
#include "visual/DecisionTableLayout.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QAction;
class QScrollArea;
class TKnowledgeBase;

// Paints a layout: every cell a panel with a groove border and its text.
class TDecisionTablesView : public QWidget {
public:
    explicit TDecisionTablesView(QWidget* parent = nullptr);
    void SetLayout(DecisionTables::TLayout layout);
    const DecisionTables::TLayout& Layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DecisionTables::TLayout layout_;
};

class TDecisionTablesForm : public QDialog {
public:
    // kb: the base of the main tree's selected node, null when nothing is selected.
    TDecisionTablesForm(std::shared_ptr<TKnowledgeBase> kb, QWidget* parent = nullptr);

    // "Cahnge orientation": toggles and lays the tables out anew.
    void ChangeOrientation();
    DecisionTables::TOrientation Orientation() const { return orientation_; }
    TDecisionTablesView& View() { return *view_; }
    QScrollArea& Surface() { return *surface_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void askClose();

    std::shared_ptr<TKnowledgeBase> kb_;
    DecisionTables::TOrientation orientation_ = DecisionTables::TOrientation::Horizontal;
    bool activated_ = false;
    QScrollArea* surface_ = nullptr;
    TDecisionTablesView* view_ = nullptr;
};
