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
    // The dictionary file: "[name]" and the name, "[description]" and the description,
    // "[names]" and one concept per line, "[values]" and the values parallel to the names.
    // 0, or -1 after a failure.
    int Load(const QString& FileName);
    int Save(const QString& FileName) const;

    int Copy(const TCDictionary* tmDic);
};
