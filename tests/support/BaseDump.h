/*
 * Turns one or more knowledge bases into a single text, one line per element or list entry, so
 * that tests can compare two states as plain strings. TBaseDump walks the bases in the order given
 * and hands each kind of element to its own writer, which appends lines with the current indent to
 * out_. Links between elements are written as positions, found by searching every base being
 * dumped. Decision tables are numbered by first appearance across the whole dump, so two tasks
 * sharing one table show the same number. Text and Of are one-call wrappers that build a dumper
 * and return its text.
 */
#pragma once
// A full text dump of knowledge bases for comparing states: every stored field of every
// element, in list order, line lists with how each line holds its object, and the links of
// tasks and integrity messages written as positions. Written field by field on purpose,
// apart from the program's own tables, so that a field those tables miss shows here.
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <QStringList>
#include <vector>

namespace dump {

// Keeps only pointers to the bases, so they must outlive the dumper; one instance builds one dump.
class TBaseDump {
public:
    // The order of this vector fixes the numbers "#0", "#1" and so on used for bases everywhere in
    // the dump.
    explicit TBaseDump(std::vector<const TKnowledgeBase*> bases)
        : bases_(std::move(bases))
    {
    }

    // Each base is numbered by its position in bases_; the lines are joined by newlines, with none
    // after the last.
    QString Text()
    {
        for (size_t b = 0; b < bases_.size(); ++b)
            base(*bases_[b], static_cast<int>(b));
        return out_.join(QLatin1Char('\n'));
    }

private:
    // Every line gets the current indent, which base() sets to two spaces and lines() deepens by
    // two for each list it writes.
    void line(const QString& s) { out_ << indent_ + s; }
    // Fields are quoted without escaping, so an empty field still shows as a pair of quotes.
    static QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
    static QString n(int i) { return QString::number(i); }

    // A line object: its kind and content, or the position of the element it refers to.
    QString objectText(const TLineList& l, int i)
    {
        // Objects(i) may be null; then only the hold kind is written.
        const TObject* o = l.Objects(i);
        QString hold;
        // The hold kind always comes first, so a change in how a line holds its object shows even
        // when the object is the same.
        switch (l.Hold(i)) {
        case TLineList::THold::None: hold = QStringLiteral("none"); break;
        case TLineList::THold::Owned: hold = QStringLiteral("owned"); break;
        case TLineList::THold::Weak: hold = QStringLiteral("weak"); break;
        case TLineList::THold::Ref: hold = QStringLiteral("ref"); break;
        }
        if (!o)
            return hold;
        // Package objects are written by their own fields, not by position.
        if (const auto* p = dynamic_cast<const TTmObj*>(o))
            return hold + QStringLiteral(" package ") + q(p->ID) + q(p->Name) + q(p->ID_Root) + n(p->ID2);
        // Fuzzy variables and nested lists get only a marker here; lines() writes their content on
        // the lines right after.
        if (dynamic_cast<const TFVar*>(o) || dynamic_cast<const TLineList*>(o))
            return hold + QStringLiteral(" nested");
        // Any other object is written as its position, for example "element #0 fact 3".
        return hold + QStringLiteral(" element ") + where(o);
    }

    void lines(const QString& name, const TLineList* l)
    {
        // A null list gives "name: null", which differs from an empty one, "name: 0 lines".
        if (!l) {
            line(name + QStringLiteral(": null"));
            return;
        }
        line(name + QStringLiteral(": ") + n(l->Count()) + QStringLiteral(" lines"));
        indent_ += QStringLiteral("  ");
        for (int i = 0; i < l->Count(); ++i) {
            line(q(l->Strings(i)) + QLatin1Char(' ') + objectText(*l, i));
            // A fuzzy variable held by a line is written in full beneath it, one level deeper.
            if (const auto* term = l->ObjectAs<TFVar>(i))
                fvar(*term);
            // Nested lists recurse with the name "nested", each level adding two more spaces.
            if (const auto* nested = l->ObjectAs<TLineList>(i))
                lines(QStringLiteral("nested"), nested);
        }
        // Undoes the two spaces added above, so the caller's indent is restored.
        indent_.chop(2);
    }

