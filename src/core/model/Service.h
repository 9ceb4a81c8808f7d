#pragma once
// Small records of the help pane and of the cloud service lists.
#include "model/ElementKind.h"
#include "model/Object.h"

#include <QString>

class THelpMessage : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::HelpMessage;
    TElementKind ElementKind() const override { return StaticKind; }

    int ID = 0;
    QString Title;
    QString Body;
};

class TTessel_module : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::CloudModule;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString Description;
    int mType = 0;
    int mStatus = 0;
};

class TTessel_kb : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::CloudBase;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;             // at most 255 characters
    QString Name;           // at most 255
    QString Description;
    QString subject_domain; // at most 255
    QString author;         // at most 255
    int kbType = 0;
    int kbStatus = 0;
};
