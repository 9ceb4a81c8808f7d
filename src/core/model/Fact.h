#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// A fact (a case): an instance of a template.
class TFact : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Fact;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    std::unique_ptr<TList<TSlot>> Slots;
    QString Mode;
    std::unique_ptr<TLineList> DrawParams;
    QString Description;
    QString Hash;
    QString PackageName;
    QString RootPackageName;

    void Init();
    ~TFact() override;

    // --- content hash
    QString GetHash();

    TSlot* Slot(int i) const;
    int SlotCount() const;

    int GetSlotByName(const QString& Sn) const;
    void Trans(const TLineList& TL);

    // Code-generation mark: "0" writes the fact with all its slots (ordered facts).
    int FactOrderMark(const QString& m);
    QString GetDescriptionOnKBLanguage(const QString& DllName) const;
    int MakeACloneFrom(const TFact* F2);
    int GetSlotsFrom(const TTemplate* T);
    QString GetBriefTextualDescription() const;
    QString CompletenessCheck() const;
};