    void slot(const TSlot& s)
    {
        line(QStringLiteral("slot ") + q(s.Name) + q(s.ShortName) + q(s.Description) + q(s.Value) + q(s.DataType) +
             q(s.Constraint));
    }

    void templ(const TTemplate& t)
    {
        line(QStringLiteral("template ") + q(t.ID) + q(t.Name) + q(t.ShortName) + q(t.Description) +
             q(t.PackageName) + q(t.RootPackageName));
        for (const auto& s : *t.Slots)
            slot(*s);
        lines(QStringLiteral("DrawParams"), t.DrawParams.get());
    }

    void fact(const TFact& f)
    {
        line(QStringLiteral("fact ") + q(f.ID) + q(f.Name) + q(f.ShortName) + q(f.Mode) + q(f.Description) +
             q(f.Hash) + q(f.PackageName) + q(f.RootPackageName));
        for (const auto& s : *f.Slots)
            slot(*s);
        lines(QStringLiteral("DrawParams"), f.DrawParams.get());
    }

    void rule(const TRule& r)
    {
        line(QStringLiteral("rule ") + q(r.ID) + q(r.Name) + q(r.ShortName) + q(r.Description) + q(r.Salience) +
             q(r.CF) + q(r.Hash) + q(r.PackageName) + q(r.RootPackageName));
        // The fact of each condition and action is written in full beneath its operator line.
        for (const auto& c : *r.Conditions) {
            line(QStringLiteral("condition ") + q(c->Operator));
            if (c->Fact)
                fact(*c->Fact);
        }
        for (const auto& a : *r.Actions) {
            line(QStringLiteral("action ") + q(a->Operator));
            if (a->Fact)
                fact(*a->Fact);
        }
        lines(QStringLiteral("DrawParams"), r.DrawParams.get());
    }

    void grule(const TGRule& g)
    {
        line(QStringLiteral("grule ") + q(g.ID) + q(g.Name) + q(g.ShortName) + q(g.Description) + q(g.PackageName) +
             q(g.RootPackageName));
        // Condition templates, then a "then" line, then action templates, so the split between the
        // two stays visible.
        for (const auto& t : *g.Conditions)
            templ(*t);
        line(QStringLiteral("then"));
        for (const auto& t : *g.Actions)
            templ(*t);
        lines(QStringLiteral("DrawParams"), g.DrawParams.get());
    }

    void fvar(const TFVar& v)
    {
        line(QStringLiteral("fvar ") + q(v.ID) + q(v.Name) + q(v.Description) + q(v.FScaleName) + q(v.UnitsName) +
             q(v.FType) + n(v.Len));
        lines(QStringLiteral("ListOfValues"), v.ListOfValues.get());
        lines(QStringLiteral("DrawParams"), v.DrawParams.get());
    }

    void scale(const TFScale& s)
    {
        line(QStringLiteral("scale ") + q(s.ID) + q(s.Name) + q(s.Description) + q(s.Min) + q(s.Max) + n(s.Len) +
             q(s.FType) + q(s.UnitsName));
        lines(QStringLiteral("ListOfValues"), s.ListOfValues.get());
        lines(QStringLiteral("DrawParams"), s.DrawParams.get());
    }

    void funct(const TFunct& f)
    {
        line(QStringLiteral("function ") + q(f.ID) + q(f.Name) + q(f.ShortName) + q(f.Description) + q(f.DataType) +
             q(f.Body) + q(f.PackageName) + q(f.RootPackageName));
        for (const auto& a : *f.Args)
            line(QStringLiteral("argument ") + q(a->Name) + q(a->ShortName) + q(a->Description) + q(a->Value) +
                 q(a->DataType) + q(a->Constraint));
    }

