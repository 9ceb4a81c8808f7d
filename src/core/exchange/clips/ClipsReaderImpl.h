#pragma once
// The reader's working state, shared by its construct readers (ClipsReader.cpp) and its rule
// reader (ClipsRuleReader.cpp).
#include "exchange/clips/ClipsReader.h"
#include "exchange/clips/ClipsTree.h"

#include <QHash>
#include <QSet>

// Identifier, name and "Key: value" notes found in the comments before a node.
struct TClipsNotes {
    bool hasHeader = false;
    QString id;
    QString name;
    QHash<QString, QString> keyed;
    QString Value(const QString& key) const { return keyed.value(key); }
    bool Has(const QString& key) const { return keyed.contains(key); }
};

// One field or slot constraint of a pattern: a value with its operator, or a variable.
struct TClipsConstraint {
    bool ok = true;
    QString value;
    QString op;      // "" for equality, "<>", ">", ...
    QString var;     // bound variable, if any
    bool hasValue = false;
};

// A comparison of one subject with a constant, as tests and queries write it: (> ?x 3),
// (< 3 ?x), (eq ?f:slot "a"), (and (numberp ?x) (> ?x 3)), (> (str-compare ?x "a") 0).
// subject: a variable's text ("?x", "?f:slot"), or "#k" for (nth$ k ?f:implied); op: "" for
// equality, "<>", ">", "<", ">=", "<=".
bool ClipsComparison(const TClipsNode& expr, QString& subject, QString& op, QString& value);

class TClipsReaderImpl {
public:
    TClipsReaderImpl(const TClipsTree& tree, TKnowledgeBase& kb) : tree_(tree), kb_(kb) {}
    void Read();

    int Skipped = 0;
    QStringList SkippedWhat;

    // --- used by the rule reader
    TClipsNotes Notes(const TClipsNode& node, bool baseNotes);
    void Skip(const QString& what);
    TTemplate* TemplateOf(const QString& relation, bool ordered, int fields);
    bool IsOrdered(const QString& relation) const { return ordered_.contains(relation); }
    // A fact (or pattern, with constraints) read from a list; null when it is not understood.
    std::shared_ptr<TFact> ReadFact(const TClipsNode& node, bool pattern, QHash<QString, QString>* varSlots);
    static QString ValueText(const TClipsNode& atom);
    static std::vector<TClipsConstraint> Fields(const TClipsNode& list, size_t from);
    static QString Symbol(const TClipsNode& atom);
    void ReadRule(const TClipsNode& node);

private:
    void readTemplate(const TClipsNode& node);
    void readFacts(const TClipsNode& node);
    void readFunction(const TClipsNode& node);
    void readGlobals(const TClipsNode& node);

    const TClipsTree& tree_;
    TKnowledgeBase& kb_;
    QHash<QString, TTemplate*> templates_; // by CLIPS name
    QSet<QString> ordered_;                // relations written as ordered facts
};
