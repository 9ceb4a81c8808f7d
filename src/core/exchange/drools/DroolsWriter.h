#pragma once
// Drools (DRL) program text: templates become declared types, rules become rules with
// salience and when/then, the base's facts are inserted by a first rule "Initial facts".
// Names become Java identifiers (types UpperCamelCase, fields lowerCamelCase), texts become
// escaped Java strings, and comments never hold a line break, so nothing can break out.
#include "exchange/CodeGenerator.h"
#include "exchange/code/CodePlan.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

class TDroolsWriter : public TCodeGenerator {
public:
    QString KnowledgeBase(const TKnowledgeBase& kb) override;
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
    void prepare(const TKnowledgeBase* kb);
    void nameTypes();
    QString typeOf(const QString& shortName) const;
    QString fieldOf(const QString& templ, const QString& slot) const;
    bool numericField(const TSlotPlan& s) const;
    QString literal(const TSlotPlan* s, const QString& value) const;
    static QString literal(bool numeric, const QString& value);
    QString declaration(const TTemplatePlan& p) const;
    QString constraints(const TFact& f) const;
    // The lines making and inserting the fact, each after indent, joined by line feeds.
    QString construction(const TFact& f, const QString& var, QLatin1StringView indent) const;
    void appendConstruction(QString& out, const TFact& f, const QString& var, QLatin1StringView indent) const;
    QString setterOf(const QString& templ, const QString& slot) const;
    static QString setter(QString field);
    QString rule(const TRule& r, const QString& name) const;
    static QString comment(const QString& text);

    TCodePlan plan_;
    QHash<QString, QString> types_;                 // template ShortName -> type name
    QHash<QString, QHash<QString, QString>> fields_; // template ShortName -> slot -> field
    // A template's type, and its fields and their setters ("set" + Field) in its plan's order.
    struct TTypeNames {
        QString Type;
        QStringList Fields;
        QStringList Setters;
        std::vector<bool> Numeric; // written as numbers
    };
    QHash<QString, TTypeNames> names_; // template ShortName -> names
    const TTypeNames* namesOf(const QString& templ) const;
};
