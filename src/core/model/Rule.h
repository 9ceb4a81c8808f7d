#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// One condition of a rule: a connective and the fact pattern it matches (owned).
class TCondition : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Condition;
    TElementKind ElementKind() const override { return StaticKind; }

    QString Operator;
    std::shared_ptr<TFact> Fact;

    QString GetOperator() const;
    QString GetInfo(int c, int f, const TKnowledgeBase* tKB) const;
};

// One action of a rule: "add", "rem" (and, in drawings, "mdf", "halt") with its fact (owned).
class TRAction : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Action;
    TElementKind ElementKind() const override { return StaticKind; }

    QString Operator;
    std::shared_ptr<TFact> Fact;

    QString GetOperator() const;
    QString GetInfo(int c, int f, const TKnowledgeBase* tKB) const;
};

// A production rule.
class TRule : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Rule;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    QString Description;
    QString Salience;
    QString CF;
    std::unique_ptr<TList<TCondition>> Conditions;
    std::unique_ptr<TList<TRAction>> Actions;
    QString Hash;
    QString PackageName;
    QString RootPackageName;
    std::unique_ptr<TLineList> DrawParams;

    void Init();
    ~TRule() override;

    // --- shape and content
    QString GetRUID() const;
    QString GetRUIDV2() const;
    QString GetHash(int mode);
    int GetAtomsCnt(const QString& F) const;

    QString NewID(const QString& s) const;
    void PurifyName();
    QString CheckNameForRestrictedSymbols() const;
    void Trans(const TLineList& TL);

    // Sets Mode of the facts of every condition and action; 0, or -1 when the walk fails.
    int FactOrderMark(const QString& m);
    QString GetDescriptionOnKBLanguage(const QString& DllName) const;
    int MakeACloneFrom(const TKnowledgeBase* KB6, const TRule* R2);
    int InserRuleComponent(int k, int i, const QString& Op, const TTemplate* T);
    int GetStructureFrom(const TGRule* G);
    int ClearStructure();
    QString CompletenessCheck() const;
};
