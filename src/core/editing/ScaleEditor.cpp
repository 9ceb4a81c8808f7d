/*
 * Keeps a private working scale (S1_) that the setters change field by field, while the knowledge
 * base stays untouched until Confirm. In new-scale mode S1_ is a fresh tabular scale. In
 * existing-scale mode S1_ is a copy of the chosen scale, and existing_ points at the live one.
 * Min, Max, the term count and the name all go through RebuildTerms, which regenerates terms and
 * evenly spaced points only for the "Tabular" type. Confirm then creates the new scale or writes
 * the changed fields back to the live one, each inside a logged edit.
 */
#include "editing/ScaleEditor.h"

#include "editing/DecimalInput.h"
#include "model/FScale.h"
#include "model/KnowledgeBase.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Initials.h"
#include "util/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by Types, startNew and RebuildTerms, so only this exact text enables term rebuilding.
const QString kTabular = QStringLiteral("Tabular");

// Each point of a term is stored as one "x=membership" line, e.g. "0.5=1".
QString pointLine(const QString& x, const QString& m) { return x + QLatin1Char('=') + m; }

double roundedStep(double step)
{
    // Keeps two decimals, e.g. 1/3 gives round(33.33)/100 = 0.33.
    return std::round(step * 100.0) / 100.0;
}

} // namespace

// The proposed name is cut to 255 characters before it is looked up or used for a new scale name.
TScaleEditor::TScaleEditor(TKnowledgeBase& KB2, const QString& ScN)
    : kb_(KB2)
    , scN_(ScN.left(255))
{
    // A scale already named scN_ is opened for editing; any other name starts a new scale.
    const int found = kb_.IndexOfFScale(scN_);
    if (found >= 0) {
        SetExistingMode(true);
        ChooseScale(found);
    } else {
        startNew();
    }
}

TScaleEditor::~TScaleEditor() = default;

QString TScaleEditor::Caption()
{
    return QLatin1Char(' ') + Translation::Get(15, QStringLiteral("Describing a fuzzy variable"));
}

QStringList TScaleEditor::Types()
{
    // The order here is the order a type picker shows; only the first entry drives term
    // generation.
    return {kTabular,
            QStringLiteral("Analytical linear S-shaped"),
            QStringLiteral("Analytical linear Z-shaped"),
            QStringLiteral("Analytical trapezoid"),
            QStringLiteral("Analytical triangle"),
            QStringLiteral("Analytical P-shaped"),
            QStringLiteral("Analytical S-shaped"),
            QStringLiteral("Analytical Z-shaped")};
}

QStringList TScaleEditor::ScaleList() const
{
    QStringList out;
    for (const auto& s : *kb_.FScales) {
        QStringList terms;
        for (int i = 0; i < s->TermCount(); ++i)
            if (const TFVar* t = s->Term(i))
                terms << t->Name;
        // The multi-argument arg fills %1 to %5 in one pass, so a "%" inside a name or term is not
        // substituted again.
        out << QStringLiteral("[%1] %2 {%3} [%4;%5]").arg(s->ID, s->Name, terms.join(QLatin1Char(';')), s->Min, s->Max);
    }
    return out;
}

void TScaleEditor::startNew()
{
    existing_ = nullptr;
    S1_ = New<TFScale>();
    int n = 0;
    // Finds the first free number, e.g. with "F0-Temp" taken and "F1-Temp" free the new scale is
    // "F1-Temp".
    while (kb_.IndexOfFScale(QLatin1Char('F') + QString::number(n) + QLatin1Char('-') + scN_) >= 0)
        ++n;
    S1_->Name = QLatin1Char('F') + QString::number(n) + QLatin1Char('-') + scN_;
    S1_->Min = QStringLiteral("0");
    S1_->Max = QStringLiteral("1");
    // Two terms on [0, 1], so RebuildTerms creates "val_0" and "val_1" right away.
    S1_->Len = 2;
    S1_->FType = kTabular;
    RebuildTerms();
}

void TScaleEditor::SetExistingMode(bool existing)
{
    // With an empty scale list, existing mode cannot be entered and the editor stays on or starts
    // a new scale.
    if (existing && !kb_.FScales->IsEmpty()) {
        ChooseScale(0);
        return;
    }
    // A new scale is kept when one is already being described, so toggling the mode does not
    // discard it.
    if (!existing || !S1_)
        startNew();
}

