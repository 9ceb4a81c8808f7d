#pragma once
// What the class-model exchanges (StarUML MDJ and XMI, the XTM and CXL plug-ins) are compared
// by: the templates with their slots, and the condition-to-action pairs of the rule templates.
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "plugins/PluginHost.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace classmodel {

// A plug-in built into the program folder.
inline QString Plugin(const char* name)
{
    return QStringLiteral(ORVX_PROGRAM_DIR "/Dll/") + QString::fromLatin1(name) + QStringLiteral(".so");
}

// "Template: slot, slot" per template, in order.
inline QStringList TemplatesAndSlots(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates) {
        QStringList slots;
        for (const auto& s : *t->Slots)
            slots << s->Name;
        out << t->Name + QStringLiteral(": ") + slots.join(QStringLiteral(", "));
    }
    return out;
}

// "Condition>Action" for every pair a rule template states, sorted.
inline QStringList Pairs(const TKnowledgeBase& kb)
{
    QSet<QString> pairs;
    for (const auto& g : *kb.GRules)
        for (const auto& c : *g->Conditions)
            for (const auto& a : *g->Actions)
                pairs << c->Name + QLatin1Char('>') + a->Name;
    QStringList out(pairs.begin(), pairs.end());
    out.sort();
    return out;
}

// "A+B->C" per rule template from the names of its components, in order.
inline QStringList RuleTemplateShapes(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& g : *kb.GRules) {
        QStringList c, a;
        for (const auto& t : *g->Conditions)
            c << t->Name;
        for (const auto& t : *g->Actions)
            a << t->Name;
        out << c.join(QLatin1Char('+')) + QStringLiteral("->") + a.join(QLatin1Char('+'));
    }
    return out;
}

// A file read by an importer plug-in into a fresh base.
inline std::unique_ptr<TKnowledgeBase> ImportWith(const char* plugin, const QString& file, TFormatResult* result = nullptr)
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    const TFormatResult r = Plugins::Import(*kb, Plugin(plugin), file, true);
    if (result)
        *result = r;
    return kb;
}

} // namespace classmodel
