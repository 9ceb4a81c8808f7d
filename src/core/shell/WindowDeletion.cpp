// Deleting elements and folders from a base, and why some may not be deleted.
#include "shell/WindowCommands.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "shell/WindowPackages.h"
#include "util/Messages.h"

#include <set>

namespace WindowCommands {

QString DeletionCaption(const TObject* held)
{
    QString phrase;
    QString name;
    switch (KindOf(held)) {
    case TElementKind::Base:
        return LS(QStringLiteral("Close")) + QLatin1Char(' ') + LS(QStringLiteral("базы знаний: ")) +
               static_cast<const TKnowledgeBase*>(held)->Name;
    case TElementKind::Folder:
        phrase = LS(QStringLiteral("папки: "));
        name = static_cast<const TTmObj*>(held)->Name;
        break;
    case TElementKind::Rule:
        phrase = LS(QStringLiteral("правила: "));
        name = static_cast<const TRule*>(held)->Name;
        break;
    case TElementKind::Template:
        phrase = LS(QStringLiteral("образца/шаблона: "));
        name = static_cast<const TTemplate*>(held)->Name;
        break;
    case TElementKind::GRule:
        phrase = LS(QStringLiteral("образца/шаблона правила: "));
        name = static_cast<const TGRule*>(held)->Name;
        break;
    case TElementKind::Fact:
        phrase = LS(QStringLiteral("факта: "));
        name = static_cast<const TFact*>(held)->Name;
        break;
    case TElementKind::Slot:
        phrase = LS(QStringLiteral("свойства/слота: "));
        name = static_cast<const TSlot*>(held)->Name;
        break;
    case TElementKind::Term:
        phrase = LS(QStringLiteral("переменной: "));
        name = static_cast<const TFVar*>(held)->Name;
        break;
    case TElementKind::Scale:
        phrase = LS(QStringLiteral("scale: "));
        name = static_cast<const TFScale*>(held)->Name;
        break;
    case TElementKind::Task:
        phrase = LS(QStringLiteral("задачи: "));
        name = static_cast<const TTask*>(held)->ID;
        break;
    default:
        break;
    }
    return LS(QStringLiteral("Deletion")) + QLatin1Char(' ') + phrase + name;
}

namespace {

// The names of the elements a list of users (lines with weak objects) refers to, each once.
template <class T>
void appendUserNames(const TLineList& users, std::set<const TObject*>& seen, QStringList& names)
{
    for (int i = 0; i < users.Count(); ++i) {
        const auto* element = users.ObjectAs<T>(i);
        if (element && seen.insert(element).second)
            names.append(element->Name);
    }
}

} // namespace

QString DeletionRefusal(const TKnowledgeBase& kb, const TObject* held)
{
    if (const auto* scale = As<TFScale>(held)) {
        const int t = kb.IndexOfTemplateWithFScale(scale->Name);
        if (t < 0)
            return QString();
        return QStringLiteral("0=") + LS(QStringLiteral("The variable cannot be deleted because it is used in Templates: ")) +
               (*kb.Templates)[t]->Name;
    }
    if (const auto* templ = As<TTemplate>(held)) {
        std::set<const TObject*> seen;
        QStringList names;
        appendUserNames<TGRule>(*kb.IndexesOfGUT(templ), seen, names);
        appendUserNames<TRule>(*kb.IndexesOfRUT(templ), seen, names);
        appendUserNames<TFact>(*kb.IndexesOfFUT(templ), seen, names);
        if (names.isEmpty())
            return QString();
        QString text = QStringLiteral("0=") +
                       LS(QStringLiteral("Удалить образец/шаблон нельзя, так как он используется в фактах и/или правилах: ")) +
                       QStringLiteral("\r\n");
        for (const QString& n : names)
            text += QStringLiteral("255=") + n + QStringLiteral("\r\n");
        return text;
    }
    return QString();
}

namespace {

template <class T>
int indexIn(const TList<T>& list, const TObject* held)
{
    return list.IndexOf(As<T>(held));
}

// A term of one of the base's scales: removed from its scale's list.
int deleteTerm(TKnowledgeBase& kb, const TObject* term)
{
    for (auto& scale : *kb.FScales) {
        const int i = scale->ListOfValues->IndexOfObject(term);
        if (i >= 0) {
            scale->ListOfValues->Delete(i);
            return 0;
        }
    }
    return -1;
}

int deleteSlot(TKnowledgeBase& kb, const TObject* slot)
{
    for (auto& t : *kb.Templates) {
        const int i = t->Slots->IndexOf(static_cast<const TSlot*>(slot));
        if (i >= 0)
            return t->Delete(i);
    }
    return -1;
}

} // namespace

int DeleteElement(TKnowledgeBase& kb, const TObject* held)
{
    auto remove = [&kb](const char* selector, int i) {
        return i < 0 ? -1 : kb.Delete(QString::fromLatin1(selector), i);
    };
    switch (KindOf(held)) {
    case TElementKind::Template: return remove("T", indexIn(*kb.Templates, held));
    case TElementKind::Fact: return remove("F", indexIn(*kb.Facts, held));
    case TElementKind::Rule: return remove("R", indexIn(*kb.Rules, held));
    case TElementKind::GRule: return remove("G", indexIn(*kb.GRules, held));
    case TElementKind::Task: return remove("P", indexIn(*kb.Tasks, held));
    case TElementKind::Scale: return remove("S", indexIn(*kb.FScales, held));
    case TElementKind::Term: {
        const int i = indexIn(*kb.FVars, held);
        return i >= 0 ? remove("V", i) : deleteTerm(kb, held);
    }
    case TElementKind::Slot: return deleteSlot(kb, held);
    default: return -1;
    }
}

namespace {

template <class T>
void removeFiled(TList<T>& list, const std::set<QString>& folderIds)
{
    auto& raw = list.Raw();
    std::erase_if(raw, [&](const auto& e) { return folderIds.contains(e->PackageName); });
}

} // namespace

int DeleteFolder(TKnowledgeBase& kb, const TTmObj* folder)
{
    const int kind = PackageListKindOf(kb, folder);
    if (kind < 0)
        return -1;
    TLineList* list = PackageList(kb, kind);
    // "The folder and all its contents": its sub-folders and what they hold go with it,
    // or they would stay in the list under a parent that no longer exists.
    const QString folderId = folder->ID;
    std::set<QString> ids{folderId};
    for (int i = 0; i < list->Count() && !folderId.isEmpty(); ++i)
        if (const auto* sub = list->ObjectAs<TTmObj>(i); sub && sub != folder && sub->ID_Root == folderId)
            ids.insert(sub->ID);
    ids.erase(QString()); // an empty PackageName means "at the group's top", not "in this folder"
    switch (kind) {
    case 0: removeFiled(*kb.Templates, ids); break;
    case 1: removeFiled(*kb.Facts, ids); break;
    case 2: removeFiled(*kb.GRules, ids); break;
    case 3: removeFiled(*kb.Rules, ids); break;
    }
    // The lines own their folders: compare by identity and saved ID, never through `folder`.
    for (int i = list->Count() - 1; i >= 0; --i) {
        const auto* p = list->ObjectAs<TTmObj>(i);
        if (p && (p == folder || (!folderId.isEmpty() && p->ID_Root == folderId)))
            list->Delete(i);
    }
    return 0;
}

} // namespace WindowCommands
