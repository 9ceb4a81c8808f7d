#include "presentation/TreeBranches.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "presentation/Captions.h"
#include "presentation/Groups.h"
#include "util/Messages.h"

#include <QHash>
#include <QSet>

namespace TreeBranches {

namespace {

TTreeNode makeNode(TNodeKind kind, const QString& caption, int picture, std::shared_ptr<TObject> object = nullptr)
{
    TTreeNode n;
    n.Kind = kind;
    n.Caption = caption;
    n.Picture = picture;
    n.Object = std::move(object);
    return n;
}

TTreeNode groupNode(TGroupKind kind, const TKnowledgeBase& kb)
{
    return makeNode(TNodeKind::Group, Captions::Group(Groups::Key(kind, kb), Groups::Count(kind, kb)),
                    Groups::Picture(kind));
}

enum class TLoose { AfterFolders, BeforeFolders };

// Root folders of a package list (packages without a parent), each holding its elements and
// then its sub-folders with theirs; the elements without a folder directly in the group. An
// element whose folder is not shown (no such package, or nested deeper than the tree shows)
// is listed with the elements without a folder, so that every element has a node.
template <class T, class Make>
void addFoldered(TTreeNode& group, const TLineList& packages, const TList<T>& elements, Make make, TLoose loose)
{
    QHash<QString, std::vector<int>> byPackage;
    for (int i = 0; i < elements.Count(); ++i)
        if (const QString& p = elements[i]->PackageName; !p.isEmpty())
            byPackage[p].push_back(i);

    QSet<QString> shown;
    auto fill = [&](TTreeNode& folder, const QString& id) {
        if (id.isEmpty() || shown.contains(id))
            return;
        shown.insert(id);
        const auto it = byPackage.constFind(id);
        if (it == byPackage.cend())
            return;
        for (const int i : *it)
            folder.Children.push_back(make(elements.Shared(i)));
    };
    auto folderNode = [&](int line, const QString& caption) {
        return makeNode(TNodeKind::Folder, caption, TreePictures::Folder, packages.SharedObject(line));
    };

    std::vector<TTreeNode> folders;
    for (int i = 0; i < packages.Count(); ++i) {
        const TTmObj* pkg = packages.ObjectAs<TTmObj>(i);
        if (pkg && !pkg->ID_Root.isEmpty())
            continue;
        const QString id = pkg ? pkg->ID : packages.Names(i);
        TTreeNode folder = folderNode(i, packages.ValueFromIndex(i));
        fill(folder, id);
        for (int j = 0; j < packages.Count() && !id.isEmpty(); ++j) {
            const TTmObj* sub = packages.ObjectAs<TTmObj>(j);
            if (!sub || j == i || sub->ID_Root != id)
                continue;
            TTreeNode subFolder = folderNode(j, sub->Name);
            fill(subFolder, sub->ID);
            folder.Children.push_back(std::move(subFolder));
        }
        folders.push_back(std::move(folder));
    }

    std::vector<TTreeNode> looseNodes;
    for (int i = 0; i < elements.Count(); ++i)
        if (const QString& p = elements[i]->PackageName; p.isEmpty() || !shown.contains(p))
            looseNodes.push_back(make(elements.Shared(i)));

    auto append = [&](std::vector<TTreeNode>& from) {
        for (auto& n : from)
            group.Children.push_back(std::move(n));
    };
    if (loose == TLoose::BeforeFolders) {
        append(looseNodes);
        append(folders);
    } else {
        append(folders);
        append(looseNodes);
    }
}

template <class T, class Make>
void addAll(TTreeNode& group, const TList<T>& elements, Make make)
{
    group.Children.reserve(static_cast<size_t>(elements.Count()));
    for (int i = 0; i < elements.Count(); ++i)
        group.Children.push_back(make(elements.Shared(i)));
}

// The group node of a kind filled by `fill`; added to the base node with what it got even
// when filling failed half-way.
template <class Fill>
void addGroup(TTreeNode& base, TGroupKind kind, const TKnowledgeBase& kb, Fill fill)
{
    base.Children.push_back(groupNode(kind, kb));
    TTreeNode& group = base.Children.back();
    fill(group);
    group.Expanded = !group.Children.empty();
    base.Expanded = base.Expanded || group.Expanded;
}

TTreeNode partGroup(const char* key, int picture, int count)
{
    return makeNode(TNodeKind::PartGroup, Captions::Group(QString::fromLatin1(key), count), picture);
}

bool hasParts(const TObject& e)
{
    if (const auto* t = As<TTemplate>(&e))
        return t->SlotCount() > 0;
    if (const auto* s = As<TFScale>(&e))
        return s->TermCount() > 0;
    return As<TRule>(&e) || As<TGRule>(&e);
}

std::shared_ptr<TObject> asObject(const std::shared_ptr<TObject>& p) { return p; }

} // namespace

TTreeNode ElementNode(const std::shared_ptr<TObject>& element, TOptions options)
{
    TTreeNode n;
    n.Object = element;
    const TObject* e = element.get();
    if (!e)
        return n;
    if (const auto* t = As<TTemplate>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*t), TreePictures::Template, element);
    else if (const auto* f = As<TFact>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*f), TreePictures::Fact, element);
    else if (const auto* r = As<TRule>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*r), TreePictures::RulesGroup, element);
    else if (const auto* g = As<TGRule>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*g), TreePictures::GRule, element);
    else if (const auto* k = As<TTask>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*k), TreePictures::Task, element);
    else if (const auto* s = As<TFScale>(e))
        n = makeNode(TNodeKind::Element, Captions::Of(*s), TreePictures::Scale, element);
    else if (const auto* sl = As<TSlot>(e))
        n = makeNode(TNodeKind::Part, Captions::Of(*sl), TreePictures::Slot, element);
    else if (const auto* c = As<TCondition>(e))
        n = makeNode(TNodeKind::Part, Captions::Of(*c), TreePictures::Condition, element);
    else if (const auto* a = As<TRAction>(e))
        n = makeNode(TNodeKind::Part, Captions::Of(*a), TreePictures::Action, element);
    else if (const auto* v = As<TFVar>(e))
        n = makeNode(TNodeKind::Part, Captions::Of(*v), TreePictures::Term, element);
    if (hasParts(*e)) {
        if (options.DeferParts)
            n.DeferredParts = true;
        else
            n.Children = PartNodes(*e, options);
    }
    return n;
}

