#include "ruleset/Reversing.h"

#include "model/ElementKind.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"

#include <QHash>
#include <QSet>
#include <exception>
#include <stdexcept>

std::shared_ptr<TRule> Reverse(const TRule& R)
{
    auto out = New<TRule>();
    out->Name = R.Name;
    out->ShortName = R.ShortName;
    out->ID = R.ID;
    for (const auto& c : *R.Conditions) {
        if (!c)
            throw std::runtime_error("a condition of rule " + R.ID.toStdString() + " is missing");
        auto a = std::make_shared<TRAction>();
        a->Operator = QStringLiteral("add");
        a->Fact = c->Fact;
        out->Actions->Add(std::move(a));
    }
    for (const auto& a : *R.Actions) {
        if (!a)
            throw std::runtime_error("an action of rule " + R.ID.toStdString() + " is missing");
        auto c = std::make_shared<TCondition>();
        c->Operator = QStringLiteral("and");
        c->Fact = a->Fact;
        out->Conditions->Add(std::move(c));
    }
    return out;
}

std::shared_ptr<TGRule> Reverse(const TGRule& G)
{
    auto out = New<TGRule>();
    out->Name = G.Name;
    out->ShortName = G.ShortName;
    out->ID = G.ID;
    for (const auto& t : *G.Conditions)
        out->Actions->Add(t);
    for (const auto& t : *G.Actions)
        out->Conditions->Add(t);
    return out;
}

namespace {

struct TReplacement {
    bool Rule = false; // else a rule template
    int Index = -1;
    std::shared_ptr<TObject> With;
};

class TReversal {
public:
    explicit TReversal(TKnowledgeBase& kb)
        : kb_(kb)
    {
    }

    void Handle(const TCheckNode& node)
    {
        const TObject* o = node.Object.get();
        if (!o || done_.contains(o))
            return; // packages and groups hold nothing to reverse
        if (const auto* r = As<TRule>(o)) {
            const int i = indexIn(*kb_.Rules, rulePlaces_, r);
            if (i < 0)
                throw std::runtime_error("the rule " + r->ID.toStdString() + " is no longer in the base");
            plan_.push_back({true, i, Reverse(*r)});
        } else if (const auto* g = As<TGRule>(o)) {
            const int i = indexIn(*kb_.GRules, grulePlaces_, g);
            if (i < 0)
                throw std::runtime_error("the rule template " + g->ID.toStdString() + " is no longer in the base");
            plan_.push_back({false, i, Reverse(*g)});
        } else {
            return;
        }
        done_.insert(o);
    }

    void Apply(std::vector<std::shared_ptr<TObject>>* reversed)
    {
        for (TReplacement& p : plan_) {
            if (p.Rule)
                kb_.Rules->Raw()[static_cast<size_t>(p.Index)] = std::static_pointer_cast<TRule>(p.With);
            else
                kb_.GRules->Raw()[static_cast<size_t>(p.Index)] = std::static_pointer_cast<TGRule>(p.With);
            if (reversed)
                reversed->push_back(p.With);
        }
    }

private:
    // Positions in a list, indexed on first use: a whole base of rules is reversed in
    // linear time.
    template <class T>
    static int indexIn(const TList<T>& list, QHash<const TObject*, int>& places, const T* element)
    {
        if (places.isEmpty())
            for (int i = list.Count() - 1; i >= 0; --i) // the first of repeated entries wins
                places.insert(list[i], i);
        return places.value(element, -1);
    }

    TKnowledgeBase& kb_;
    QHash<const TObject*, int> rulePlaces_, grulePlaces_;
    QSet<const TObject*> done_;
    std::vector<TReplacement> plan_;
};

} // namespace

int ReversingRules(TKnowledgeBase& kb, const std::vector<TCheckNode>& LV, std::vector<std::shared_ptr<TObject>>* reversed)
{
    try {
        TReversal reversal(kb);
        if (!LV.empty()) {
            for (const TCheckNode& group : LV.front().Children) {
                for (const TCheckNode& node : group.Children) {
                    if (!node.Checked)
                        continue;
                    reversal.Handle(node);
                    for (const TCheckNode& child : node.Children) {
                        if (child.Checked)
                            reversal.Handle(child);
                        for (const TCheckNode& grandchild : child.Children)
                            if (grandchild.Checked)
                                reversal.Handle(grandchild);
                    }
                }
            }
        }
        reversal.Apply(reversed);
        return 0;
    } catch (const std::exception&) {
        return -1;
    } catch (...) {
        return -1;
    }
}
