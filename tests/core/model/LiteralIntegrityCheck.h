#pragma once
// The integrity check written the plain way: every template against every later one,
// every new line against all lines so far, every slot against every template slot. Slow,
// but obviously what the check means; the real check must give exactly its messages.
#include "ModelBuilders.h"

#include <utility>
#include <vector>

namespace literal {

using Messages = std::vector<std::pair<QString, TObject*>>;

inline Messages CheckForCErrors(TKnowledgeBase& kb)
{
    Messages out;
    auto present = [&](const QString& line) {
        for (const auto& m : out)
            if (QString::compare(m.first, line, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    auto addUnique = [&](const QString& line, TObject* o) {
        if (!present(line))
            out.emplace_back(line, o);
    };
    auto names = [&](const auto& list, const QString& label) {
        for (int i = 0; i < list.Count(); ++i) {
            const auto* e = list[i];
            const QString sym = e->CheckNameForRestrictedSymbols();
            if (!sym.isEmpty())
                addUnique("[" + e->ID + "]: " + label + " \"" + e->ShortName + "\" contains restricted symbols: " + sym,
                          list[i]);
            for (int j = i + 1; j < list.Count(); ++j)
                if (list[j]->ShortName == e->ShortName)
                    addUnique("[" + list[j]->ID + "]: " + label + " \"" + list[j]->ShortName + "\" is a duplicate",
                              list[j]);
        }
    };
    auto slots = [&](const TList<TSlot>& slots, const TTemplate* t, const QString& prefix, TObject* o) {
        for (const auto& s : slots) {
            bool found = false;
            for (const auto& ts : *t->Slots)
                found = found || QString::compare(ts->ShortName, s->ShortName, Qt::CaseInsensitive) == 0;
            if (!found)
                out.emplace_back(prefix + " Slot " + s->ShortName + " in the template " + t->ShortName +
                                     " is not found",
                                 o);
        }
    };
    names(*kb.Templates, "Shortname of the template:");
    names(*kb.Rules, "Shortname of the rule:");
    for (const auto& g : *kb.GRules) {
        auto components = [&](const TList<TTemplate>& list, const QString& label) {
            for (const auto& c : list) {
                const int t = kb.IndexOfTemplateByShortName(c->ShortName, QString());
                if (t < 0)
                    out.emplace_back("[" + g->ID + "]: " + label + " Template \"" + c->ShortName + "\" is not found",
                                     g.get());
                else
                    slots(*c->Slots, kb.Templates->Items(t), "[" + g->ID + "]: " + label, c.get());
            }
        };
        components(*g->Conditions, "Condition of the generzlized rule:");
        components(*g->Actions, "Action of the generalized rule:");
    }
    for (const auto& r : *kb.Rules) {
        auto part = [&](TFact* f, const QString& label) {
            const int t = kb.IndexOfTemplate(f);
            if (t < 0)
                out.emplace_back("[" + r->ID + "]: " + label + " Template \"" + f->ShortName +
                                     "\" for the fact is not found",
                                 f);
            else
                slots(*f->Slots, kb.Templates->Items(t), "[" + r->ID + "]: " + label, f);
        };
        for (const auto& c : *r->Conditions)
            part(c->Fact.get(), "Condition of the rule:");
        for (const auto& a : *r->Actions)
            part(a->Fact.get(), "Action of the rule:");
    }
    for (const auto& f : *kb.Facts) {
        const int t = kb.IndexOfTemplate(f.get());
        if (t < 0)
            out.emplace_back("[" + f->ID + "]: Template \"" + f->ShortName + "\" for the fact  is not found", f.get());
        else
            slots(*f->Slots, kb.Templates->Items(t), "[" + f->ID + "]: ", f.get());
    }
    return out;
}

} // namespace literal
