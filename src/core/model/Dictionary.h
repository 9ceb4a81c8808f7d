#pragma once
#include "model/LineList.h"

#include <QString>
#include <memory>

// A concept dictionary loaded from a dictionary file.
class TCDictionary : public TObject {
public:
    QString FName;
    QString Name;
    QString Description;
    std::unique_ptr<TLineList> Names;
    std::unique_ptr<TLineList> Values;

    void Init();

    int Copy(const TCDictionary* tmDic);
};
