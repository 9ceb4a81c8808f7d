// Copying many elements of one base into another: by masks, by the ticks of a check tree,
// or everything.
#include "model/ElementCopy.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"
#include "ruleset/PresentElements.h"

#include <stdexcept>

namespace {

// Appends a mode-0 copy of one element unless the receiving base held it already.
class TCopier {
public:
    TCopier(TKnowledgeBase& kb, const TPresentElements* present) : kb_(kb), present_(present) {}

    void Template(const TTemplate& t)
    {
        if (!present_ || !present_->HasTemplate(t))
            add(*kb_.Templates, [&](auto& c) { return kb_.CopyTemplate(0, &t, c); });
    }
    void Fact(const TFact& f)
    {
        if (!present_ || !present_->HasFact(f))
            add(*kb_.Facts, [&](auto& c) { return kb_.CopyFact(0, &f, c); });
    }
    void Rule(const TRule& r)
    {
        if (!present_ || !present_->HasRule(r))
            add(*kb_.Rules, [&](auto& c) { return kb_.CopyRule(0, &r, c); });
    }
    void GRule(const TGRule& g)
    {
        if (!present_ || !present_->HasGRule(g))
            add(*kb_.GRules, [&](auto& c) { return kb_.CopyGRule(0, &g, c); });
    }
    void Scale(const TFScale& s)
    {
        if (!present_ || !present_->HasScale(s))
            add(*kb_.FScales, [&](auto& c) { return kb_.CopyScale(0, &s, c); });
    }
    void Task(const TTask& t)
    {
        if (!present_ || !present_->HasTask(t))
            add(*kb_.Tasks, [&](auto& c) { return kb_.CopyTask(0, &t, c); });
    }
    // The package enters the list of its kind (a nested package's kind is ID2 - 10) as
    // ID=caption, unless that very line is there already.
    void Package(const TTmObj& p, const QString& caption)
    {
        TLineList* list = packageList(p.ID2 % 10);
        const QString line = p.ID + QLatin1Char('=') + caption;
        if (!list || (present_ && list->IndexOf(line) >= 0))
            return;
        std::shared_ptr<TTmObj> copy;
        kb_.CopyPkg(&p, copy);
        list->AddObject(line, std::move(copy));
    }

private:
    template <class Element, class Copy>
    void add(TList<Element>& list, Copy copy)
    {
        std::shared_ptr<Element> c;
        copy(c);
        list.Add(std::move(c));
    }
    TLineList* packageList(int kind) const
    {
        switch (kind) {
        case 0: return kb_.TempPackageList.get();
        case 1: return kb_.FactPackageList.get();
        case 2: return kb_.GRulePackageList.get();
        case 3: return kb_.RulePackageList.get();
        default: return nullptr;
        }
    }

    TKnowledgeBase& kb_;
    const TPresentElements* present_;
};

// Whether element i of a list is selected by its mask; a mask shorter than its list is an error.
bool selected(const QString& mask, int i)
{
    if (i >= mask.size())
        throw std::out_of_range("the mask is shorter than its list");
    return mask.at(i) == QLatin1Char('1');
}

// Copies the elements of `list` that `mask` selects. The count is taken first, so a base
// copied into itself is walked once.
template <class Element, class Copy>
void copySelected(const TList<Element>& list, const QString& mask, Copy copy)
{
    const int n = list.Count();
    for (int i = 0; i < n; ++i)
        if (selected(mask, i) && list[i])
            copy(*list[i]);
}

template <class Element, class Copy>
void copyAll(const TList<Element>& list, Copy copy)
{
    const int n = list.Count();
    for (int i = 0; i < n; ++i)
        if (list[i])
            copy(*list[i]);
}

void copyNode(TCopier& copier, const TCheckNode& node, bool withScales)
{
    TObject* o = node.Object.get();
    if (auto* g = As<TGRule>(o))
        copier.GRule(*g);
    else if (auto* r = As<TRule>(o))
        copier.Rule(*r);
    else if (auto* f = As<TFact>(o))
        copier.Fact(*f);
    else if (auto* t = As<TTask>(o))
        copier.Task(*t);
    else if (auto* t = As<TTemplate>(o))
        copier.Template(*t);
    else if (auto* s = As<TFScale>(o); s && withScales)
        copier.Scale(*s);
    else if (auto* p = As<TTmObj>(o))
        copier.Package(*p, node.Caption);
}

// Below the base node: the groups (depth 1) are never copied; a ticked node of depth 2 is,
// and with it the ticked nodes of depth 3 under it and the ticked nodes of depth 4 under
// any of those, ticked or not.
int copyTicked(TKnowledgeBase& kb, const std::vector<TCheckNode>& LV, bool withScales)
{
    return ElementCopy::Guarded([&] {
        TKnowledgeBase::TAppendOnly filling(kb);
        const TPresentElements present(kb);
        TCopier copier(kb, &present);
        if (!LV.empty()) {
            for (const TCheckNode& group : LV.front().Children) {
                for (const TCheckNode& node : group.Children) {
                    if (!node.Checked)
                        continue;
                    copyNode(copier, node, withScales);
                    for (const TCheckNode& child : node.Children) {
                        if (child.Checked)
                            copyNode(copier, child, withScales);
                        for (const TCheckNode& grandchild : child.Children)
                            if (grandchild.Checked)
                                copyNode(copier, grandchild, withScales);
                    }
                }
            }
        }
        kb.UpdateIDforGRules();
        return 0;
    });
}

} // namespace

