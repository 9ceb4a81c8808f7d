// Copies of elements made for a receiving base: the base supplies new identifiers, the
// caller owns the copy and appends it where it belongs.
#include "model/KnowledgeBase.h"

#include "model/ElementCopy.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

namespace {

const QString kError = QStringLiteral("Error");

// Mode 1 keeps the source's identifier; other modes, and an empty one, take a new identifier.
QString copyId(const TKnowledgeBase& kb, int M, const QString& sourceId, QChar prefix)
{
    if (M == 1 && !sourceId.isEmpty())
        return sourceId;
    return kb.NewID(QString(prefix));
}

} // namespace

namespace ElementCopy {

int AppendSlots(const TList<TSlot>& from, TList<TSlot>& to)
{
    int rc = 0;
    for (const auto& s : from) {
        auto copy = std::make_shared<TSlot>();
        if (TKnowledgeBase::CopySlot(s.get(), copy.get()) != 0)
            rc = -1;
        to.Add(std::move(copy));
    }
    return rc;
}

int FactContent(const TFact& from, TFact& to)
{
    to.Name = from.Name;
    to.ShortName = from.ShortName;
    to.Description = from.Description;
    to.Hash = from.Hash;
    to.PackageName = from.PackageName;
    to.RootPackageName = from.RootPackageName;
    to.Mode = from.Mode;
    return AppendSlots(*from.Slots, *to.Slots);
}

namespace {
template <class Part>
std::shared_ptr<Part> copyPart(const Part& src, const QString& factId, int& rc)
{
    auto out = std::make_shared<Part>();
    out->Operator = src.Operator;
    if (src.Fact) {
        out->Fact = New<TFact>();
        out->Fact->ID = factId;
        if (FactContent(*src.Fact, *out->Fact) != 0) {
            out->Fact->Name = kError;
            rc = -1;
        }
    }
    return out;
}
} // namespace

int RuleParts(const TRule& src, TRule& dst, const QString& factId)
{
    int rc = 0;
    for (const auto& a : *src.Actions)
        if (a)
            dst.Actions->Add(copyPart(*a, factId, rc));
    for (const auto& c : *src.Conditions)
        if (c)
            dst.Conditions->Add(copyPart(*c, factId, rc));
    return rc;
}

std::shared_ptr<TFVar> Term(const TFVar& src)
{
    auto term = New<TFVar>();
    term->ID = src.ID;
    term->Name = src.Name;
    term->Description = src.Description;
    term->FScaleName = src.FScaleName;
    term->ListOfValues->SetText(src.ListOfValues->Text());
    term->UnitsName = src.UnitsName;
    term->FType = src.FType;
    term->Len = src.Len;
    term->DrawParams->SetText(src.DrawParams->Text());
    return term;
}

} // namespace ElementCopy

int TKnowledgeBase::CopySlot(const TSlot* S1, TSlot* S2)
{
    if (!S2)
        return -1;
    if (!S1) {
        S2->Name = kError;
        return -1;
    }
    S2->Name = S1->Name;
    S2->ShortName = S1->ShortName;
    S2->Description = S1->Description;
    S2->Value = S1->Value;
    S2->DataType = S1->DataType.isEmpty() ? QStringLiteral("String") : S1->DataType;
    S2->Constraint = S1->Constraint;
    return 0;
}

int TKnowledgeBase::CopyArgument(const TArgument* S1, TArgument* S2)
{
    if (!S2)
        return -1;
    if (!S1) {
        S2->Name = kError;
        return -1;
    }
    S2->Name = S1->Name;
    S2->ShortName = S1->ShortName;
    S2->Description = S1->Description;
    S2->Value = S1->Value;
    S2->DataType = S1->DataType;
    S2->Constraint = S1->Constraint;
    return 0;
}

int TKnowledgeBase::CopyTemplate(int M, const TTemplate* T1, std::shared_ptr<TTemplate>& T2) const
{
    T2 = New<TTemplate>();
    if (!T1)
        return -1;
    TTemplate& t = *T2;
    return ElementCopy::Guarded([&] {
        t.ID = copyId(*this, M, T1->ID, QLatin1Char('T'));
        t.Name = T1->Name;
        t.ShortName = T1->ShortName;
        t.PackageName = T1->PackageName;
        t.RootPackageName = T1->RootPackageName;
        t.Description = T1->Description;
        return ElementCopy::AppendSlots(*T1->Slots, *t.Slots);
    });
}

