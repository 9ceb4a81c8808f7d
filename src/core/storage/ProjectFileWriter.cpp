// The project file writer: the base and everything it owns, in the fixed element order.
#include "storage/ProjectFile.h"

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
#include "storage/SlotDataType.h"
#include "storage/XmlOut.h"

namespace {

class Writer {
public:
    Writer(TKnowledgeBase& kb, QIODevice* sink) : kb_(kb), out_(sink) {}

    void Run()
    {
        out_.Open("Structure");
        out_.Open("KnowledgeBase");
        out_.Leaf("ID", kb_.ID);
        out_.Leaf("Name", kb_.Name);
        out_.Leaf("ShortName", kb_.ShortName);
        out_.Leaf("Kind", kb_.Kind);
        out_.Leaf("Description", kb_.Description);
        list("Vars", kb_.Vars.get(), [this](TGlobalVar& v) { globalVar(v); });
        list("Templates", kb_.Templates.get(), [this](TTemplate& t) { templ(t); });
        list("Facts", kb_.Facts.get(), [this](TFact& f) { fact(f); });
        list("GRules", kb_.GRules.get(), [this](TGRule& g) { grule(g); });
        list("Rules", kb_.Rules.get(), [this](TRule& r) { rule(r); });
        list("Functions", kb_.Functions.get(), [this](TFunct& f) { function(f); });
        list("Tasks", kb_.Tasks.get(), [this](TTask& t) { task(t); });
        list("FScales", kb_.FScales.get(), [this](TFScale& s) { scale(s); });
        packages("TempPackageList", kb_.TempPackageList.get(), 0);
        packages("FactPackageList", kb_.FactPackageList.get(), 1);
        packages("RulePackageList", kb_.RulePackageList.get(), 3);
        packages("GRulePackageList", kb_.GRulePackageList.get(), 2);
        out_.Close("KnowledgeBase");
        out_.Close("Structure");
    }

    QByteArray Take() { return out_.Take(); }
    bool Finish() { return out_.Finish(); }

private:
    // A container with one element per member; <tag/> when there are none.
    template <class T, class Each>
    void list(std::string_view tag, TList<T>* members, Each each)
    {
        if (!members || members->IsEmpty()) {
            out_.Empty(tag);
            return;
        }
        out_.Open(tag);
        for (const auto& m : *members)
            each(*m);
        out_.Close(tag);
    }

    void lines(std::string_view tag, const TLineList* l)
    {
        if (!l || l->IsEmpty())
            out_.Empty(tag);
        else
            out_.Leaf(tag, l->Text());
    }

    // The fields templates, rule templates, rules and functions begin with.
    template <class E>
    void identity(const E& e)
    {
        out_.Leaf("ID", e.ID);
        out_.Leaf("Name", e.Name);
        out_.Leaf("ShortName", e.ShortName);
        out_.Leaf("Description", e.Description);
    }

    // Package and drawing fields, which templates, facts, rules and rule templates share
    // in this order.
    template <class E>
    void placement(const E& e)
    {
        out_.Leaf("PackageName", e.PackageName);
        out_.Leaf("RootPackageName", e.RootPackageName);
        lines("DrawParams", e.DrawParams.get());
    }

    void globalVar(const TGlobalVar& v)
    {
        out_.Open("GlobalVar");
        out_.Leaf("Name", v.Name);
        out_.Leaf("ShortName", v.ShortName);
        out_.Leaf("Description", v.Description);
        out_.Leaf("Value", v.Value);
        out_.Leaf("DataType", v.DataType);
        out_.Close("GlobalVar");
    }

    // Slots and arguments have the same six fields.
    template <class S>
    void slotFields(std::string_view tag, const S& s)
    {
        out_.Open(tag);
        out_.Leaf("Name", s.Name);
        out_.Leaf("ShortName", s.ShortName);
        out_.Leaf("Description", s.Description);
        out_.Leaf("Value", s.Value);
        out_.Leaf("DataType", s.DataType);
        out_.Leaf("Constraint", s.Constraint);
        out_.Close(tag);
    }

