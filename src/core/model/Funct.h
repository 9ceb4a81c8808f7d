#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// A function of the base, its body written in the rule language.
class TFunct : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Function;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    QString Description;
    QString DataType;
    QString Body;
    std::unique_ptr<TList<TArgument>> Args;
    QString PackageName;
    QString RootPackageName;

    void Init();
    ~TFunct() override;

    void Trans(const TLineList& TL);
    QString GetDescriptionOnKBLanguage(const QString& DllName) const;
};

// A global variable. No Init.
class TGlobalVar : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Global;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    QString Value;
    QString Description;
    QString DataType;
    QString PackageName;
    QString RootPackageName;

    void Trans(const TLineList& TL);
    QString GetDescriptionOnKBLanguage(const QString& DllName) const;
};
