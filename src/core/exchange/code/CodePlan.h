#pragma once
// What the code generators need to know about each template beyond the template itself:
// the slots that facts and rules use (a fact may name a slot, or a template, that the base
// lacks), the kinds of value each slot takes, the values used where a slot lists its allowed
// values, and whether the template's facts are written as ordered facts. Built once per
// generation so that the program text declares exactly what it uses and always loads.
#include "model/ModelFwd.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace CodeValue {
// The kind of literal a value becomes.
enum Kind { None = 0, Number = 1, String = 2, Symbol = 4 };

// "Number" when the value (every item of a ";" list) reads as a number, else "String":
// what an empty DataType stands for.
QString DeducedDataType(const QString& value);
// The kind a non-empty value takes in a slot of this data type.
Kind Classify(const QString& value, const QString& dataType);
// The same for a data type of that declared kind.
Kind ClassifyAs(const QString& value, Kind declared);
// The declared kind of a data type ("Fuzzy" values are symbols).
Kind DeclaredKind(const QString& dataType);
// Items of a template value that lists allowed values ("a;b"), empty when it lists none.
QStringList AllowedValues(const QString& value);
// Comparison operators as the generators use them: "=" (also for an empty or unknown
// constraint), "<>", ">", "<", ">=", "<=".
const QString& Operator(const QString& constraint);
// The content of a fact as a comparable key: its template and its filled slots with their
// operators, in any order. A retract names the condition with the same key.
QString ContentKey(const TFact& f);
// Conditions split into runs joined by "and"; a condition whose connective is "or" starts a
// new run ("and" binds tighter than "or", as the rule reads).
std::vector<std::vector<int>> ConditionRuns(const TRule& r);
bool IsOr(const TCondition& c);
} // namespace CodeValue

struct TSlotPlan {
    // What every value written looks at comes first, within one cache line.
    QString ShortName;
    QString EffectiveType;  // declared, or deduced when empty
    int Kinds = 0;          // CodeValue::Kind bits of every value the slot takes
    CodeValue::Kind Declared = CodeValue::String; // DeclaredKind(EffectiveType)
    bool ListsValues = false; // Value lists allowed values
    bool UsedOutsideList = false; // a fact or rule uses a value the list lacks
    QString Name;
    QString Description;
    QString DataType;       // as declared ("" when undeclared)
    QString Value;          // the template slot's default value or allowed-value list
    const TSlot* Source = nullptr; // null for a slot only facts use
    QStringList Allowed;      // the items of a list of allowed values
    QSet<QString> AllowedSet; // the same, for a long list

    // Whether every value facts and rules use is one of the allowed values.
    bool AllowedValuesHold() const { return !UsedOutsideList; }
    bool Allows(const QString& value) const;
};

struct TTemplatePlan {
    QString ShortName;
    const TTemplate* Source = nullptr; // null when the base has no template of this name
    std::vector<TSlotPlan> Slots;
    QHash<QString, int> SlotIndex;
    // What finding a slot and noting a value mostly need, side by side for all the slots:
    // where the slot's name's characters lie and how many there are (the plan's copy keeps
    // them alive and unchanged), and whether no value can change the slot's plan any more.
    struct TSlotKey {
        const QChar* NameData = nullptr;
        qsizetype NameSize = 0;
        bool Settled = false;
        bool Names(const QString& shortName) const
        {
            return NameData == shortName.constData() && NameSize == shortName.size();
        }
    };
    std::vector<TSlotKey> SlotKeys;
    int FactCount = 0;
    int OrderedFactCount = 0;

    // Ordered facts when the template has facts and every one of them is marked "0".
    bool Ordered() const { return FactCount > 0 && FactCount == OrderedFactCount; }
    int IndexOfSlot(const QString& shortName) const { return SlotIndex.value(shortName, -1); }
    // As above, tried first at hint. A fact's slots mostly follow one another in the
    // template's order, from any slot on: the hint for the next is the place after the last.
    int IndexOfSlot(const QString& shortName, int hint) const
    {
        // Names read from one file share their characters: the same characters are the same name.
        if (hint >= 0 && static_cast<size_t>(hint) < SlotKeys.size()) {
            if (SlotKeys[static_cast<size_t>(hint)].Names(shortName) || Slots[static_cast<size_t>(hint)].ShortName == shortName)
                return hint;
        }
        // Elsewhere in a template of a usual size: the same characters, looked for among the
        // places of its names.
        constexpr size_t kLookedThrough = 64;
        if (SlotKeys.size() <= kLookedThrough) {
            for (size_t i = 0; i < SlotKeys.size(); ++i)
                if (SlotKeys[i].Names(shortName))
                    return static_cast<int>(i);
        }
        return IndexOfSlot(shortName);
    }
    const TSlotPlan* Slot(const QString& shortName) const;
};

class TCodePlan {
public:
    // The whole base: its templates in order (a later template with the same ShortName is a
    // duplicate and is left out), then every fact and rule.
    void AddBase(const TKnowledgeBase& kb);
    void AddTemplate(const TTemplate& t);
    void AddFact(const TFact& f);
    void AddRule(const TRule& r);

    const TTemplatePlan* Find(const QString& shortName) const;
    const std::vector<TTemplatePlan>& Templates() const { return templates_; }
    const std::vector<const TTemplate*>& Duplicates() const { return duplicates_; }

private:
    TTemplatePlan& planFor(const QString& shortName);
    void addSlot(TTemplatePlan& p, const TSlot& s, bool fromTemplate);
    // Notes a value the slot takes; true once no value can change the slot's plan.
    static bool noteValue(TSlotPlan& s, const QString& value);
    static bool settled(const TSlotPlan& s);

    // The index of the plan named shortName, or -1; remembered by where the name's
    // characters lie when they are the plan's own.
    qsizetype indexOf(const QString& shortName) const;

    std::vector<TTemplatePlan> templates_;
    QHash<QString, size_t> index_;
    std::vector<const TTemplate*> duplicates_;
    // Names read from one file share their characters: a fact's template name mostly lies
    // where its plan's name lies. The plan's own copy keeps those characters alive and
    // unchanged, so the same place and length are the same name. Every place of a plan's own
    // name that was looked up is kept, in a table open by place (at most half full, empty
    // until a name is first found), so that no two templates push each other out of it.
    struct TPlace {
        const QChar* Data = nullptr; // null: free
        qsizetype Size = 0;
        size_t Index = 0;
    };
    void remember(const QChar* data, qsizetype size, size_t index) const;
    mutable std::vector<TPlace> places_;
    mutable size_t placesUsed_ = 0;
    // The lists of allowed values made so far, by the value that lists them: slots that list
    // the same values share one list, which then stays in the processor's caches.
    struct TAllowed {
        QStringList List;
        QSet<QString> Set;
    };
    QHash<QString, TAllowed> allowed_;
};