    void slotList(TList<TSlot>* s)
    {
        list("Slots", s, [this](TSlot& slot) {
            dataTypes_.Apply(slot);
            slotFields("Slot", slot);
        });
    }

    void templ(TTemplate& t)
    {
        out_.Open("Template");
        identity(t);
        placement(t);
        slotList(t.Slots.get());
        out_.Close("Template");
    }

    void fact(TFact& f)
    {
        out_.Open("Fact");
        out_.Leaf("ID", f.ID);
        out_.Leaf("Name", f.Name);
        out_.Leaf("ShortName", f.ShortName);
        out_.Leaf("Mode", f.Mode);
        out_.Leaf("Description", f.Description);
        placement(f);
        slotList(f.Slots.get());
        out_.Close("Fact");
    }

    // A rule's condition or action without a fact is written with an empty one, which
    // is what reading it gives.
    void ruleFact(const std::shared_ptr<TFact>& f)
    {
        if (f) {
            fact(*f);
        } else {
            TFact blank;
            blank.Init();
            fact(blank);
        }
    }

    void components(std::string_view tag, char prefix, const TList<TTemplate>* parts)
    {
        if (!parts || parts->IsEmpty()) {
            out_.Empty(tag);
            return;
        }
        out_.Open(tag);
        for (int i = 0; i < parts->Count(); ++i) {
            const std::string name = prefix + std::to_string(i);
            out_.Leaf(name, (*parts)[i]->ShortName);
        }
        out_.Close(tag);
    }

    void grule(const TGRule& g)
    {
        out_.Open("GRule");
        identity(g);
        placement(g);
        components("Conditions", 'C', g.Conditions.get());
        components("Actions", 'A', g.Actions.get());
        out_.Close("GRule");
    }

    template <class Part>
    void rulePart(std::string_view tag, Part& p)
    {
        out_.Open(tag);
        out_.Leaf("Name", p.Fact ? p.Fact->Name : QString());
        out_.Leaf("Operator", p.Operator);
        ruleFact(p.Fact);
        out_.Close(tag);
    }

    void rule(TRule& r)
    {
        out_.Open("Rule");
        identity(r);
        out_.Leaf("Salience", r.Salience);
        out_.Leaf("CF", r.CF);
        placement(r);
        list("Conditions", r.Conditions.get(), [this](TCondition& c) { rulePart("Condition", c); });
        list("Actions", r.Actions.get(), [this](TRAction& a) { rulePart("Action", a); });
        out_.Close("Rule");
    }

    void function(const TFunct& f)
    {
        out_.Open("Function");
        identity(f);
        out_.Leaf("DataType", f.DataType);
        out_.Leaf("Body", f.Body);
        list("Arguments", f.Args.get(), [this](TArgument& a) { slotFields("Argument", a); });
        out_.Close("Function");
    }

    // One Node per line: the line's text and the line list it carries.
    void nodes(std::string_view tag, const TLineList* l)
    {
        if (!l || l->IsEmpty()) {
            out_.Empty(tag);
            return;
        }
        out_.Open(tag);
        for (int i = 0; i < l->Count(); ++i) {
            out_.Open("Node");
            out_.Leaf("Name", l->Strings(i));
            lines("Content", l->ObjectAs<TLineList>(i));
            out_.Close("Node");
        }
        out_.Close(tag);
    }

    void task(TTask& t)
    {
        out_.Open("Task");
        out_.Leaf("ID", t.ID);
        out_.Leaf("Name", t.Name);
        out_.Leaf("Description", t.Description);
        out_.Leaf("PackageName", t.PackageName);
        out_.Leaf("RootPackageName", t.RootPackageName);
        out_.Leaf("Authors", t.Authors);
        out_.Leaf("Creation_date", t.Creation_date);
        out_.Leaf("Modification_date", t.Modification_date);
        out_.Leaf("Logo_file", t.Logo_file);
        out_.Leaf("task_Ver", t.task_Ver);
        out_.Leaf("Platfotm", t.Platfotm);
        if (t.F1)
            fact(*t.F1);
        if (t.K1)
            out_.Leaf("K1", t.K1->ID);
        if (t.K2)
            out_.Leaf("K2", QStringLiteral("dump"));
        lines("CBRPResults", t.CBRPResults.get());
        if (const TMCTask* d = t.DSST.get()) {
            out_.Open("DSP");
            lines("A", d->A.get());
            lines("C", d->C.get());
            lines("E", d->E.get());
            nodes("Scales", d->S.get());
            nodes("Marks", d->Marks.get());
            nodes("Results", d->Results.get());
            out_.Close("DSP");
        }
        out_.Close("Task");
    }