bool TScaleEditor::ChooseScale(int index)
{
    if (index < 0 || index >= kb_.FScales->Count())
        return false;
    existing_ = kb_.FScales->Items(index);
    // S1_ is overwritten by a copy of the live scale; edits stay on the copy until Confirm.
    kb_.CopyScale(1, existing_, S1_);
    if (S1_->Min.isEmpty())
        S1_->Min = QStringLiteral("0");
    // An empty Max becomes "0", which RebuildTerms treats as "no range" and leaves the terms
    // alone.
    if (S1_->Max.isEmpty())
        S1_->Max = QStringLiteral("0");
    // Len follows the copied terms, so the next RebuildTerms does not replace them.
    S1_->Len = S1_->TermCount();
    return true;
}

int TScaleEditor::ChosenScale() const
{
    return existing_ ? kb_.FScales->IndexOf(existing_) : -1;
}

double TScaleEditor::number(const QString& text) const
{
    double v = 0;
    // Unreadable text counts as 0, which all range checks below rely on.
    return DecimalInput::Read(text, v) ? v : 0.0;
}

void TScaleEditor::SetName(const QString& text)
{
    S1_->Name = text;
    RebuildTerms();
}

void TScaleEditor::SetUnits(const QString& text) { S1_->UnitsName = text; }
void TScaleEditor::SetDescription(const QString& text) { S1_->Description = text; }
void TScaleEditor::SetType(const QString& type) { S1_->FType = type; }

void TScaleEditor::SetTermCount(int count)
{
    // Keeps 1 to 5 terms, e.g. 0 becomes 1 and 9 becomes 5.
    S1_->Len = std::clamp(count, 1, 5);
    RebuildTerms();
}

TScaleEditor::TField TScaleEditor::SetMin(const QString& typed)
{
    TField f{DecimalInput::Normalised(typed), false};
    double v = 0;
    // The check uses the current Max, e.g. with Max "1" a typed "5" is shown as a red "0".
    if (!DecimalInput::Read(typed, v) || v > number(S1_->Max))
        f = {QStringLiteral("0"), true};
    S1_->Min = f.Text;
    RebuildTerms();
    return f;
}

TScaleEditor::TField TScaleEditor::SetMax(const QString& typed)
{
    TField f{DecimalInput::Normalised(typed), false};
    double v = 0;
    // Likewise, a value below the current Min or unreadable text becomes a red "0".
    if (!DecimalInput::Read(typed, v) || v < number(S1_->Min))
        f = {QStringLiteral("0"), true};
    S1_->Max = f.Text;
    RebuildTerms();
    return f;
}

bool TScaleEditor::RebuildTerms()
{
    // Returns without change when there are no terms, when Max is the text "0" or when the type is
    // not tabular.
    if (S1_->Len == 0 || S1_->Max == QLatin1String("0") || S1_->FType != kTabular)
        return false;
    // Terms are only replaced when their count differs, so points the user typed survive changes
    // of Min or Max otherwise.
    if (S1_->TermCount() != S1_->Len) {
        S1_->ListOfValues->Clear();
        for (int i = 0; i < S1_->Len; ++i) {
            auto term = New<TFVar>();
            term->Name = QStringLiteral("val_") + QString::number(i);
            term->FType = S1_->FType;
            S1_->AddTerm(std::move(term));
        }
    }
    for (int i = 0; i < S1_->TermCount(); ++i)
        if (TFVar* t = S1_->Term(i); t && t->Len != 0 && t->ListOfValues->Count() != t->Len)
            RefillPoints(*t);
    return true;
}

void TScaleEditor::RefillPoints(TFVar& term) const
{
    if (term.Len <= 0)
        return;
    const double min = number(S1_->Min);
    // Example: Min 0, Max 1, Len 4 gives step 0.33 and points 0, 0.33, 0.66, then Max; Len 1 gives
    // only the Max point.
    const double step = term.Len == 1 ? 0.0 : roundedStep((number(S1_->Max) - min) / (term.Len - 1));
    term.ListOfValues->Clear();
    for (int i = 0; i + 1 < term.Len; ++i)
        term.ListOfValues->Add(pointLine(DecimalInput::Text(min + i * step), QStringLiteral("0")));
    // The last point takes Max's text as typed rather than a computed value, so rounding never
    // falls short of Max.
    term.ListOfValues->Add(pointLine(S1_->Max, QStringLiteral("0")));
}

void TScaleEditor::SetTermName(int term, const QString& text)
{
    TFVar* t = S1_->Term(term);
    if (!t || text.trimmed().isEmpty())
        return;
    t->Name = text;
    // The scale's own value list keeps the term names in step with the terms, line per term index.
    S1_->ListOfValues->SetString(term, text);
}

