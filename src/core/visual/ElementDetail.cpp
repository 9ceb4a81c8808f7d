#include "visual/ElementDetail.h"

#include "model/ElementKind.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Messages.h"
#include "visual/ElementPosition.h"

namespace {

std::vector<TElementDetail::TRow> slotRows(const TList<TSlot>& slots)
{
    std::vector<TElementDetail::TRow> rows;
    for (const auto& s : slots)
        rows.push_back({{s->Name, s->DataType, s->Value}, s});
    return rows;
}

// One row per entry of a usage list, the entry's text first.
std::vector<TElementDetail::TRow> usageRows(const TLineList* list)
{
    std::vector<TElementDetail::TRow> rows;
    for (int i = 0; list && i < list->Count(); ++i)
        rows.push_back({{list->Strings(i)}, list->SharedObject(i)});
    return rows;
}

template <class T, class Copy>
std::shared_ptr<TObject> copied(const T& element, Copy&& copy)
{
    std::shared_ptr<T> out;
    copy(&element, out);
    return out;
}

} // namespace

TElementDetail::TElementDetail(const TKnowledgeBase* kb, std::shared_ptr<TObject> element)
    : kb_(kb)
    , element_(std::move(element))
{
}

QString TElementDetail::Caption() const
{
    TObject* e = element_.get();
    if (const auto* s = As<TSlot>(e))
        return LS(QStringLiteral("Slot detail: ")) + s->Name;
    if (const auto* r = As<TRule>(e))
        return LS(QStringLiteral("Rule detail: ")) + r->ID;
    if (const auto* f = As<TFact>(e))
        return LS(QStringLiteral("Fact detail: ")) + f->ID;
    if (const auto* t = As<TTemplate>(e))
        return LS(QStringLiteral("Template detail: ")) + t->ID;
    if (const auto* g = As<TGRule>(e))
        return LS(QStringLiteral("Generalized rule detail: ")) + g->ID;
    return LS(QStringLiteral("Detail"));
}

QString TElementDetail::PageKey(int page)
{
    static const char* const keys[PageCount] = {"General properties", "Properties (Atributes)", "Relations", "Facts",
                                                "Conditions1", "Actions1", "Actions1", "Rules1"};
    return page >= 0 && page < PageCount ? QString::fromLatin1(keys[page]) : QString();
}

std::vector<TElementDetail::TColumn> TElementDetail::Columns(int page)
{
    switch (page) {
    case Properties: return {{QStringLiteral("Name"), 100}, {QStringLiteral("DataType"), 70}, {QStringLiteral("Value"), 222}};
    case Relations: return {{QStringLiteral("Used in the rule"), 190}, {QStringLiteral("Role"), 202}};
    case Facts: return {{QStringLiteral("Used in the fact"), 392}};
    case Conditions:
    case ActionTemplates: return {{QStringLiteral("Templates4"), 392}};
    case Operations: return {{QStringLiteral("Operations"), 65}, {QStringLiteral("Facts"), 327}};
    case Rules: return {{QStringLiteral("Used in the rule"), 392}};
    default: return {};
    }
}

TElementDetail::TFields TElementDetail::Fields() const
{
    TFields f;
    TObject* e = element_.get();
    if (const auto* s = As<TSlot>(e)) {
        f = {s->Name, s->ShortName, QString(), s->DataType, s->Value, QString(), s->Description};
        f.ShowDataType = f.ShowValue = true;
    } else if (const auto* r = As<TRule>(e)) {
        f = {r->Name, r->ShortName, r->ID, QString(), QString(), r->Salience, r->Description};
        f.ShowSalience = true;
    } else if (const auto* fact = As<TFact>(e)) {
        f = {fact->Name, fact->ShortName, fact->ID, QString(), QString(), QString(), fact->Description};
    } else if (const auto* t = As<TTemplate>(e)) {
        f = {t->Name, t->ShortName, t->ID, QString(), QString(), QString(), t->Description};
    } else if (const auto* g = As<TGRule>(e)) {
        f = {g->Name, g->ShortName, g->ID, QString(), QString(), QString(), g->Description};
    }
    return f;
}

std::vector<int> TElementDetail::Pages() const
{
    switch (KindOf(element_.get())) {
    case TElementKind::Slot: return {General};
    case TElementKind::Rule: return {General, Conditions, Operations};
    case TElementKind::Fact: return {General, Properties};
    case TElementKind::Template: return {General, Properties, Relations, Facts};
    case TElementKind::GRule: return {General, Conditions, ActionTemplates, Rules};
    default: return {};
    }
}