    void var(const TGlobalVar& v)
    {
        line(QStringLiteral("var ") + q(v.ID) + q(v.Name) + q(v.ShortName) + q(v.Value) + q(v.Description) +
             q(v.DataType) + q(v.PackageName) + q(v.RootPackageName));
    }

    void table(const TMCTask& d)
    {
        // The number comes from tableNumber, so a table shared by several tasks carries the same
        // number at each of them.
        line(QStringLiteral("decision table ") + q(d.ID) + QStringLiteral(" shared as #") + n(tableNumber(&d)));
        lines(QStringLiteral("A"), d.A.get());
        lines(QStringLiteral("C"), d.C.get());
        lines(QStringLiteral("E"), d.E.get());
        lines(QStringLiteral("S"), d.S.get());
        lines(QStringLiteral("Marks"), d.Marks.get());
        lines(QStringLiteral("Results"), d.Results.get());
    }

    void task(const TTask& t, const TKnowledgeBase& kb)
    {
        line(QStringLiteral("task ") + q(t.ID) + q(t.Name) + q(t.Description) + q(t.Authors) + q(t.Creation_date) +
             q(t.Modification_date) + q(t.Logo_file) + q(t.task_Ver) + q(t.Platfotm) + q(t.PackageName) +
             q(t.RootPackageName));
        // K1 is written as its index among the dumped bases: -1 when null, -2 when it points at a
        // base not being dumped; of K2 only whether it is set.
        line(QStringLiteral("K1 base #") + n(baseIndex(t.K1)) + QStringLiteral(", K2 ") +
             (t.K2 ? QStringLiteral("set") : QStringLiteral("none")));
        if (t.F1) {
            // The query case is located by its position in this base's own fact list, then written
            // in full.
            line(QStringLiteral("query case, fact #") + n(kb.Facts->IndexOf(t.F1.get())));
            fact(*t.F1);
        }
        lines(QStringLiteral("CBRPResults"), t.CBRPResults.get());
        if (t.DSST)
            table(*t.DSST);
    }

    void base(const TKnowledgeBase& kb, int b)
    {
        line(QStringLiteral("base #") + n(b) + q(kb.ID) + q(kb.Name) + q(kb.ShortName) + n(kb.Kind) +
             q(kb.Description) + q(kb.FileName));
        // Set rather than added to, so every base starts at the same depth whatever came before.
        indent_ = QStringLiteral("  ");
        for (const auto& v : *kb.Vars)
            var(*v);
        for (const auto& r : *kb.Rules)
            rule(*r);
        for (const auto& g : *kb.GRules)
            grule(*g);
        for (const auto& f : *kb.Facts)
            fact(*f);
        for (const auto& t : *kb.Templates)
            templ(*t);
        for (const auto& f : *kb.Functions)
            funct(*f);
        for (const auto& t : *kb.Tasks)
            task(*t, kb);
        for (const auto& s : *kb.FScales)
            scale(*s);
        lines(QStringLiteral("TempPackageList"), kb.TempPackageList.get());
        lines(QStringLiteral("FactPackageList"), kb.FactPackageList.get());
        lines(QStringLiteral("RulePackageList"), kb.RulePackageList.get());
        lines(QStringLiteral("GRulePackageList"), kb.GRulePackageList.get());
        lines(QStringLiteral("CErrors"), kb.CErrors.get());
        for (const auto& v : *kb.FVars)
            fvar(*v);
        // Leaves no indent behind for the header line of the next base.
        indent_.clear();
    }

    // Positions in bases_; null gives -1 and a base outside the dump gives -2, so the two cases
    // stay distinct.
    int baseIndex(const TKnowledgeBase* kb) const
    {
        for (size_t i = 0; i < bases_.size(); ++i)
            if (bases_[i] == kb)
                return static_cast<int>(i);
        return kb ? -2 : -1;
    }

