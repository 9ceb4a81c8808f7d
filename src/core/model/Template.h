#pragma once
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

// A template of facts (cases): a named pattern of slots.
class TTemplate : public TObject {
public:
    QString ID;
    QString Name;
    QString ShortName;
    QString Description;
    std::unique_ptr<TList<TSlot>> Slots;
    std::unique_ptr<TLineList> DrawParams;
    QPointer<QObject> LoomImage;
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
