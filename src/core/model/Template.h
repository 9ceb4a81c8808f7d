#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// A template of facts (cases): a named pattern of slots.
class TTemplate : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Template;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    QString Description;
    std::unique_ptr<TList<TSlot>> Slots;
    std::unique_ptr<TLineList> DrawParams;
    QString PackageName;
    QString RootPackageName;

    void Init();
    ~TTemplate() override;

    bool isEqual(const TTemplate* T2) const;

    TSlot* Slot(int i) const;
    int SlotCount() const;

    int IndexOf(const QString& S, int c) const;
    int GetSlotByName(const QString& Sn) const;
    void PurifyName();
    QString CheckNameForRestrictedSymbols() const;
    void Trans(const TLineList& TL);
    QString GetDescriptionOnKBLanguage(const QString& DllName, const TKnowledgeBase* kb) const;

    int MakeACloneFrom(int m, const TTemplate* T2);
    int Delete(int i);
};
