#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>

// A fuzzy variable: a term of a scale, or a stand-alone fuzzy variable of a base.
class TFVar : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Term;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString Description;
    QString FScaleName;
    std::unique_ptr<TLineList> ListOfValues;
    QString UnitsName;
    QString FType;
    int Len = 0;
    std::unique_ptr<TLineList> DrawParams;

    void Init();

    int CopyFrom(const TFVar* Source);
    void Trans(const TLineList& TL);
};

// A fuzzy scale (linguistic variable). Its terms are the objects of ListOfValues, owned.
class TFScale : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Scale;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString Description;
    std::unique_ptr<TLineList> ListOfValues;
    QString Min;
    QString Max;
    int Len = 0;
    QString FType;
    QString UnitsName;
    std::unique_ptr<TLineList> DrawParams;

    void Init();

    int TermCount() const;
    TFVar* Term(int i) const;
    void AddTerm(std::shared_ptr<TFVar> term);

    int CopyFrom(const TFScale* Source);
    void Trans(const TLineList& TL);

    QString GetInterval(int c, int F) const;
};