int TKnowledgeBase::CopyRFT(const TKnowledgeBase* KB1, const QString& RL, const QString& FL, const QString& TL,
                            const QString& VL, const QString& FuL)
{
    if (RL.isEmpty() && FL.isEmpty() && TL.isEmpty() && VL.isEmpty() && FuL.isEmpty())
        return -2;
    const int rc = ElementCopy::Guarded([&] {
        if (!KB1)
            return -1;
        TAppendOnly filling(*this);
        const TPresentElements present(*this);
        TCopier copier(*this, &present);
        copySelected(*KB1->GRules, VL, [&](const TGRule& g) { copier.GRule(g); });
        copySelected(*KB1->Rules, RL, [&](const TRule& r) { copier.Rule(r); });
        copySelected(*KB1->Facts, FL, [&](const TFact& f) { copier.Fact(f); });
        copySelected(*KB1->Templates, TL, [&](const TTemplate& t) { copier.Template(t); });
        copySelected(*KB1->Tasks, FuL, [&](const TTask& t) {
            if (present.HasTask(t))
                return;
            // The new task asks the same query case of the same base as its source.
            auto task = New<TTask>();
            task->ID = NewID(QStringLiteral("P"));
            task->Name = t.Name;
            task->Description = t.Description;
            task->CBRPResults->SetText(t.CBRPResults->Text());
            task->F1 = t.F1;
            task->K1 = t.K1;
            Tasks->Add(std::move(task));
        });
        return 0;
    });
    if (rc != 0)
        Name += QStringLiteral(" [Error]");
    return rc;
}

int TKnowledgeBase::CopyRFT_V2(const std::vector<TCheckNode>& LV)
{
    return copyTicked(*this, LV, false);
}

int TKnowledgeBase::CopyRFT_V4(const std::vector<TCheckNode>& LV)
{
    return copyTicked(*this, LV, true);
}

int TKnowledgeBase::CopyRFT_V3(const TKnowledgeBase* K1)
{
    if (!K1)
        return -1;
    return ElementCopy::Guarded([&] {
        TAppendOnly filling(*this);
        TCopier copier(*this, nullptr); // a faithful copy: equal elements stay twice
        copyAll(*K1->Templates, [&](const TTemplate& t) { copier.Template(t); });
        copyAll(*K1->Facts, [&](const TFact& f) { copier.Fact(f); });
        copyAll(*K1->Rules, [&](const TRule& r) { copier.Rule(r); });
        copyAll(*K1->GRules, [&](const TGRule& g) { copier.GRule(g); });
        copyAll(*K1->FScales, [&](const TFScale& s) { copier.Scale(s); });
        for (const TLineList* list : {K1->TempPackageList.get(), K1->FactPackageList.get(),
                                      K1->GRulePackageList.get(), K1->RulePackageList.get()}) {
            const int n = list->Count();
            for (int i = 0; i < n; ++i)
                if (const auto* p = list->ObjectAs<TTmObj>(i))
                    copier.Package(*p, p->Name);
        }
        return 0;
    });
}