std::vector<TTreeNode> PartNodes(const TObject& element, TOptions options)
{
    std::vector<TTreeNode> out;
    try {
        if (const auto* t = As<TTemplate>(&element)) {
            for (const auto& s : *t->Slots)
                out.push_back(ElementNode(s, options));
        } else if (const auto* r = As<TRule>(&element)) {
            out.push_back(partGroup("Conditions1", TreePictures::Condition, r->Conditions->Count()));
            for (const auto& c : *r->Conditions)
                out.back().Children.push_back(ElementNode(c, options));
            out.push_back(partGroup("Actions", TreePictures::Action, r->Actions->Count()));
            for (const auto& a : *r->Actions)
                out.back().Children.push_back(ElementNode(a, options));
        } else if (const auto* g = As<TGRule>(&element)) {
            out.push_back(partGroup("Conditions1", TreePictures::Condition, g->Conditions->Count()));
            for (const auto& t : *g->Conditions)
                out.back().Children.push_back(ElementNode(t, options));
            out.push_back(partGroup("Actions", TreePictures::Action, g->Actions->Count()));
            for (const auto& t : *g->Actions)
                out.back().Children.push_back(ElementNode(t, options));
        } else if (const auto* s = As<TFScale>(&element)) {
            for (int i = 0; i < s->TermCount(); ++i)
                if (auto term = s->ListOfValues->SharedObject(i))
                    out.push_back(ElementNode(term, options));
        }
    } catch (...) {
        // what was made so far stays
    }
    return out;
}