void TScaleEditor::SetPointCount(int term, int count)
{
    TFVar* t = S1_->Term(term);
    if (!t || count < 1)
        return;
    t->Len = count;
    // Changing the count throws away the term's points and spreads new ones over [Min, Max].
    if (t->ListOfValues->Count() != t->Len)
        RefillPoints(*t);
}

TScaleEditor::TField TScaleEditor::SetPointX(int term, int point, const QString& typed)
{
    TFVar* t = S1_->Term(term);
    if (!t || point < 0 || point >= t->ListOfValues->Count())
        return {typed, false};
    TField f{DecimalInput::Normalised(typed), false};
    double v = 0;
    if (!DecimalInput::Read(typed, v) || v < number(S1_->Min) || v > number(S1_->Max))
        f = {S1_->Min, true};
    // Keeps the point's membership and replaces only its x.
    t->ListOfValues->SetString(point, pointLine(f.Text, t->ListOfValues->ValueFromIndex(point)));
    return f;
}

TScaleEditor::TField TScaleEditor::SetPointMembership(int term, int point, const QString& typed)
{
    TFVar* t = S1_->Term(term);
    if (!t || point < 0 || point >= t->ListOfValues->Count())
        return {typed, false};
    TField f{DecimalInput::Normalised(typed), false};
    double v = 0;
    if (!DecimalInput::Read(typed, v) || v < 0 || v > 1)
        f = {QStringLiteral("0"), true};
    // Keeps the point's x and replaces only its membership.
    t->ListOfValues->SetString(point, pointLine(t->ListOfValues->Names(point), f.Text));
    return f;
}

std::vector<QPointF> TScaleEditor::ChartPoints(int term) const
{
    std::vector<QPointF> out;
    const TFVar* t = S1_->Term(term);
    if (!t || t->ListOfValues->IsEmpty())
        return out;
    const TLineList& l = *t->ListOfValues;
    const auto membership = [&](int i) { return number(l.ValueFromIndex(i)); };
    // The comparison is between texts, so "0.0" against a Min of "0" still adds a leading point.
    if (l.Names(0) != S1_->Min)
        out.emplace_back(number(S1_->Min), membership(0));
    for (int i = 0; i < l.Count(); ++i)
        out.emplace_back(number(l.Names(i)), membership(i));
    if (l.Names(l.Count() - 1) != S1_->Max)
        out.emplace_back(number(S1_->Max), membership(l.Count() - 1));
    return out;
}

int TScaleEditor::Confirm(TEditRunner& edits, QString& refusal)
{
    refusal.clear();
    if (S1_->Name.trimmed().isEmpty()) {
        refusal = LS(QStringLiteral("Please, check the variable name"));
        return -1;
    }
    if (existing_) {
        TFScale& live = *existing_;
        const bool changed = live.UnitsName != S1_->UnitsName || live.Description != S1_->Description ||
                             live.Min != S1_->Min || live.Max != S1_->Max || live.Len != S1_->Len;
        if (changed)
            edits.Run(LS(QStringLiteral("Edit the scale")) + QStringLiteral(": ") + live.Name, TOperationsLog::Edit,
                      [&] {
                          live.UnitsName = S1_->UnitsName;
                          live.Description = S1_->Description;
                          live.Min = S1_->Min;
                          live.Max = S1_->Max;
                          live.Len = S1_->Len;
                          return true;
                      });
        // Counts as confirmed whether or not an edit was run.
        confirmed_ = existing_;
        return 0;
    }
    TFScale& made = *S1_;
    // Initials are taken before the logged step, from the name as it stands on Ok.
    const QString prefix = Initials(made.Name) + QLatin1Char('-');
    edits.Run(LS(QStringLiteral("Create a new scale")) + QStringLiteral(": ") + made.Name, TOperationsLog::Create, [&] {
        for (int i = 0; i < made.TermCount(); ++i) {
            if (TFVar* t = made.Term(i)) {
                // Example: a scale whose initials are "fpt" turns "val_0" into "fpt-val_0", and
                // the scale's list line follows.
                t->Name = prefix + t->Name;
                t->FScaleName = made.Name;
                made.ListOfValues->SetString(i, t->Name);
            }
        }
        made.ID = kb_.NewID(QStringLiteral("S"));
        // The base shares ownership of S1_, so the pointer kept in confirmed_ stays valid.
        kb_.FScales->Add(S1_);
        return true;
    });
    confirmed_ = S1_.get();
    return 0;
}
