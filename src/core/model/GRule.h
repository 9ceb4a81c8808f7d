#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// A rule template (generalized rule): which templates make up the IF and THEN parts of
// a family of rules. The components are private copies of the base's templates.
class TGRule : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::GRule;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    QString Description;
    std::unique_ptr<TList<TTemplate>> Conditions;
    std::unique_ptr<TList<TTemplate>> Actions;
    QString PackageName;
    QString RootPackageName;
    std::unique_ptr<TLineList> DrawParams;

    void Init();
    ~TGRule() override;

    // --- shape, equality and component lookups
    QString GetRUID() const;
    QString GetRUIDV2() const;
    int GetAtomsCnt(const QString& F) const;
    bool isEqual(const TGRule* G2) const;
    bool isEqualByConditions(const TGRule* G2) const;
    int IndexOfComponentByName(int k, const QString& N) const;
    int IndexOfConditionByID(const QString& s) const;
    int IndexOfConditionByName(const QString& s) const;
    int IndexOfActionByID(const QString& s) const;
    int IndexOfActionByName(const QString& s) const;

    // Overwrites this rule template with G2's content and fresh component copies; the ID
    // stays. 0, -1 on failure.
    int MakeACloneFrom(const TKnowledgeBase* KB, const TGRule* G2);
    // Fills this rule template from one library line "ShortName=Name:conditions:actions"
    // against KB's templates. 0; -1 with ShortName "[Error]" when the line is malformed.
    int Load(const QString& s, const TKnowledgeBase* KB);

    void PurifyName();
    QString CheckNameForRestrictedSymbols() const;
};
