#include "exchange/transfer/ElementSelection.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"
#include "presentation/TreeBranches.h"

#include <QHash>
#include <functional>

namespace {

bool isElement(const TObject* o)
{
    switch (KindOf(o)) {
    case TElementKind::Template:
    case TElementKind::Fact:
    case TElementKind::Rule:
    case TElementKind::GRule:
    case TElementKind::Task:
    case TElementKind::Scale:
        return true;
    default:
        return false;
    }
}

void walk(const TTreeNode& node, const std::function<void(const TTreeNode&)>& visit)
{
    visit(node);
    for (const TTreeNode& c : node.Children)
        walk(c, visit);
}

} // namespace

namespace ElementSelection {

std::vector<const TTemplate*> NeededTemplates(const TKnowledgeBase& kb, const TObject& element)
{
    std::vector<const TTemplate*> out;
    auto need = [&](const TFact* f) {
        if (!f)
            return;
        const int i = kb.IndexOfTemplate(f);
        if (i < 0)
            return;
        const TTemplate* t = (*kb.Templates)[i];
        if (std::find(out.begin(), out.end(), t) == out.end())
            out.push_back(t);
    };
    if (const auto* f = As<TFact>(&element)) {
        need(f);
    } else if (const auto* r = As<TRule>(&element)) {
        for (const auto& c : *r->Conditions)
            need(c ? c->Fact.get() : nullptr);
        for (const auto& a : *r->Actions)
            need(a ? a->Fact.get() : nullptr);
    }
    return out;
}

QString IDOf(const TObject* element)
{
    if (const auto* t = As<TTemplate>(element))
        return t->ID;
    if (const auto* f = As<TFact>(element))
        return f->ID;
    if (const auto* r = As<TRule>(element))
        return r->ID;
    if (const auto* g = As<TGRule>(element))
        return g->ID;
    if (const auto* t = As<TTask>(element))
        return t->ID;
    if (const auto* s = As<TFScale>(element))
        return s->ID;
    return {};
}

} // namespace ElementSelection

TElementSelection::TElementSelection(std::shared_ptr<TKnowledgeBase> kb, bool forRules)
    : kb_(std::move(kb)),
      tree_(forRules ? TreeBranches::CheckBranchForRules(kb_) : TreeBranches::CheckBranch(kb_))
{
    walk(tree_, [&](const TTreeNode& n) {
        if (isElement(n.Object.get()))
            inTree_.insert(n.Object.get());
    });
}

std::vector<const TObject*> TElementSelection::Tick(const TObject* element)
{
    std::vector<const TObject*> added;
    if (!kb_ || !inTree_.contains(element) || ticked_.contains(element))
        return added;
    ticked_.insert(element);
    added.push_back(element);
    for (const TTemplate* t : ElementSelection::NeededTemplates(*kb_, *element)) {
        // A template the tree does not show (the rules-only tree) is not ticked.
        if (inTree_.contains(t) && !ticked_.contains(t)) {
            ticked_.insert(t);
            added.push_back(t);
        }
    }
    return added;
}

void TElementSelection::Untick(const TObject* element)
{
    ticked_.remove(element);
}

void TElementSelection::TickAll()
{
    ticked_ = inTree_;
}

QStringList TElementSelection::TickByIDs(const QStringList& ids)
{
    QHash<QString, const TObject*> byID;
    for (const TObject* o : inTree_) {
        const QString id = ElementSelection::IDOf(o);
        // Identifiers are unique within a base; should a hostile file repeat one, the first
        // element in tree order would be the natural pick, but any one of them is sound.
        if (!id.isEmpty() && !byID.contains(id))
            byID.insert(id, o);
    }
    QStringList unknown;
    for (const QString& raw : ids) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        if (const TObject* o = byID.value(id, nullptr))
            Tick(o);
        else
            unknown << id;
    }
    return unknown;
}

namespace {

// Returns whether anything in the node's subtree is ticked.
bool toCheckNode(const TTreeNode& node, const QSet<const TObject*>& ticked, TCheckNode& out)
{
    out.Caption = node.Caption;
    out.Object = node.Object;
    bool any = ticked.contains(node.Object.get());
    out.Children.reserve(node.Children.size());
    for (const TTreeNode& c : node.Children) {
        out.Children.emplace_back();
        any = toCheckNode(c, ticked, out.Children.back()) || any;
    }
    out.Checked = node.Kind == TNodeKind::Folder ? any : ticked.contains(node.Object.get());
    return any;
}

} // namespace

std::vector<TCheckNode> TElementSelection::CheckNodes() const
{
    std::vector<TCheckNode> out(1);
    toCheckNode(tree_, ticked_, out.front());
    return out;
}