    // First table seen gets 0, a later task pointing at the same object gets that number again,
    // and a different table gets the next one. tables_ lives for the whole dump, so sharing across
    // bases shows as well.
    int tableNumber(const TMCTask* d)
    {
        for (size_t i = 0; i < tables_.size(); ++i)
            if (tables_[i] == d)
                return static_cast<int>(i);
        tables_.push_back(d);
        return static_cast<int>(tables_.size() - 1);
    }

    // "base #b list i" for an element, "... part k" for the fact of a rule part or the
    // component of a rule template.
    QString where(const TObject* o) const
    {
        // Bases are searched in order and the first match wins, so an object found in two bases is
        // named by the lower base number.
        for (size_t b = 0; b < bases_.size(); ++b) {
            const TKnowledgeBase& kb = *bases_[b];
            const QString at = QStringLiteral("#") + n(static_cast<int>(b)) + QLatin1Char(' ');
            // Membership in the base's own element lists is checked before any part of a rule or
            // rule template.
            if (const int i = kb.Templates->IndexOf(dynamic_cast<const TTemplate*>(o)); i >= 0)
                return at + QStringLiteral("template ") + n(i);
            if (const int i = kb.Facts->IndexOf(dynamic_cast<const TFact*>(o)); i >= 0)
                return at + QStringLiteral("fact ") + n(i);
            if (const int i = kb.Rules->IndexOf(dynamic_cast<const TRule*>(o)); i >= 0)
                return at + QStringLiteral("rule ") + n(i);
            if (const int i = kb.GRules->IndexOf(dynamic_cast<const TGRule*>(o)); i >= 0)
                return at + QStringLiteral("grule ") + n(i);
            // Then the facts held by rule conditions and actions, compared by pointer, for example
            // "#1 rule 2 action 0".
            for (int r = 0; r < kb.Rules->Count(); ++r) {
                const TRule& rule = *(*kb.Rules)[r];
                for (int k = 0; k < rule.Conditions->Count(); ++k)
                    if ((*rule.Conditions)[k]->Fact.get() == o)
                        return at + QStringLiteral("rule ") + n(r) + QStringLiteral(" condition ") + n(k);
                for (int k = 0; k < rule.Actions->Count(); ++k)
                    if ((*rule.Actions)[k]->Fact.get() == o)
                        return at + QStringLiteral("rule ") + n(r) + QStringLiteral(" action ") + n(k);
            }
            // Then the templates that rule templates hold as their conditions and actions.
            for (int g = 0; g < kb.GRules->Count(); ++g) {
                const TGRule& gr = *(*kb.GRules)[g];
                if (const int k = gr.Conditions->IndexOf(dynamic_cast<const TTemplate*>(o)); k >= 0)
                    return at + QStringLiteral("grule ") + n(g) + QStringLiteral(" condition ") + n(k);
                if (const int k = gr.Actions->IndexOf(dynamic_cast<const TTemplate*>(o)); k >= 0)
                    return at + QStringLiteral("grule ") + n(g) + QStringLiteral(" action ") + n(k);
            }
        }
        // Written when no base holds the object anywhere these checks look.
        return QStringLiteral("outside the bases");
    }

    std::vector<const TKnowledgeBase*> bases_;
    // Tables in order of first appearance; the index is the number printed.
    std::vector<const TMCTask*> tables_;
    // One entry per output line, indent included.
    QStringList out_;
    QString indent_;
};

// Builds a throwaway dumper, so table numbering starts fresh at each call.
inline QString Text(const std::vector<const TKnowledgeBase*>& bases)
{
    return TBaseDump(bases).Text();
}

// Accepts any range whose elements can be dereferenced to a base: raw pointers, unique_ptr or
// shared_ptr.
template <class Bases>
QString Of(const Bases& list)
{
    std::vector<const TKnowledgeBase*> bases;
    for (const auto& kb : list)
        bases.push_back(&*kb);
    return Text(bases);
}

} // namespace dump