    void term(const TFVar& v)
    {
        out_.Open("FVar");
        out_.Leaf("ID", v.ID);
        out_.Leaf("Name", v.Name);
        out_.Leaf("Description", v.Description);
        lines("ListOfValues", v.ListOfValues.get());
        out_.Leaf("FScaleName", v.FScaleName);
        out_.Leaf("UnitsName", v.UnitsName);
        out_.Leaf("FType", v.FType);
        lines("DrawParams", v.DrawParams.get());
        out_.Leaf("Len", v.Len);
        out_.Close("FVar");
    }

    void scale(TFScale& s)
    {
        if (s.ID.isEmpty())
            s.ID = kb_.NewID(QStringLiteral("S"));
        out_.Open("FScale");
        out_.Leaf("ID", s.ID);
        out_.Leaf("Name", s.Name);
        out_.Leaf("Description", s.Description);
        out_.Leaf("Min", s.Min);
        out_.Leaf("Max", s.Max);
        out_.Leaf("Len", s.Len);
        out_.Leaf("FType", s.FType);
        out_.Leaf("UnitsName", s.UnitsName);
        lines("DrawParams", s.DrawParams.get());
        if (s.TermCount() == 0) {
            out_.Empty("Terms");
        } else {
            out_.Open("Terms");
            for (int i = 0; i < s.TermCount(); ++i) {
                if (const TFVar* t = s.Term(i)) {
                    term(*t);
                } else {
                    // A term line without its object keeps at least its name.
                    TFVar bare;
                    bare.Init();
                    bare.Name = s.ListOfValues->Strings(i);
                    term(bare);
                }
            }
            out_.Close("Terms");
        }
        out_.Close("FScale");
    }

    // The line's value part is the package name the user sees (edited in the tree), so it
    // is copied into the package object first. A line without its object is written from
    // the line itself rather than dropped.
    void packages(std::string_view tag, TLineList* l, int kind)
    {
        if (!l || l->IsEmpty()) {
            out_.Empty(tag);
            return;
        }
        out_.Open(tag);
        for (int i = 0; i < l->Count(); ++i) {
            out_.Open("Package");
            if (auto* p = l->ObjectAs<TTmObj>(i)) {
                // The line is "ID=Name"; an identifier that itself holds "=" must not
                // take part of the name with it.
                const QString& line = l->Strings(i);
                const QString prefix = p->ID + QLatin1Char('=');
                p->Name = line.startsWith(prefix) ? line.mid(prefix.size()) : l->ValueFromIndex(i);
                out_.Leaf("ID", p->ID);
                out_.Leaf("Name", p->Name);
                out_.Leaf("ID_Root", p->ID_Root);
                out_.Leaf("ID2", p->ID2);
            } else {
                out_.Leaf("ID", l->Names(i));
                out_.Leaf("Name", l->ValueFromIndex(i));
                out_.Leaf("ID_Root", QString());
                out_.Leaf("ID2", kind);
            }
            out_.Close("Package");
        }
        out_.Close(tag);
    }

    TKnowledgeBase& kb_;
    XmlOut out_;
    SlotDataTypeFill dataTypes_;
};

} // namespace

QByteArray ProjectFile::ToBytes(TKnowledgeBase& kb)
{
    Writer w(kb, nullptr);
    w.Run();
    return w.Take();
}

bool ProjectFile::WriteTo(TKnowledgeBase& kb, QIODevice& sink)
{
    Writer w(kb, &sink);
    w.Run();
    return w.Finish();
}