TTreeNode MainBranch(const std::shared_ptr<TKnowledgeBase>& kb, TOptions options)
{
    TTreeNode base = makeNode(TNodeKind::Base, kb ? kb->Name : QString(), TreePictures::Base, kb);
    if (!kb)
        return base;
    auto element = [&](const auto& e) { return ElementNode(asObject(e), options); };
    try {
        const bool production = kb->Kind != 1;
        addGroup(base, TGroupKind::Templates, *kb, [&](TTreeNode& g) {
            addFoldered(g, *kb->TempPackageList, *kb->Templates, element, TLoose::AfterFolders);
        });
        addGroup(base, TGroupKind::Facts, *kb, [&](TTreeNode& g) {
            addFoldered(g, *kb->FactPackageList, *kb->Facts, element, TLoose::AfterFolders);
        });
        if (production) {
            addGroup(base, TGroupKind::GRules, *kb, [&](TTreeNode& g) {
                addFoldered(g, *kb->GRulePackageList, *kb->GRules, element, TLoose::BeforeFolders);
            });
            addGroup(base, TGroupKind::Rules, *kb, [&](TTreeNode& g) {
                addFoldered(g, *kb->RulePackageList, *kb->Rules, element, TLoose::AfterFolders);
            });
        }
        addGroup(base, TGroupKind::Tasks, *kb, [&](TTreeNode& g) { addAll(g, *kb->Tasks, element); });
        addGroup(base, TGroupKind::Scales, *kb, [&](TTreeNode& g) { addAll(g, *kb->FScales, element); });
    } catch (...) {
        // the groups made so far stay
    }
    return base;
}

TTreeNode ProjectTree(const std::vector<std::shared_ptr<TKnowledgeBase>>& bases, TOptions options)
{
    TTreeNode root = makeNode(TNodeKind::Root,
                              Captions::Group(QStringLiteral("Knowledge bases (projects)"), static_cast<int>(bases.size())),
                              TreePictures::Base);
    for (const auto& kb : bases) {
        root.Children.push_back(MainBranch(kb, options));
        root.Expanded = root.Expanded || root.Children.back().Expanded;
    }
    return root;
}

TTreeNode CompactBranch(const std::shared_ptr<TKnowledgeBase>& kb)
{
    TTreeNode base = makeNode(TNodeKind::Base, kb ? kb->Name : QString(), TreePictures::Base, kb);
    if (!kb)
        return base;
    // Single nodes; rules and scales show their group's picture.
    auto single = [](int picture) {
        return [picture](const auto& e) {
            TTreeNode n = ElementNode(asObject(e), TOptions{true});
            n.DeferredParts = false;
            if (picture >= 0)
                n.Picture = picture;
            return n;
        };
    };
    try {
        addGroup(base, TGroupKind::Templates, *kb, [&](TTreeNode& g) {
            addFoldered(g, *kb->TempPackageList, *kb->Templates, single(-1), TLoose::AfterFolders);
        });
        addGroup(base, TGroupKind::Facts, *kb, [&](TTreeNode& g) {
            addFoldered(g, *kb->FactPackageList, *kb->Facts, single(-1), TLoose::AfterFolders);
        });
        if (kb->Kind != 1) {
            addGroup(base, TGroupKind::GRules, *kb, [&](TTreeNode& g) {
                addFoldered(g, *kb->GRulePackageList, *kb->GRules, single(-1), TLoose::BeforeFolders);
            });
            addGroup(base, TGroupKind::Rules, *kb, [&](TTreeNode& g) {
                addFoldered(g, *kb->RulePackageList, *kb->Rules, single(Groups::Picture(TGroupKind::Rules)),
                            TLoose::AfterFolders);
            });
        }
        addGroup(base, TGroupKind::Scales, *kb,
                 [&](TTreeNode& g) { addAll(g, *kb->FScales, single(Groups::Picture(TGroupKind::Scales))); });
    } catch (...) {
        // the groups made so far stay
    }
    return base;
}

