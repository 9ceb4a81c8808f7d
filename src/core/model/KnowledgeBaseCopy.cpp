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

enum class OnFailure { Keep, MarkError };

// Makes the new element, fills it (0 or -1) and, for the operations that do so, names a
// failed copy "Error". A missing source is a failure; the empty copy is still handed over.
template <class Element, class Source, class Fill>
int makeCopy(std::shared_ptr<Element>& out, const Source* source, OnFailure onFailure, Fill&& fill)
{
    out = New<Element>();
    Element& copy = *out;
    const int rc = source ? ElementCopy::Guarded([&] { return fill(*source, copy); }) : -1;
    if (rc != 0 && onFailure == OnFailure::MarkError)
        copy.Name = kError;
    return rc;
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
template <class RulePart>
std::shared_ptr<RulePart> copyPart(const RulePart& src, const QString& factId, int& rc)
{
    auto out = std::make_shared<RulePart>();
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

namespace {

// Slots and arguments carry the same six fields; a copy from nothing is named "Error".
template <class T>
int copyFields(const T* S1, T* S2, const QString& emptyType)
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
    S2->DataType = S1->DataType.isEmpty() ? emptyType : S1->DataType;
    S2->Constraint = S1->Constraint;
    return 0;
}

} // namespace

int TKnowledgeBase::CopySlot(const TSlot* S1, TSlot* S2)
{
    // a slot without a type is a text slot
    return copyFields(S1, S2, QStringLiteral("String"));
}

int TKnowledgeBase::CopyArgument(const TArgument* S1, TArgument* S2)
{
    return copyFields(S1, S2, QString());
}

int TKnowledgeBase::CopyTemplate(int M, const TTemplate* T1, std::shared_ptr<TTemplate>& T2) const
{
    return makeCopy(T2, T1, OnFailure::Keep, [&](const TTemplate& src, TTemplate& t) {
        t.ID = copyId(*this, M, src.ID, QLatin1Char('T'));
        t.Name = src.Name;
        t.ShortName = src.ShortName;
        t.PackageName = src.PackageName;
        t.RootPackageName = src.RootPackageName;
        t.Description = src.Description;
        return ElementCopy::AppendSlots(*src.Slots, *t.Slots);
    });
}

int TKnowledgeBase::CopyFact(int M, const TFact* F1, std::shared_ptr<TFact>& F2) const
{
    return makeCopy(F2, F1, OnFailure::MarkError, [&](const TFact& src, TFact& f) {
        f.ID = copyId(*this, M, src.ID, QLatin1Char('F'));
        return ElementCopy::FactContent(src, f);
    });
}

int TKnowledgeBase::CopyRule(int M, const TRule* R1, std::shared_ptr<TRule>& R2) const
{
    return makeCopy(R2, R1, OnFailure::Keep, [&](const TRule& src, TRule& r) {
        r.ID = copyId(*this, M, src.ID, QLatin1Char('R'));
        r.Name = src.Name;
        r.ShortName = src.ShortName;
        r.PackageName = src.PackageName;
        r.RootPackageName = src.RootPackageName;
        r.Description = src.Description;
        r.CF = src.CF;
        r.Salience = src.Salience;
        // The facts of a rule are not in the base's Facts, so one scan of Facts gives
        // the identifier every fact copy of this rule would get.
        return ElementCopy::RuleParts(src, r, NewID(QStringLiteral("F")));
    });
}

int TKnowledgeBase::CopyScale(int M, const TFScale* S1, std::shared_ptr<TFScale>& S2) const
{
    return makeCopy(S2, S1, OnFailure::Keep, [&](const TFScale& src, TFScale& s) {
        s.ID = copyId(*this, M, src.ID, QLatin1Char('S'));
        s.Name = src.Name;
        s.Description = src.Description;
        s.Min = src.Min;
        s.Max = src.Max;
        s.UnitsName = src.UnitsName;
        s.Len = src.Len;
        s.FType = src.FType;
        s.DrawParams->SetText(src.DrawParams->Text());
        for (int i = 0; i < src.TermCount(); ++i)
            if (const TFVar* term = src.Term(i))
                s.AddTerm(ElementCopy::Term(*term));
        return 0;
    });
}

int TKnowledgeBase::CopyTask(int M, const TTask* T1, std::shared_ptr<TTask>& T2) const
{
    return makeCopy(T2, T1, OnFailure::MarkError, [&](const TTask& src, TTask& t) {
        t.ID = copyId(*this, M, src.ID, QLatin1Char('P'));
        t.Name = src.Name;
        t.Description = src.Description;
        t.PackageName = src.PackageName;
        t.RootPackageName = src.RootPackageName;
        t.Authors = src.Authors;
        t.Creation_date = src.Creation_date;
        t.Modification_date = src.Modification_date;
        t.Logo_file = src.Logo_file;
        t.task_Ver = src.task_Ver;
        t.CBRPResults->SetText(src.CBRPResults->Text());
        t.K1 = src.K1;
        t.K2 = src.K2;
        t.DSST = src.DSST; // one decision table for the task and all its copies
        if (!src.F1)
            return 0;
        std::shared_ptr<TFact> query;
        const int rc = CopyFact(1, src.F1.get(), query);
        t.F1 = std::move(query);
        return rc;
    });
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
