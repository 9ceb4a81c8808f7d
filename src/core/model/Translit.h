#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"

#include <QString>
#include <mutex>
#include <vector>

// Russian-to-Latin (FL) and Latin-to-Russian (BL) transliteration through ordered
// substitution tables of from=to lines.
class TTranslit : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Translit;
    TElementKind ElementKind() const override { return StaticKind; }

    TLineList FL;
    TLineList BL;

    void Init();

    // Applies every line of TL in order: each occurrence of the name part is replaced by
    // the value part (exact, left to right, non-overlapping).
    QString Trans(const QString& S, const TLineList& TL) const;

    // The application's one transliterator, initialised on first use.
    static TTranslit& Instance();
    // FL transliteration through the application's transliterator.
    static QString ToLatin(const QString& S) { return Instance().Trans(S, Instance().FL); }

private:
    // A table whose keys are single code units and whose outputs contain no key can be
    // applied in one pass; that holds for FL and is what makes service names cheap.
    struct Plan {
        const TLineList* list = nullptr;
        quint64 version = ~quint64(0);
        bool singlePass = false;
        std::vector<QString> map; // indexed by code unit; valid only when singlePass
        std::vector<bool> mapped;
    };
    const Plan& planFor(const TLineList& TL) const;
    mutable std::mutex planMutex_;
    mutable Plan planFL_;
    mutable Plan planBL_;
};