int TKnowledgeBase::CopyFact(int M, const TFact* F1, std::shared_ptr<TFact>& F2) const
{
    F2 = New<TFact>();
    TFact& f = *F2;
    const int rc = F1 ? ElementCopy::Guarded([&] {
        f.ID = copyId(*this, M, F1->ID, QLatin1Char('F'));
        return ElementCopy::FactContent(*F1, f);
    })
                      : -1;
    if (rc != 0)
        f.Name = kError;
    return rc;
}

int TKnowledgeBase::CopyRule(int M, const TRule* R1, std::shared_ptr<TRule>& R2) const
{
    R2 = New<TRule>();
    if (!R1)
        return -1;
    TRule& r = *R2;
    return ElementCopy::Guarded([&] {
        r.ID = copyId(*this, M, R1->ID, QLatin1Char('R'));
        r.Name = R1->Name;
        r.ShortName = R1->ShortName;
        r.PackageName = R1->PackageName;
        r.RootPackageName = R1->RootPackageName;
        r.Description = R1->Description;
        r.CF = R1->CF;
        r.Salience = R1->Salience;
        // The facts of a rule are not in the base's Facts, so one scan of Facts gives
        // the identifier every fact copy of this rule would get.
        return ElementCopy::RuleParts(*R1, r, NewID(QStringLiteral("F")));
    });
}

int TKnowledgeBase::CopyScale(int M, const TFScale* S1, std::shared_ptr<TFScale>& S2) const
{
    S2 = New<TFScale>();
    if (!S1)
        return -1;
    TFScale& s = *S2;
    return ElementCopy::Guarded([&] {
        s.ID = copyId(*this, M, S1->ID, QLatin1Char('S'));
        s.Name = S1->Name;
        s.Description = S1->Description;
        s.Min = S1->Min;
        s.Max = S1->Max;
        s.UnitsName = S1->UnitsName;
        s.Len = S1->Len;
        s.FType = S1->FType;
        s.DrawParams->SetText(S1->DrawParams->Text());
        for (int i = 0; i < S1->TermCount(); ++i)
            if (const TFVar* term = S1->Term(i))
                s.AddTerm(ElementCopy::Term(*term));
        return 0;
    });
}

int TKnowledgeBase::CopyTask(int M, const TTask* T1, std::shared_ptr<TTask>& T2) const
{
    T2 = New<TTask>();
    TTask& t = *T2;
    const int rc = T1 ? ElementCopy::Guarded([&] {
        t.ID = copyId(*this, M, T1->ID, QLatin1Char('P'));
        t.Name = T1->Name;
        t.Description = T1->Description;
        t.PackageName = T1->PackageName;
        t.RootPackageName = T1->RootPackageName;
        t.Authors = T1->Authors;
        t.Creation_date = T1->Creation_date;
        t.Modification_date = T1->Modification_date;
        t.Logo_file = T1->Logo_file;
        t.task_Ver = T1->task_Ver;
        t.CBRPResults->SetText(T1->CBRPResults->Text());
        t.K1 = T1->K1;
        t.K2 = T1->K2;
        t.DSST = T1->DSST; // one decision table for the task and all its copies
        if (!T1->F1)
            return 0;
        std::shared_ptr<TFact> query;
        const int factRc = CopyFact(1, T1->F1.get(), query);
        t.F1 = std::move(query);
        return factRc;
    })
                      : -1;
    if (rc != 0)
        t.Name = kError;
    return rc;
}

int TKnowledgeBase::CopyPkg(const TTmObj* P1, std::shared_ptr<TTmObj>& P2) const
{
    P2 = std::make_shared<TTmObj>();
    if (!P1)
        return -1;
    P2->ID = P1->ID;
    P2->Name = P1->Name;
    P2->ID_Root = P1->ID_Root;
    P2->ID2 = P1->ID2;
    return 0;
}
