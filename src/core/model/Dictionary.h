#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"

#include <QString>
#include <memory>

// A concept dictionary loaded from a dictionary file.
class TCDictionary : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Dictionary;
    TElementKind ElementKind() const override { return StaticKind; }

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