std::vector<TElementDetail::TRow> TElementDetail::Rows(int page) const
{
    std::vector<TRow> rows;
    TObject* e = element_.get();
    if (const auto* f = As<TFact>(e); f && page == Properties)
        return slotRows(*f->Slots);
    if (const auto* t = As<TTemplate>(e)) {
        if (page == Properties)
            return slotRows(*t->Slots);
        if (page == Relations && kb_) {
            rows = usageRows(kb_->IndexesOfGUT(t).get());
            for (TRow& row : rows)
                row.Cells << LS(row.Cells[0].contains(QStringLiteral("[A")) ? QStringLiteral("Action")
                                                                            : QStringLiteral("Condition"));
        } else if (page == Facts && kb_) {
            rows = usageRows(kb_->IndexesOfFUT(t).get());
        }
        return rows;
    }
    if (const auto* r = As<TRule>(e)) {
        if (page == Conditions)
            for (const auto& c : *r->Conditions)
                rows.push_back({{c->Fact ? c->Fact->Name : QString()}, c});
        else if (page == Operations)
            for (const auto& a : *r->Actions)
                rows.push_back({{a->Operator, a->Fact ? a->Fact->Name : QString()}, a});
        return rows;
    }
    if (const auto* g = As<TGRule>(e)) {
        if (page == Conditions || page == ActionTemplates)
            for (const auto& c : page == Conditions ? *g->Conditions : *g->Actions)
                rows.push_back({{c->Name}, c});
        else if (page == Rules && kb_)
            rows = usageRows(kb_->IndexesOfRUG(g).get());
    }
    return rows;
}

std::shared_ptr<TObject> TElementDetail::ForSurface(const TKnowledgeBase& kb, TObject& drawn, int x, int y)
{
    const auto copyTemplate = [&](const TTemplate* t, std::shared_ptr<TTemplate>& out) { kb.CopyTemplate(1, t, out); };
    const auto copyFact = [&](const TFact* f, std::shared_ptr<TFact>& out) { kb.CopyFact(1, f, out); };
    if (auto* t = As<TTemplate>(&drawn))
        return copied(*t, copyTemplate);
    if (auto* f = As<TFact>(&drawn))
        return copied(*f, copyFact);
    if (auto* g = As<TGRule>(&drawn)) {
        TObject* hit = GetElementByPosition(*g, x, y);
        if (auto* component = As<TTemplate>(hit))
            return copied(*component, copyTemplate);
        if (As<TGRule>(hit))
            return copied(*g, [&](const TGRule* from, std::shared_ptr<TGRule>& out) { kb.CopyGRule(1, from, out); });
        return nullptr;
    }
    if (auto* r = As<TRule>(&drawn)) {
        TObject* hit = GetElementByPosition(*r, x, y);
        const TFact* fact = nullptr;
        if (auto* c = As<TCondition>(hit))
            fact = c->Fact.get();
        else if (auto* a = As<TRAction>(hit))
            fact = a->Fact.get();
        if (fact)
            return copied(*fact, copyFact);
        if (As<TRule>(hit))
            return copied(*r, [&](const TRule* from, std::shared_ptr<TRule>& out) { kb.CopyRule(1, from, out); });
    }
    return nullptr;
}

TObject* TElementDetail::EditTarget(TKnowledgeBase& kb, const TObject* shown)
{
    if (const auto* t = As<TTemplate>(shown)) {
        const int i = kb.IndexOfTemplateByID(t->ID);
        return i >= 0 ? kb.Templates->Items(i) : nullptr;
    }
    if (const auto* g = As<TGRule>(shown)) {
        const int i = kb.IndexOfGRuleByID(g->ID);
        return i >= 0 ? kb.GRules->Items(i) : nullptr;
    }
    if (const auto* r = As<TRule>(shown)) {
        const int i = kb.IndexOfRuleByID(r->ID);
        return i >= 0 ? kb.Rules->Items(i) : nullptr;
    }
    if (const auto* f = As<TFact>(shown)) {
        const int i = kb.IndexOfFactByID(f->ID);
        if (i >= 0)
            return kb.Facts->Items(i);
        // a fact of a rule is changed through its rule
        for (const auto& r : *kb.Rules) {
            for (const auto& c : *r->Conditions)
                if (c->Fact && (c->Fact.get() == shown || (!f->ID.isEmpty() && c->Fact->ID == f->ID)))
                    return r.get();
            for (const auto& a : *r->Actions)
                if (a->Fact && (a->Fact.get() == shown || (!f->ID.isEmpty() && a->Fact->ID == f->ID)))
                    return r.get();
        }
    }
    return nullptr;
}
