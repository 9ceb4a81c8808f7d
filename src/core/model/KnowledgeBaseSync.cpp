// Keeping facts in step with their templates, renaming through change lists, deletion.
#include "model/KnowledgeBase.h"

#include "model/ElementCopy.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/TemplateIndex.h"

#include <QHash>
#include <QSet>

namespace {

QSet<QString> slotNames(const TList<TSlot>& slots)
{
    QSet<QString> out;
    out.reserve(slots.Count());
    for (const auto& s : slots)
        out.insert(s->ShortName);
    return out;
}

// Appends to `to` a copy of every slot of `from` whose ShortName `to` does not have yet.
void addMissingSlots(const TList<TSlot>& from, TList<TSlot>& to)
{
    QSet<QString> have = slotNames(to);
    for (const auto& s : from) {
        if (have.contains(s->ShortName))
            continue;
        auto copy = std::make_shared<TSlot>();
        TKnowledgeBase::CopySlot(s.get(), copy.get());
        to.Add(std::move(copy));
        have.insert(s->ShortName);
    }
}

// SyncFact once the fact's template is known (index t, -1 when there is none). Returns
// the index of a template it appended, else -1.
int syncWithTemplate(TKnowledgeBase& kb, TFact& f, int m, int t)
{
    if (m == 0 && t >= 0) {
        const TTemplate& templ = *(*kb.Templates)[t];
        if (f.Name.isEmpty())
            f.Name = templ.Name;
        addMissingSlots(*templ.Slots, *f.Slots);
        const QSet<QString> known = slotNames(*templ.Slots);
        for (int i = f.SlotCount() - 1; i >= 0; --i)
            if (!known.contains(f.Slot(i)->ShortName))
                f.Slots->Delete(i);
    } else if (m == 1 && t < 0) {
        auto templ = New<TTemplate>();
        templ->ShortName = f.ShortName;
        templ->Description = f.Name;
        templ->Name = f.ShortName;
        ElementCopy::AppendSlots(*f.Slots, *templ->Slots);
        return kb.Templates->Add(std::move(templ));
    } else if (m == 1) {
        addMissingSlots(*f.Slots, *(*kb.Templates)[t]->Slots);
    }
    return -1;
}

} // namespace

int TKnowledgeBase::SyncFact(TFact* tmF, int m)
{
    if (!tmF)
        return -1;
    try {
        syncWithTemplate(*this, *tmF, m, IndexOfTemplate(tmF));
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TKnowledgeBase::Sync(int m)
{
    TTemplateIndex index(*Templates);
    auto sync = [&](TFact* f) {
        if (!f)
            return;
        const int added = syncWithTemplate(*this, *f, m, index.Find(f->ShortName));
        if (added >= 0)
            index.Appended(f->ShortName, added);
    };
    try {
        for (const auto& f : *Facts)
            sync(f.get());
        for (const auto& r : *Rules) {
            for (const auto& c : *r->Conditions)
                sync(c->Fact.get());
            for (const auto& a : *r->Actions)
                sync(a->Fact.get());
        }
    } catch (const std::exception&) {
        // stops silently; what was synchronised stays so
    }
    return 0;
}

void TKnowledgeBase::Update(const TLineList* FL, const TLineList* CL)
{
    if (!FL || !CL)
        return;
    QHash<QString, QString> changes; // first line of each name wins
    changes.reserve(CL->Count());
    for (int i = 0; i < CL->Count(); ++i)
        if (const QString name = CL->Names(i); !changes.contains(name))
            changes.insert(name, CL->ValueFromIndex(i));
    auto rename = [&](const QString& key, QString& field) {
        const auto it = changes.constFind(key);
        if (it != changes.constEnd())
            field = it.value();
    };
    for (int i = 0; i < FL->Count(); ++i) {
        TFact* f = FL->ObjectAs<TFact>(i);
        if (!f)
            continue;
        rename(QStringLiteral("tsn") + f->ShortName, f->ShortName);
        rename(QStringLiteral("tn") + f->Name, f->Name);
        for (int j = f->SlotCount() - 1; j >= 0; --j) {
            TSlot* s = f->Slot(j);
            rename(QStringLiteral("ssn") + s->ShortName, s->ShortName);
            rename(QStringLiteral("sn") + s->Name, s->Name);
        }
    }
}

int TKnowledgeBase::Delete(const QString& s, int i)
{
    if (s.isEmpty())
        return -1;
    auto remove = [i](auto& list) {
        if (i < 0 || i >= list.Count())
            return -1;
        list.Delete(i);
        return 0;
    };
    switch (s.at(0).unicode()) {
    case 'F': return remove(*Facts);
    case 'G': return remove(*GRules);
    case 'P': return remove(*Tasks);
    case 'R': return remove(*Rules);
    case 'S': return remove(*FScales);
    case 'T': return remove(*Templates);
    case 'V': return remove(*FVars);
    default: return -2;
    }
}

int TKnowledgeBase::GetObjForReplacement(const QString& FN, TLineList* ObjLst) const
{
    if (!ObjLst)
        return -1;
    ObjLst->Clear();
    QSet<QString> seen;
    auto consider = [&](const std::shared_ptr<TFact>& f) {
        if (!f || f->ShortName != FN)
            return;
        const QString d = f->GetBriefTextualDescription();
        if (seen.contains(d))
            return;
        seen.insert(d);
        ObjLst->AddWeak(d, f);
    };
    for (int r = Rules->Count() - 1; r >= 0; --r) {
        const TRule* rule = (*Rules)[r];
        for (const auto& c : *rule->Conditions)
            consider(c->Fact);
        for (const auto& a : *rule->Actions)
            consider(a->Fact);
    }
    return ObjLst->Count();
}

int TTemplate::Delete(int i)
{
    if (i < 0 || i >= SlotCount())
        return -1;
    Slots->Delete(i);
    return 0;
}
