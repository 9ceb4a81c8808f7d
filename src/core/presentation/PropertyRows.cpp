#include "presentation/PropertyRows.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "visual/LoomText.h"

namespace PropertyRows {

namespace {

// Adds rows with the depth's blanks before every caption.
class TRowWriter {
public:
    explicit TRowWriter(int depth) : prefix_(std::max(0, depth) + 1, QLatin1Char(' ')) {}

    void Add(const QString& caption, const QString& value)
    {
        rows_.Rows.push_back({prefix_ + caption, value, false, nullptr});
    }
    // An expandable row when `object` is there, a plain one otherwise.
    void Add(const QString& caption, const QString& value, std::shared_ptr<TObject> object)
    {
        const bool expandable = object != nullptr;
        rows_.Rows.push_back({prefix_ + caption, value, expandable, std::move(object)});
    }
    void SetAtPosition() { rows_.AtPosition = true; }
    TPropertyRows Take() { return std::move(rows_); }

private:
    QString prefix_;
    TPropertyRows rows_;
};

template <class T>
bool is(const TObject* o)
{
    return As<T>(o) != nullptr;
}

void addFactRows(TRowWriter& w, const TFact& f)
{
    for (const auto& s : *f.Slots)
        w.Add(QLatin1Char(' ') + s->Name, s->Value, s);
}

TPropertyRows partRows(const TFact* f, int depth)
{
    TRowWriter w(depth);
    w.Add(QStringLiteral("Name"), f ? f->Name : QString());
    w.Add(QStringLiteral("Description"), f ? f->Description : QString());
    if (f)
        addFactRows(w, *f);
    return w.Take();
}

std::shared_ptr<TFScale> scaleOfTerm(const TKnowledgeBase* kb, const QString& termName)
{
    if (!kb)
        return nullptr;
    const int i = kb->IndexOfFScaleByTerm(termName);
    return i < 0 ? nullptr : kb->FScales->Shared(i);
}

// What the "DataType" row of a fuzzy slot opens: the scale named by the value, or else the
// term of that name.
std::shared_ptr<TObject> fuzzyTarget(const TSlot& s, const TKnowledgeBase* kb)
{
    if (!kb || s.DataType != QLatin1String("Fuzzy"))
        return nullptr;
    if (const int i = kb->IndexOfFScale(s.Value); i >= 0)
        return kb->FScales->Shared(i);
    if (const auto scale = scaleOfTerm(kb, s.Value))
        for (int t = 0; t < scale->TermCount(); ++t)
            if (const TFVar* term = scale->Term(t); term && term->Name == s.Value)
                return scale->ListOfValues->SharedObject(t);
    return nullptr;
}

} // namespace

TPropertyRows Of(const std::shared_ptr<TRule>& r, int imIndex, int depth)
{
    TRowWriter w(depth);
    w.Add(QStringLiteral("ID"), r->ID, imIndex == 1 ? r : nullptr);
    w.Add(QStringLiteral("Name"), r->Name);
    w.Add(QStringLiteral("Description"), r->Description);
    w.Add(QStringLiteral("Salience"), r->Salience);
    w.Add(QStringLiteral("CF"), r->CF);
    for (const auto& c : *r->Conditions)
        w.Add(QStringLiteral(" IF : [") + c->Operator + QLatin1Char(']'), c->Fact ? c->Fact->Name : QString(), c);
    for (const auto& a : *r->Actions)
        w.Add(QStringLiteral(" THEN : [") + a->Operator + QLatin1Char(']'), a->Fact ? a->Fact->Name : QString(), a);
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TGRule>& g, int imIndex, int depth)
{
    TRowWriter w(depth);
    w.Add(QStringLiteral("ID"), g->ID, imIndex == 1 ? g : nullptr);
    w.Add(QStringLiteral("Name"), g->Name);
    w.Add(QStringLiteral("Description"), g->Description);
    for (const auto& t : *g->Conditions)
        w.Add(QStringLiteral(" IF :"), t->Name, t);
    for (const auto& t : *g->Actions)
        w.Add(QStringLiteral(" THEN :"), t->Name, t);
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TFact>& f, int depth, const TObject* viewElement)
{
    TRowWriter w(depth);
    if (is<TFact>(viewElement)) {
        w.SetAtPosition();
        w.Add(QStringLiteral("ID"), f->ID);
    }
    w.Add(QStringLiteral("Name"), f->Name);
    w.Add(QStringLiteral("Description"), f->Description);
    addFactRows(w, *f);
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TTemplate>& t, int depth, const TObject* viewElement)
{
    TRowWriter w(depth);
    if (is<TTemplate>(viewElement)) {
        w.SetAtPosition();
        w.Add(QStringLiteral("ID"), t->ID);
    }
    w.Add(QStringLiteral("Name"), t->Name);
    w.Add(QStringLiteral("Description"), t->Description);
    for (const auto& s : *t->Slots)
        w.Add(QStringLiteral(" slot :"), s->Name, s);
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TCondition>& c, int depth)
{
    return partRows(c->Fact.get(), depth);
}

TPropertyRows Of(const std::shared_ptr<TRAction>& a, int depth)
{
    return partRows(a->Fact.get(), depth);
}

TPropertyRows Of(const std::shared_ptr<TFScale>& s, int depth, const TObject* viewElement)
{
    TRowWriter w(depth);
    if (is<TFScale>(viewElement)) {
        w.Add(QStringLiteral("ID"), s->ID);
        w.Add(QStringLiteral("Name"), s->Name);
    }
    w.Add(QStringLiteral("Description"), s->Description);
    w.Add(QStringLiteral("UnitsName"), s->UnitsName);
    w.Add(QStringLiteral("TermCount"), QString::number(s->TermCount()));
    for (int i = 0; i < s->TermCount(); ++i)
        if (const TFVar* term = s->Term(i))
            w.Add(QStringLiteral(" term:"), term->Name, s->ListOfValues->SharedObject(i));
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TFVar>& v, int imIndex, int depth, const TObject* viewElement,
                 const TKnowledgeBase* K18)
{
    TRowWriter w(depth);
    const bool ownView = is<TFVar>(viewElement);
    const auto scale = scaleOfTerm(K18, v->Name);
    if (ownView)
        w.Add(QStringLiteral("FzVar"), scale ? scale->Name : QString(), imIndex == 1 ? scale : nullptr);
    w.Add(QStringLiteral("Description"), v->Description);
    if (ownView)
        w.Add(QStringLiteral("UnitsName"), scale ? scale->UnitsName : QString());
    w.Add(QStringLiteral("FuncType"), v->FType);
    w.Add(QStringLiteral("Val/Prob"), LoomText::TermPoints(*v));
    return w.Take();
}

TPropertyRows Of(const std::shared_ptr<TSlot>& s, int depth, const TObject* viewElement, const TKnowledgeBase* KB17)
{
    TRowWriter w(depth);
    if (is<TTemplate>(viewElement) || is<TGRule>(viewElement)) {
        w.Add(QStringLiteral("DefaultValue"), s->Value);
    } else if (is<TFact>(viewElement) || is<TRule>(viewElement)) {
        w.Add(QStringLiteral("Value"), s->Value);
        const QString constraint = s->Constraint.trimmed();
        w.Add(QStringLiteral("Constraint"), constraint.isEmpty() ? QStringLiteral("=") : constraint);
    }
    w.Add(QStringLiteral("DataType"), s->DataType, fuzzyTarget(*s, KB17));
    w.Add(QStringLiteral("Description"), s->Description);
    return w.Take();
}

} // namespace PropertyRows
