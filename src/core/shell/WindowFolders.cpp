// Making, renaming and filling folders (the packages of a base's four package lists).
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "shell/WindowCommands.h"
#include "shell/WindowPackages.h"
#include "util/Messages.h"

#include <QTimeZone>

namespace WindowCommands {

TLineList* PackageList(const TKnowledgeBase& kb, int kind)
{
    switch (kind) {
    case 0: return kb.TempPackageList.get();
    case 1: return kb.FactPackageList.get();
    case 2: return kb.GRulePackageList.get();
    case 3: return kb.RulePackageList.get();
    default: return nullptr;
    }
}

int PackageListKindOf(const TKnowledgeBase& kb, const TTmObj* folder)
{
    if (!folder)
        return -1;
    for (int kind = 0; kind < 4; ++kind)
        if (PackageList(kb, kind)->IndexOfObject(folder) >= 0)
            return kind;
    return -1;
}

int FolderID2(int packageKind, bool besideElement)
{
    if (packageKind < 0 || packageKind > 3)
        return -1;
    return besideElement ? packageKind : packageKind + 10;
}

TTmObj* NewFolder(TKnowledgeBase& kb, int id2, const TTmObj* enclosing, const QDateTime& now)
{
    const bool known = (id2 >= 0 && id2 <= 3) || (id2 >= 10 && id2 <= 13);
    const int kind = id2 % 10;
    TLineList* list = known ? PackageList(kb, kind) : nullptr;
    if (!list || !now.isValid())
        return nullptr;
    if (enclosing && PackageListKindOf(kb, enclosing) != kind)
        return nullptr;
    const QDateTime startOfYear(QDate(now.date().year(), 1, 1), QTime(0, 0), now.timeZone());
    qint64 number = startOfYear.secsTo(now);
    // Two folders made within one second would otherwise share an identifier.
    while (list->IndexOfName(QString::number(number)) >= 0)
        ++number;

    auto folder = std::make_shared<TTmObj>();
    folder->ID = QString::number(number);
    folder->Name = LS(QStringLiteral("New package"));
    folder->ID_Root = enclosing ? enclosing->ID : QString();
    folder->ID2 = id2;
    TTmObj* out = folder.get();
    const QString line = folder->ID + QLatin1Char('=') + folder->Name;
    list->AddObject(line, std::move(folder));
    kb.SortPackages();
    return out;
}

int RenameFolder(TKnowledgeBase& kb, TTmObj& folder, const QString& name)
{
    const int kind = PackageListKindOf(kb, &folder);
    if (kind < 0)
        return -1;
    TLineList* list = PackageList(kb, kind);
    folder.Name = name;
    list->SetValueFromIndex(list->IndexOfObject(&folder), name);
    kb.SortPackages();
    return 0;
}

int PackageKindOf(const TObject* element)
{
    switch (KindOf(element)) {
    case TElementKind::Template: return 0;
    case TElementKind::Fact: return 1;
    case TElementKind::GRule: return 2;
    case TElementKind::Rule: return 3;
    default: return -1;
    }
}

namespace {

// The package fields every folder-holding element has.
struct TFiling {
    QString* PackageName = nullptr;
    QString* RootPackageName = nullptr;
};

template <class T>
TFiling filingOf(T* e)
{
    return {&e->PackageName, &e->RootPackageName};
}

TFiling filingOf(TObject* element)
{
    if (auto* t = As<TTemplate>(element))
        return filingOf(t);
    if (auto* f = As<TFact>(element))
        return filingOf(f);
    if (auto* g = As<TGRule>(element))
        return filingOf(g);
    if (auto* r = As<TRule>(element))
        return filingOf(r);
    return {};
}

template <class T>
using TCopyOperation = int (TKnowledgeBase::*)(int, const T*, std::shared_ptr<T>&) const;

template <class T>
TObject* appendCopyOf(TKnowledgeBase& kb, TList<T>& list, const TObject* element, TCopyOperation<T> copyOf)
{
    std::shared_ptr<T> copy;
    if ((kb.*copyOf)(0, static_cast<const T*>(element), copy) != 0 || !copy)
        return nullptr;
    TObject* out = copy.get();
    list.Add(std::move(copy));
    return out;
}

// A copy (new identifier) of one of kb's templates, facts, rule templates or rules,
// appended to kb; null when the copy failed.
TObject* appendCopy(TKnowledgeBase& kb, const TObject* element)
{
    switch (PackageKindOf(element)) {
    case 0: return appendCopyOf(kb, *kb.Templates, element, &TKnowledgeBase::CopyTemplate);
    case 1: return appendCopyOf(kb, *kb.Facts, element, &TKnowledgeBase::CopyFact);
    case 2: return appendCopyOf(kb, *kb.GRules, element, &TKnowledgeBase::CopyGRule);
    case 3: return appendCopyOf(kb, *kb.Rules, element, &TKnowledgeBase::CopyRule);
    default: return nullptr;
    }
}

// The base's own (modifiable) element for a pointer into its lists; null when not kb's.
TObject* ownIn(const TKnowledgeBase& kb, const TObject* element)
{
    auto find = [](const auto& list, const auto* e) -> TObject* {
        const int i = list.IndexOf(e);
        return i < 0 ? nullptr : list[i];
    };
    switch (PackageKindOf(element)) {
    case 0: return find(*kb.Templates, static_cast<const TTemplate*>(element));
    case 1: return find(*kb.Facts, static_cast<const TFact*>(element));
    case 2: return find(*kb.GRules, static_cast<const TGRule*>(element));
    case 3: return find(*kb.Rules, static_cast<const TRule*>(element));
    default: return nullptr;
    }
}

} // namespace

std::vector<TTmObj*> CopyTargets(const TKnowledgeBase& kb, const TObject* element)
{
    std::vector<TTmObj*> out;
    const TLineList* list = PackageList(kb, PackageKindOf(element));
    if (!list)
        return out;
    TObject* own = ownIn(kb, element);
    const QString current = own ? *filingOf(own).PackageName : QString();
    for (int i = 0; i < list->Count(); ++i)
        if (auto* p = list->ObjectAs<TTmObj>(i); p && p->ID != current)
            out.push_back(p);
    return out;
}

int CopyToFolder(TKnowledgeBase& kb, const std::vector<const TObject*>& elements, const TTmObj* folder, bool copy)
{
    int placed = 0;
    for (const TObject* element : elements) {
        TObject* own = ownIn(kb, element);
        if (!own)
            continue;
        TObject* target = copy ? appendCopy(kb, own) : own;
        if (!target)
            return -1;
        // A folder of another kind, or one that is not in the base, files at the top.
        const bool inList = folder && PackageListKindOf(kb, folder) == PackageKindOf(element);
        const TFiling filing = filingOf(target);
        *filing.PackageName = inList ? folder->ID : QString();
        *filing.RootPackageName = inList ? folder->ID_Root : QString();
        ++placed;
    }
    return placed;
}

} // namespace WindowCommands
