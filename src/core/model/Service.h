#pragma once
// Small records of the help pane and of the cloud service lists.
#include "model/Object.h"

#include <QString>

class THelpMessage : public TObject {
public:
    int ID = 0;
    QString Title;
    QString Body;
};

class TTessel_module : public TObject {
public:
    QString ID;
    QString Name;
    QString Description;
    int mType = 0;
    int mStatus = 0;
};

class TTessel_kb : public TObject {
public:
    QString ID;             // at most 255 characters
    QString Name;           // at most 255
    QString Description;
    QString subject_domain; // at most 255
    QString author;         // at most 255
    int kbType = 0;
    int kbStatus = 0;
};
