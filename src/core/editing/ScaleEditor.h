#pragma once
// The scale editor without its widgets: describing a fuzzy scale for a slot of the template
// editor, either a new one (added to the base on Ok) or one the base has (changed on Ok).
// Texts come from language file 015 and the messages of 012.
#include "model/ModelFwd.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TEditRunner;

class TScaleEditor {
public:
    // KB2: the base the scale is for; ScN: the name the template editor proposes. When KB2
    // has a scale of that name the editor starts on it, else on a new scale.
    TScaleEditor(TKnowledgeBase& KB2, const QString& ScN);
    ~TScaleEditor();

    // " Describing a fuzzy variable".
    static QString Caption();
    // "Tabular", "Analytical linear S-shaped", ... : the scale types, as FType holds them.
    static QStringList Types();
    // One line per scale of the base: "[" ID "] " Name " {" terms joined by ";" "} [" Min ";" Max "]".
    QStringList ScaleList() const;

    bool ExistingMode() const { return existing_ != nullptr; }
    // Existing-scale mode chooses the first scale of the list (none: stays in new-scale
    // mode); new-scale mode starts a new scale "F" n "-" ScN.
    void SetExistingMode(bool existing);
    // Existing-scale mode: that scale of the list is worked on. False for no such entry.
    bool ChooseScale(int index);
    // The entry of the list chosen (-1 in new-scale mode).
    int ChosenScale() const;
    // The scale being described: a copy of the chosen one, or the new one.
    TFScale& Scale() const { return *S1_; }

    // What a checked number field shows after a change: its text and whether it is red.
    struct TField {
        QString Text;
        bool Red = false;
    };
    // The fields. Each change of the name, Min, Max or number of terms rebuilds the terms
    // (RebuildTerms).
    void SetName(const QString& text);
    void SetUnits(const QString& text);
    void SetDescription(const QString& text);
    void SetType(const QString& type);
    void SetTermCount(int count);
    // Min: unreadable or above Max shows a red "0"; Max: unreadable or below Min.
    TField SetMin(const QString& typed);
    TField SetMax(const QString& typed);

    // With a number of terms, a Max other than "0" and the type "Tabular": when the number of
    // terms differs, the terms become that many new ones, "val_0", "val_1" ...; every term
    // whose number of points differs from its Len gets Len new points (RefillPoints).
    // True when it applied.
    bool RebuildTerms();
    // The term's points: Len points from Min to Max at equal steps (the step rounded to 2
    // decimals), membership 0, the last one at Max.
    void RefillPoints(TFVar& term) const;

    // The term rows' fields.
    void SetTermName(int term, const QString& text);
    void SetPointCount(int term, int count);
    // An x outside [Min, Max] (or no number) becomes Min, red.
    TField SetPointX(int term, int point, const QString& typed);
    // A membership outside [0, 1] (or no number) becomes "0", red.
    TField SetPointMembership(int term, int point, const QString& typed);
    // The points the term's chart draws: the points in order, from (Min, first membership)
    // when the first x is not Min, to (Max, last membership) when the last is not Max.
    std::vector<QPointF> ChartPoints(int term) const;

    // "Ok": a blank name is refused with "Please, check the variable name" (refusal set,
    // -1). A new scale's terms are named after the scale's initials ("fpt-val_0"), it gets
    // an ID and joins the base's scales, as a logged creation. A chosen scale takes what was
    // changed, as a logged edit when anything was. 0; Name() is then the scale's name.
    int Confirm(TEditRunner& edits, QString& refusal);
    // The scale made or chosen on the last Confirm (null before).
    TFScale* Confirmed() const { return confirmed_; }

private:
    void startNew();
    double number(const QString& text) const;

    TKnowledgeBase& kb_;
    QString scN_;
    std::shared_ptr<TFScale> S1_;
    TFScale* existing_ = nullptr;
    TFScale* confirmed_ = nullptr;
};
