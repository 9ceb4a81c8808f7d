#pragma once
// Drools (DRL) program text: templates become declared types, rules become rules with
// salience and when/then, the base's facts are inserted by a first rule "Initial facts".
// Names become Java identifiers (types UpperCamelCase, fields lowerCamelCase), texts become
// escaped Java strings, and comments never hold a line break, so nothing can break out.
#include "exchange/CodeGenerator.h"
#include "exchange/code/CodePlan.h"
#include "exchange/drools/DroolsTypeTable.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

class TDrlText;

class TDroolsWriter : public TCodeGenerator {
public:
    QString KnowledgeBase(const TKnowledgeBase& kb) override;
    void KnowledgeBasePieces(const TKnowledgeBase& kb, const std::function<void(QStringView)>& take) override;
    QString Template(const TTemplate& t, const TKnowledgeBase* kb) override;
    QString Slot(const QString& kind, const TSlot& s) override;
    QString Rule(const TRule& r) override;
    QString Fact(const TFact& f) override;
    QString Function(const TFunct& f) override;
    QString GlobalVar(const TGlobalVar& v) override;

    // Java forms, public for the tests.
    static QString TypeName(const QString& name);
    static QString FieldName(const QString& name);
    static QString JavaString(const QString& text);
    static QString PackageName(const QString& name);

private:
    static constexpr qsizetype kPiece = 256 * 1024;
    void prepare(const TKnowledgeBase* kb);
    // The whole base into out; with take, handed over a piece at a time between elements.
    void writeBase(const TKnowledgeBase& kb, TDrlText& out, const std::function<void(QStringView)>* take);
    void nameTypes();
    QString typeOf(const QString& shortName) const;
    QString fieldOf(const QString& templ, const QString& slot) const;
    bool numericField(const TSlotPlan& s) const;
    // Whether slot k of plan p (none when k is negative) is written as numbers.
    bool numericAt(const TTemplatePlan* p, int k) const;
    QString declaration(const TTemplatePlan& p) const;
    // The plan of a template and the names made for it; null and empty when the plan lacks
    // the template.
    std::pair<const TTemplatePlan*, TDrlTypeTable::TType> planOf(const QString& templ) const;
    // The place of a fact's slot in plan p, as p->IndexOfSlot(shortName) gives it; the places
    // hint and next are tried first, then the slot whose name lies where shortName's does.
    static int slotIndex(const TTemplatePlan& p, const TDrlTypeTable::TType& names, const QString& shortName, int hint,
                         int next);
    static void writeLiteral(TDrlText& out, bool numeric, const QString& value);
    void writeConstraints(TDrlText& out, const TFact& f) const;
    // The lines making and inserting the fact, each after indent, joined by line feeds; the
    // variable is varPrefix followed by varNumber (left out when negative).
    void writeConstruction(TDrlText& out, const TFact& f, QLatin1StringView varPrefix, int varNumber,
                           QLatin1StringView indent) const;
    void writeRule(TDrlText& out, const TRule& r, const QString& name) const;
    QString setterOf(const QString& templ, const QString& slot) const;
    static QString setter(QString field);
    static void writeComment(TDrlText& out, const QString& text);
    static QString comment(const QString& text);

    TCodePlan plan_;
    QHash<QString, QString> types_;                 // template ShortName -> type name
    QHash<QString, QHash<QString, QString>> fields_; // template ShortName -> slot -> field
    TDrlTypeTable names_;                           // by the plan's templates, in their order
    QString certaintyFactor_;                       // the words before a rule's certainty factor
    // The fact whose slots are being written last had slot k of its plan when seen_[k] is
    // seenMark_: a slot is written once, as it first stands.
    mutable std::vector<unsigned> seen_;
    mutable unsigned seenMark_ = 0;
};