TTreeNode CheckElementNode(const std::shared_ptr<TObject>& element)
{
    TTreeNode n = ElementNode(element, TOptions{true});
    n.DeferredParts = false;
    if (const auto* f = As<TFact>(element.get()))
        n.Caption = Captions::CheckFact(*f);
    return n;
}

namespace {

TTreeNode checkRoot(const std::shared_ptr<TKnowledgeBase>& kb)
{
    TTreeNode root = makeNode(TNodeKind::Base, LS(QStringLiteral("Knowledge base")) + QStringLiteral(": ") +
                                                   (kb ? kb->Name : QString()),
                              TreePictures::Base, kb);
    root.Expanded = true;
    return root;
}

// The check-tree group of a kind, only when the base has elements of it.
template <class T>
void addCheckGroup(TTreeNode& root, TGroupKind kind, const TKnowledgeBase& kb, const TList<T>& elements,
                   const TLineList* packages)
{
    if (elements.IsEmpty())
        return;
    root.Children.push_back(groupNode(kind, kb));
    TTreeNode& group = root.Children.back();
    auto make = [](const auto& e) { return CheckElementNode(asObject(e)); };
    if constexpr (requires(const T& e) { e.PackageName; }) {
        if (packages) {
            addFoldered(group, *packages, elements, make, TLoose::AfterFolders);
            return;
        }
    }
    addAll(group, elements, make);
}

void addRuleCheckGroups(TTreeNode& root, const TKnowledgeBase& kb)
{
    addCheckGroup(root, TGroupKind::GRules, kb, *kb.GRules, kb.GRulePackageList.get());
    if (kb.Kind != 1)
        addCheckGroup(root, TGroupKind::Rules, kb, *kb.Rules, kb.RulePackageList.get());
    addCheckGroup(root, TGroupKind::Tasks, kb, *kb.Tasks, nullptr);
}

} // namespace

TTreeNode CheckBranch(const std::shared_ptr<TKnowledgeBase>& kb)
{
    TTreeNode root = checkRoot(kb);
    if (!kb)
        return root;
    try {
        addCheckGroup(root, TGroupKind::Templates, *kb, *kb->Templates, kb->TempPackageList.get());
        addCheckGroup(root, TGroupKind::Facts, *kb, *kb->Facts, kb->FactPackageList.get());
        addRuleCheckGroups(root, *kb);
        addCheckGroup(root, TGroupKind::Scales, *kb, *kb->FScales, nullptr);
    } catch (...) {
        // the groups made so far stay
    }
    return root;
}

TTreeNode CheckBranchForRules(const std::shared_ptr<TKnowledgeBase>& kb)
{
    TTreeNode root = checkRoot(kb);
    if (!kb)
        return root;
    try {
        addRuleCheckGroups(root, *kb);
    } catch (...) {
        // the groups made so far stay
    }
    return root;
}

} // namespace TreeBranches

namespace TreeBranches {

bool ContainsPart(const TObject& element, const TObject* part)
{
    if (!part)
        return false;
    auto in = [&](const auto& list) {
        for (const auto& p : list)
            if (p.get() == part)
                return true;
        return false;
    };
    if (const auto* t = As<TTemplate>(&element))
        return in(*t->Slots);
    if (const auto* r = As<TRule>(&element))
        return in(*r->Conditions) || in(*r->Actions);
    if (const auto* g = As<TGRule>(&element)) {
        for (const auto* list : {g->Conditions.get(), g->Actions.get()})
            for (const auto& t : *list)
                if (t.get() == part || ContainsPart(*t, part))
                    return true;
        return false;
    }
    if (const auto* s = As<TFScale>(&element)) {
        for (int i = 0; i < s->TermCount(); ++i)
            if (s->ListOfValues->Objects(i) == part)
                return true;
    }
    return false;
}

} // namespace TreeBranches
