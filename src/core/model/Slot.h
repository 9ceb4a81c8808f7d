#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>

// A slot (property) of a template or of a fact. No Init: it owns no lists.
class TSlot : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Slot;
    TElementKind ElementKind() const override { return StaticKind; }

    QString Name;
    QString ShortName;
    QString Description;
    QString Value;
    QString DataType;
    QString Constraint;

    int CopyFrom(const TSlot* Source);
    void PurifyName();
    QString CheckNameForRestrictedSymbols() const;
    void Trans(const TLineList& TL);
    QString GetDescriptionOnKBLanguage(const QString& DllName, const QString& kind) const;

    QString GetSimpleDataType() const;
    QString TempValue() const;
};

// An argument of a function: the same six fields as a slot.
class TArgument : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Argument;
    TElementKind ElementKind() const override { return StaticKind; }

    QString Name;
    QString ShortName;
    QString Description;
    QString Value;
    QString DataType;
    QString Constraint;

    void Trans(const TLineList& TL);
};
