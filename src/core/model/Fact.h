#pragma once
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

// A fact (a case): an instance of a template.
class TFact : public TObject {
public:
    QString ID;
    QString Name;
    QString ShortName;
    std::unique_ptr<TList<TSlot>> Slots;
    QString Mode;
    std::unique_ptr<TLineList> DrawParams;
    QPointer<QObject> LoomImage;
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
