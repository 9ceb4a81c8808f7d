#include "ruleset/PresentElements.h"

#include "model/KnowledgeBase.h"
#include "storage/snapshot/SnapshotFields.h"

#include <type_traits>

namespace {

// Every text prefixed with its length, so no value can pass for a separator.
void put(QString& key, const QString& text)
{
    key += QString::number(text.size());
    key += QLatin1Char(':');
    key += text;
}

// Identifiers, hashes and drawing positions are not content: a copy takes new identifiers,
// hashes are recomputed by whoever compares them, and positions follow the drawing.
template <class T, class M>
bool notContent(M T::*field)
{
    if constexpr (requires { &T::ID; })
        if constexpr (std::is_same_v<decltype(&T::ID), M T::*>)
            if (field == &T::ID)
                return true;
    if constexpr (requires { &T::Hash; })
        if constexpr (std::is_same_v<decltype(&T::Hash), M T::*>)
            if (field == &T::Hash)
                return true;
    if constexpr (requires { &T::DrawParams; })
        if constexpr (std::is_same_v<decltype(&T::DrawParams), M T::*>)
            if (field == &T::DrawParams)
                return true;
    return false;
}

template <class T>
void putFields(QString& key, const T& e);

void putValue(QString& key, const QString& s)
{
    put(key, s);
}

void putValue(QString& key, int v)
{
    put(key, QString::number(v));
}

// A line list by its text; the terms a scale's list owns by their own fields.
void putValue(QString& key, const std::unique_ptr<TLineList>& lines)
{
    if (!lines) {
        key += QLatin1Char('-');
        return;
    }
    put(key, lines->Text());
    for (int i = 0; i < lines->Count(); ++i)
        if (const auto* term = lines->ObjectAs<TFVar>(i))
            putFields(key, *term);
}

template <class E>
void putValue(QString& key, const std::unique_ptr<TList<E>>& list)
{
    if (!list) {
        key += QLatin1Char('-');
        return;
    }
    key += QString::number(list->Count()) + QLatin1Char('[');
    for (const auto& e : *list) {
        if (e)
            putFields(key, *e);
        else
            key += QLatin1Char('-');
    }
    key += QLatin1Char(']');
}

void putValue(QString& key, const std::shared_ptr<TFact>& f)
{
    if (f)
        putFields(key, *f);
    else
        key += QLatin1Char('-');
}

template <class T>
void putFields(QString& key, const T& e)
{
    key += QLatin1Char('{');
    Snapshot::ForEachField<T>([&](auto field) {
        if (notContent(field))
            return;
        // A copied slot reads an empty data type as "String": the two are the same slot.
        if constexpr (std::is_same_v<T, TSlot> && std::is_same_v<decltype(field), decltype(&TSlot::DataType)>)
            if (field == &TSlot::DataType && e.DataType.isEmpty()) {
                putValue(key, QStringLiteral("String"));
                return;
            }
        putValue(key, e.*field);
    });
    key += QLatin1Char('}');
}

template <class List>
QSet<QString> keysOf(const List& list)
{
    QSet<QString> out;
    out.reserve(list.Count());
    for (const auto& e : list)
        if (e)
            out.insert(TPresentElements::KeyOf(*e));
    return out;
}

template <class T>
QString keyOf(const T& e)
{
    QString key;
    putFields(key, e);
    return key;
}

} // namespace

TPresentElements::TPresentElements(const TKnowledgeBase& kb)
    : templates_(keysOf(*kb.Templates)),
      facts_(keysOf(*kb.Facts)),
      rules_(keysOf(*kb.Rules)),
      grules_(keysOf(*kb.GRules)),
      scales_(keysOf(*kb.FScales)),
      tasks_(keysOf(*kb.Tasks))
{
}

QString TPresentElements::KeyOf(const TTemplate& t) { return keyOf(t); }
QString TPresentElements::KeyOf(const TFact& f) { return keyOf(f); }
QString TPresentElements::KeyOf(const TRule& r) { return keyOf(r); }
QString TPresentElements::KeyOf(const TGRule& g) { return keyOf(g); }
QString TPresentElements::KeyOf(const TFScale& s) { return keyOf(s); }

QString TPresentElements::KeyOf(const TTask& t)
{
    // The task's own fields and its query case; where its links lead is not content.
    QString key = keyOf(t);
    putValue(key, t.F1);
    return key;
}

bool TPresentElements::HasTemplate(const TTemplate& t) const { return templates_.contains(KeyOf(t)); }
bool TPresentElements::HasFact(const TFact& f) const { return facts_.contains(KeyOf(f)); }
bool TPresentElements::HasRule(const TRule& r) const { return rules_.contains(KeyOf(r)); }
bool TPresentElements::HasGRule(const TGRule& g) const { return grules_.contains(KeyOf(g)); }
bool TPresentElements::HasScale(const TFScale& s) const { return scales_.contains(KeyOf(s)); }
bool TPresentElements::HasTask(const TTask& t) const { return tasks_.contains(KeyOf(t)); }
