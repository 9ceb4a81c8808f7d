// Descriptions of bases and of nodes that list their children, and the choice of description
// by what a node holds.
#include "gui/presentation/Descriptions.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "presentation/Captions.h"
#include "gui/presentation/ClickFilter.h"
#include "presentation/Groups.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"
#include "gui/presentation/LabelColumn.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/presentation/WaitingProgress.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

namespace Descriptions {

namespace {

constexpr int kDescriptionLeft = 320;
constexpr int kTop = 5;
// Rows listed per section or node: a page of labels for a hundred thousand elements would
// hold the window for minutes. The rest are counted in one line; the tree shows them all.
constexpr int kMaxRows = 500;

void notListed(TLabelColumn& col, int count)
{
    if (count > kMaxRows)
        col.Line(LS(QStringLiteral("More elements, not listed here: ")) + QString::number(count - kMaxRows), 10,
                 col.ValueWidth() - 10, TColors::InactiveCaption, 0);
}

// One section of the base's description: heading with the count, then identifier, name and
// description of every element.
template <class T>
void section(TLabelColumn& col, TWaitingProgress& wait, const QString& key, const QString& waitPrefix,
             const TList<T>& elements)
{
    col.Skip(5);
    col.Heading(Captions::Group(key, elements.Count()));
    const int nameWidth = kDescriptionLeft - 65;
    const int shown = std::min(elements.Count(), kMaxRows);
    for (int i = 0; i < shown; ++i) {
        const T* e = elements[i];
        col.Line(QLatin1Char('[') + e->ID + QLatin1Char(']'), 10, 50, TColors::InactiveCaption, 0);
        col.Beside(e->Name, 60, nameWidth, TColors::Black, fsBold);
        col.Beside(e->Description, kDescriptionLeft, std::max(20, col.ValueWidth() - kDescriptionLeft), TColors::Black, 0);
        wait.Step(waitPrefix, i + 1, shown);
    }
    notListed(col, elements.Count());
}

std::vector<int> pathOf(QTreeWidgetItem* item)
{
    std::vector<int> path;
    for (; item; item = item->parent())
        path.insert(path.begin(), item->parent() ? item->parent()->indexOfChild(item)
                                                 : item->treeWidget()->indexOfTopLevelItem(item));
    return path;
}

QTreeWidgetItem* itemAt(const QTreeWidget* tree, const std::vector<int>& path)
{
    QTreeWidgetItem* item = nullptr;
    for (size_t i = 0; i < path.size(); ++i) {
        item = i == 0 ? tree->topLevelItem(path[0]) : item->child(path[i]);
        if (!item)
            return nullptr;
    }
    return item;
}

} // namespace

int Base(const TKnowledgeBase& K, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    try {
        col.Heading(LS(QStringLiteral("Knowledge base")) + QLatin1Char(':'));
        col.Value(K.Name);
        col.Heading(LS(QStringLiteral("Description:")));
        col.Value(K.Description.isEmpty() ? QStringLiteral("ID: ") + K.ID : K.Description);
        TWaitingProgress wait(WC);
        section(col, wait, Groups::Key(TGroupKind::Templates, K), LS(QStringLiteral("Templates (")), *K.Templates);
        section(col, wait, Groups::Key(TGroupKind::Facts, K), LS(QStringLiteral("Facts (")), *K.Facts);
        if (K.Kind != 1) {
            section(col, wait, Groups::Key(TGroupKind::GRules, K), LS(QStringLiteral("GRules (")), *K.GRules);
            section(col, wait, Groups::Key(TGroupKind::Rules, K), LS(QStringLiteral("Rules (")), *K.Rules);
        }
        if (!K.FScales->IsEmpty())
            section(col, wait, Groups::Key(TGroupKind::Scales, K), LS(QStringLiteral("Scales (")), *K.FScales);
    } catch (...) {
        // a failed section abandons the rest; what was laid out stays
    }
    return col.Top();
}

int Children(QTreeWidgetItem* node, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    if (!node)
        return T;
    col.Value(node->text(0));
    TWaitingProgress wait(WC);
    QPointer<QTreeWidget> tree = node->treeWidget();
    const int shown = std::min(node->childCount(), kMaxRows);
    for (int i = 0; i < shown; ++i) {
        QTreeWidgetItem* child = node->child(i);
        QLabel* line = nullptr;
        const int next = TInterfaceHelper().CreateLabel(WC, child->text(0), col.Top(), 15, col.ValueWidth() - 10,
                                                        TColors::Navy, TColors::None, 0, &line);
        col.Skip(next - col.Top());
        if (line) {
            // The child is found again by its path: items are no objects that could be watched.
            const std::vector<int> path = pathOf(child);
            OnClick(line, [tree, path] {
                if (QTreeWidgetItem* target = tree ? itemAt(tree, path) : nullptr)
                    tree->setCurrentItem(target);
            });
        }
        wait.Step(LS(QStringLiteral("Loading (")), i + 1, shown);
    }
    notListed(col, node->childCount());
    return col.Top();
}

int Node(QTreeWidgetItem* node, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases, QWidget* WC,
         const THooks& hooks)
{
    if (!WC)
        return 0;
    TInterfaceHelper::FreeChildren(WC);
    if (!node)
        return kTop;
    const auto kb = ProjectTree::GetKBForNode(node, bases);
    const auto held = TreeItems::ObjectOf(node);
    TObject* o = held.get();
    if (auto* k = As<TKnowledgeBase>(o))
        return Base(*k, WC, kTop);
    if (auto* t = As<TTemplate>(o))
        return Template(*t, WC, kTop);
    if (auto* s = As<TSlot>(o))
        return Slot(*s, WC, kTop);
    if (auto* r = As<TRule>(o))
        return Rule(*r, kb.get(), WC, kTop);
    if (auto* g = As<TGRule>(o))
        return GRule(*g, WC, kTop);
    if (auto* c = As<TCondition>(o))
        return Condition(*c, kb.get(), WC, kTop);
    if (auto* a = As<TRAction>(o))
        return Action(*a, kb.get(), WC, kTop);
    if (auto* f = As<TFact>(o))
        return Fact(*f, WC, kTop);
    if (auto* sc = As<TFScale>(o))
        return Scale(*sc, WC, kTop);
    if (auto* v = As<TFVar>(o))
        return Term(*v, kb.get(), WC, kTop);
    if (auto* task = As<TTask>(o)) {
        if (!kb)
            return kTop;
        if (kb->Kind == 1)
            return CaseTask(*task, *kb, WC, kTop,
                            [open = hooks.OpenCaseResult, weak = std::weak_ptr<TTask>(
                                                              As<TTask>(held))](int line) {
                                if (const auto t = weak.lock(); t && open)
                                    open(*t, line);
                            });
        if (const auto kept = RuleRun::KeptRun(*task))
            return RuleTask(*kb, RuleRun::FiredRules(*kb, kept->FiredRules, true), WC, kTop, RuleRun::RunMessages(*kept));
        if (hooks.StartTaskRun)
            return hooks.StartTaskRun(std::dynamic_pointer_cast<TTask>(held), WC, kTop);
        return RuleTask(*kb, {}, WC, kTop);
    }
    return Children(node, WC, kTop);
}

} // namespace Descriptions
