// Copying many elements of one base into another: by masks, by the ticks of a check tree,
// or everything.
#include "ruleset/BulkCopy.h"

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
#include "util/Messages.h"

#include <stdexcept>

namespace {

// Appends a mode-0 copy of one element, unless the receiving base held an element equal to
// it in every field before the copy began: that one is left out and listed in `skipped`.
class TCopier {
public:
    TCopier(TKnowledgeBase& kb, const TPresentElements* present, std::vector<TCopySkip>* skipped)
        : kb_(kb), present_(present), skipped_(skipped)
    {
    }

    void Template(const TTemplate& t)
    {
        if (!held(t, &TPresentElements::HasTemplate, t.Name))
            add(*kb_.Templates, [&](auto& c) { return kb_.CopyTemplate(0, &t, c); });
    }
    void Fact(const TFact& f)
    {
        if (!held(f, &TPresentElements::HasFact, f.Name))
            add(*kb_.Facts, [&](auto& c) { return kb_.CopyFact(0, &f, c); });
    }
    void Rule(const TRule& r)
    {
        if (!held(r, &TPresentElements::HasRule, r.Name))
            add(*kb_.Rules, [&](auto& c) { return kb_.CopyRule(0, &r, c); });
    }
    void GRule(const TGRule& g)
    {
        if (!held(g, &TPresentElements::HasGRule, g.Name))
            add(*kb_.GRules, [&](auto& c) { return kb_.CopyGRule(0, &g, c); });
    }
    void Scale(const TFScale& s)
    {
        if (!held(s, &TPresentElements::HasScale, s.Name))
            add(*kb_.FScales, [&](auto& c) { return kb_.CopyScale(0, &s, c); });
    }
    void Task(const TTask& t)
    {
        if (!held(t, &TPresentElements::HasTask, t.Name))
            add(*kb_.Tasks, [&](auto& c) { return kb_.CopyTask(0, &t, c); });
    }
    // The task of a copy by masks: a new identifier, its name, description and ranking, and
    // the same query case of the same base as its source.
    void TaskByMask(const TTask& t)
    {
        if (held(t, &TPresentElements::HasTask, t.Name))
            return;
        auto task = New<TTask>();
        task->ID = kb_.NewID(QStringLiteral("P"));
        task->Name = t.Name;
        task->Description = t.Description;
        task->CBRPResults->SetText(t.CBRPResults->Text());
        task->F1 = t.F1;
        task->K1 = t.K1;
        kb_.Tasks->Add(std::move(task));
    }
    // The package enters the list of its kind (a nested package's kind is ID2 - 10) as
    // ID=caption, unless that very line is there already.
    void Package(const TTmObj& p, const QString& caption)
    {
        TLineList* list = packageList(p.ID2 % 10);
        if (!list)
            return;
        const QString line = p.ID + QLatin1Char('=') + caption;
        if (present_ && list->IndexOf(line) >= 0) {
            skip(TElementKind::Folder, p.ID, caption);
            return;
        }
        std::shared_ptr<TTmObj> copy;
        kb_.CopyPkg(&p, copy);
        list->AddObject(line, std::move(copy));
    }

private:
    template <class Element>
    bool held(const Element& e, bool (TPresentElements::*has)(const Element&) const, const QString& name)
    {
        if (!present_ || !(present_->*has)(e))
            return false;
        skip(Element::StaticKind, e.ID, name);
        return true;
    }
    void skip(TElementKind kind, const QString& id, const QString& name)
    {
        if (skipped_)
            skipped_->push_back({kind, id, name});
    }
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
    std::vector<TCopySkip>* skipped_;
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
int copyTicked(TKnowledgeBase& kb, const std::vector<TCheckNode>& LV, bool withScales,
               std::vector<TCopySkip>* skipped)
{
    return ElementCopy::Guarded([&] {
        TKnowledgeBase::TAppendOnly filling(kb);
        const TPresentElements present(kb);
        TCopier copier(kb, &present, skipped);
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
                            const QString& VL, const QString& FuL, std::vector<TCopySkip>* Skipped)
{
    if (RL.isEmpty() && FL.isEmpty() && TL.isEmpty() && VL.isEmpty() && FuL.isEmpty())
        return -2;
    const int rc = ElementCopy::Guarded([&] {
        if (!KB1)
            return -1;
        TAppendOnly filling(*this);
        const TPresentElements present(*this);
        TCopier copier(*this, &present, Skipped);
        copySelected(*KB1->GRules, VL, [&](const TGRule& g) { copier.GRule(g); });
        copySelected(*KB1->Rules, RL, [&](const TRule& r) { copier.Rule(r); });
        copySelected(*KB1->Facts, FL, [&](const TFact& f) { copier.Fact(f); });
        copySelected(*KB1->Templates, TL, [&](const TTemplate& t) { copier.Template(t); });
        copySelected(*KB1->Tasks, FuL, [&](const TTask& t) { copier.TaskByMask(t); });
        return 0;
    });
    if (rc != 0)
        Name += QStringLiteral(" [Error]");
    return rc;
}

int TKnowledgeBase::CopyRFT_V2(const std::vector<TCheckNode>& LV, std::vector<TCopySkip>* Skipped)
{
    return copyTicked(*this, LV, false, Skipped);
}

int TKnowledgeBase::CopyRFT_V4(const std::vector<TCheckNode>& LV, std::vector<TCopySkip>* Skipped)
{
    return copyTicked(*this, LV, true, Skipped);
}

int TKnowledgeBase::CopyRFT_V3(const TKnowledgeBase* K1)
{
    if (!K1)
        return -1;
    return ElementCopy::Guarded([&] {
        TAppendOnly filling(*this);
        TCopier copier(*this, nullptr, nullptr); // a faithful copy: equal elements stay twice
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

QString BulkCopy::SkipsText(const std::vector<TCopySkip>& skipped)
{
    if (skipped.empty())
        return {};
    QString text = QStringLiteral("0=") +
                   LS(QStringLiteral("Not copied: the knowledge base already holds these elements unchanged")) +
                   QLatin1Char(':');
    for (const TCopySkip& s : skipped)
        text += QStringLiteral("\r\n0=[") + s.ID + QStringLiteral("] ") + s.Name;
    return text;
}
