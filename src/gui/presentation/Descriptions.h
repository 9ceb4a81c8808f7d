#pragma once
// The description page of the main window: what is shown for each kind of tree node, laid
// into a container from a top position as labels, tables and panels. Each returns the next
// free top.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace Descriptions {

// "Knowledge base:" and the name, the description (or "ID: " and the ID), then one section
// per kind of element with one row per element; a waiting panel counts the sections out.
int Base(const TKnowledgeBase& K, QWidget* WC, int T);
int Template(const TTemplate& Tm, QWidget* WC, int T);
int Slot(const TSlot& S, QWidget* WC, int T);
int Rule(const TRule& R, const TKnowledgeBase* K, QWidget* WC, int T);
int GRule(const TGRule& G, QWidget* WC, int T);
int Condition(const TCondition& C, const TKnowledgeBase* K, QWidget* WC, int T);
int Action(const TRAction& A, const TKnowledgeBase* K, QWidget* WC, int T);
// A header panel (identifier, name, description) and the slot table.
int Fact(const TFact& F, QWidget* WC, int T);
// A header panel and the scale table.
int Scale(const TFScale& S, QWidget* WC, int T);
// A header panel and the term table; a variable without an ID first gets one from K.
int Term(TFVar& V, TKnowledgeBase* K, QWidget* WC, int T);

// A task of a case base: the query case's slot table and one row per retrieved case
// (number, "[" ID "]", name, similarity on its colour); clicking a row calls openResult with
// the row's index.
int CaseTask(const TTask& Task, const TKnowledgeBase& K, QWidget* WC, int T,
             const std::function<void(int)>& openResult = {});
// The result rows of a case task alone, from top T; with waitPrefix a waiting panel shows
// waitPrefix + percent + "%)" while they are made.
int CaseResults(const TTask& Task, const TKnowledgeBase& K, QWidget* WC, int T,
                const std::function<void(int)>& openResult = {}, const QString& waitPrefix = QString());
// A task of a production base after its run: every fact's slot table, then what the run
// said (a limit, a crash; in red), then each fired rule as a panel followed by its action
// facts, or "No new facts".
int RuleTask(const TKnowledgeBase& K, const std::vector<std::shared_ptr<TRule>>& fired, QWidget* WC, int T,
             const QStringList& said = {});

// A folder, a group or the root: its caption and one navy line per child node; clicking a
// line selects that child in the tree.
int Children(QTreeWidgetItem* node, QWidget* WC, int T);

// What the page needs from outside for tasks.
struct THooks {
    std::function<void(const TTask&, int)> OpenCaseResult;
    // For a production base's task that keeps no run yet: starts its run and lays its
    // progress into WC from T (the page is shown again once the run is over). The next top.
    std::function<int(const std::shared_ptr<TTask>&, QWidget* WC, int T)> StartTaskRun;
};
// Empties the container and lays out the description of whatever the node holds, from top 5.
int Node(QTreeWidgetItem* node, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases, QWidget* WC,
         const THooks& hooks = {});

} // namespace Descriptions
