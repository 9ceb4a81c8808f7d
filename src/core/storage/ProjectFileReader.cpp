// The project file reader: fills a base from the document, element by element.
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
#include "storage/StringPool.h"
#include "storage/XmlEncoding.h"
#include "storage/XmlFields.h"
#include "util/BoundedFile.h"

#include <QHash>
#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

using pugi::xml_node;

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lists that reading replaces; everything else accumulates (only the load command
// reads into a base twice).
void clearReadLists(TKnowledgeBase& kb)
{
    if (!kb.Templates) // a base that was never initialised gets its lists first
        kb.Init();
    kb.Vars->Clear();
    kb.Rules->Clear();
    kb.Templates->Clear();
    kb.Facts->Clear();
}

// Every member of a container is one of its child elements, whatever its name.
template <class Fn>
void forEachElement(xml_node container, Fn fn)
{
    for (xml_node c = container.first_child(); c; c = c.next_sibling())
        if (*c.name()) // only elements have names with the parse options used here
            fn(c);
}

int countElements(xml_node container)
{
    int n = 0;
    forEachElement(container, [&](xml_node) { ++n; });
    return n;
}

// Values that repeat are mostly short (numbers, symbols, terms); longer ones are rarely
// worth looking up.
constexpr size_t kPooledValueLength = 16;

// Far above any real base (a base of 100,000 facts is some tens of megabytes), below what a
// byte array can hold.
constexpr qint64 kMaxProjectFileBytes = qint64(1) << 30;

// Slots and facts are most of a large file: their fields are found in one pass.
enum SlotField { sName, sShortName, sDescription, sValue, sDataType, sConstraint };
constexpr std::array<const char*, 6> kSlotFields = {"Name", "ShortName", "Description", "Value", "DataType",
                                                    "Constraint"};
enum FactField { fID, fName, fShortName, fMode, fDescription, fPackageName, fRootPackageName, fDrawParams, fSlots };
constexpr std::array<const char*, 9> kFactFields = {"ID", "Name", "ShortName", "Mode", "Description", "PackageName",
                                                    "RootPackageName", "DrawParams", "Slots"};

class Reader {
public:
    Reader(TKnowledgeBase& kb, const QString& fileName) : kb_(kb), fileName_(fileName) {}

    void Run(xml_node root)
    {
        const xml_node k = root.child("KnowledgeBase");
        kb_.ID = text(k, "ID");
        if (kb_.ID.isEmpty())
            kb_.ID = TKnowledgeBase::MillisecondsOfYear();
        kb_.Name = text(k, "Name");
        kb_.ShortName = text(k, "ShortName");
        kb_.Kind = integer(k, "Kind");
        kb_.Description = text(k, "Description");
        kb_.FileName = fileName_;

        packages(k.child("TempPackageList"), *kb_.TempPackageList);
        packages(k.child("FactPackageList"), *kb_.FactPackageList);
        packages(k.child("GRulePackageList"), *kb_.GRulePackageList);
        packages(k.child("RulePackageList"), *kb_.RulePackageList);

        kb_.Facts->Reserve(kb_.Facts->Count() + countElements(k.child("Facts")));
        kb_.Rules->Reserve(kb_.Rules->Count() + countElements(k.child("Rules")));
        forEachElement(k.child("Vars"), [this](xml_node n) { kb_.Vars->Add(globalVar(n)); });
        forEachElement(k.child("Templates"), [this](xml_node n) { kb_.Templates->Add(templ(n)); });
        forEachElement(k.child("Facts"), [this](xml_node n) { kb_.Facts->Add(fact(n)); });
        forEachElement(k.child("GRules"), [this](xml_node n) { kb_.GRules->Add(grule(n)); });
        forEachElement(k.child("Rules"), [this](xml_node n) { kb_.Rules->Add(rule(n)); });
        forEachElement(k.child("Functions"), [this](xml_node n) { kb_.Functions->Add(function(n)); });
        forEachElement(k.child("FScales"), [this](xml_node n) { kb_.FScales->Add(scale(n)); });
        forEachElement(k.child("FVars"), [this](xml_node n) { kb_.FVars->Add(fvar(n)); });
        forEachElement(k.child("Tasks"), [this](xml_node n) { kb_.Tasks->Add(task(n)); });
    }

private:
    static QString value(xml_node n)
    {
        const char* v = n.child_value();
        return *v ? QString::fromUtf8(v, static_cast<qsizetype>(std::strlen(v))) : QString();
    }
    static QString text(xml_node parent, const char* name) { return value(parent.child(name)); }
    // Short texts that repeat across elements (slot names, data types, operators) share
    // one copy.
    QString pooledValue(xml_node n, size_t maxLength = StringPool::kMaxLength)
    {
        return pool_.Get(n.child_value(), maxLength);
    }
    QString pooled(xml_node parent, const char* name) { return pooledValue(parent.child(name)); }
    static void linesValue(xml_node n, TLineList& into)
    {
        if (*n.child_value() || !into.IsEmpty())
            into.SetText(value(n));
    }
    static void lines(xml_node parent, const char* name, TLineList& into) { linesValue(parent.child(name), into); }

    // The fields rule templates, rules and functions begin with (a template's service
    // name is pooled: facts repeat it).
    template <class E>
    void identity(xml_node n, E& e)
    {
        e.ID = text(n, "ID");
        e.Name = text(n, "Name");
        e.ShortName = text(n, "ShortName");
        e.Description = text(n, "Description");
    }

    // Package and drawing fields, which templates, facts, rules and rule templates share
    // in this order.
    template <class E>
    void placement(xml_node n, E& e)
    {
        e.PackageName = pooled(n, "PackageName");
        e.RootPackageName = pooled(n, "RootPackageName");
        lines(n, "DrawParams", *e.DrawParams);
    }

    int integer(xml_node parent, const char* name)
    {
        bool ok = false;
        const int v = text(parent, name).trimmed().toInt(&ok);
        if (!ok)
            throw ReadError(std::string(name) + " is not an integer");
        return v;
    }

    void packages(xml_node list, TLineList& into)
    {
        forEachElement(list, [&](xml_node n) {
            auto p = std::make_shared<TTmObj>();
            p->ID = text(n, "ID");
            p->Name = text(n, "Name");
            p->ID_Root = text(n, "ID_Root");
            p->ID2 = integer(n, "ID2");
            const QString line = p->ID + QLatin1Char('=') + p->Name;
            into.AddObject(line, std::move(p));
        });
    }

    std::shared_ptr<TGlobalVar> globalVar(xml_node n)
    {
        auto v = std::make_shared<TGlobalVar>();
        v->Name = text(n, "Name");
        v->ShortName = text(n, "ShortName");
        v->Description = text(n, "Description");
        v->Value = text(n, "Value");
        v->DataType = pooled(n, "DataType");
        return v;
    }

    template <class S>
    void slotFields(xml_node n, S& s)
    {
        const XmlFields f(n, kSlotFields);
        s.Name = pooledValue(f[sName]);
        s.ShortName = pooledValue(f[sShortName]);
        s.Description = value(f[sDescription]);
        s.Value = pooledValue(f[sValue], kPooledValueLength);
        s.DataType = pooledValue(f[sDataType]);
        s.Constraint = pooledValue(f[sConstraint]);
    }

    void slotList(xml_node list, TList<TSlot>& into)
    {
        // Neighbouring facts mostly have as many slots as the last one: a guess saves a
        // second walk over the slots.
        into.Reserve(into.Count() + lastSlotCount_);
        forEachElement(list, [&](xml_node n) {
            auto s = std::make_shared<TSlot>();
            slotFields(n, *s);
            dataTypes_.Apply(*s);
            into.Add(std::move(s));
        });
        lastSlotCount_ = into.Count();
    }

    std::shared_ptr<TTemplate> templ(xml_node n)
    {
        auto t = New<TTemplate>();
        t->ID = text(n, "ID");
        t->Name = text(n, "Name");
        t->ShortName = pooled(n, "ShortName");
        t->Description = text(n, "Description");
        placement(n, *t);
        slotList(n.child("Slots"), *t->Slots);
        // Components are looked up among the templates read so far; the first of a
        // service name counts.
        if (!firstOfShortName_.contains(t->ShortName))
            firstOfShortName_.insert(t->ShortName, t.get());
        return t;
    }

    // A missing element gives an empty fact (a condition, an action or a task's query).
    std::shared_ptr<TFact> fact(xml_node n)
    {
        auto f = New<TFact>();
        const XmlFields fields(n, kFactFields);
        f->ID = value(fields[fID]);
        f->Name = pooledValue(fields[fName]);
        f->ShortName = pooledValue(fields[fShortName]);
        f->Mode = pooledValue(fields[fMode]);
        f->Description = value(fields[fDescription]);
        f->PackageName = pooledValue(fields[fPackageName]);
        f->RootPackageName = pooledValue(fields[fRootPackageName]);
        linesValue(fields[fDrawParams], *f->DrawParams);
        slotList(fields[fSlots], *f->Slots);
        return f;
    }

    // A rule template's component: a private copy of the base template with that service
    // name (name, description, service name, drawing parameters, every slot).
    std::shared_ptr<TTemplate> component(const QString& shortName) const
    {
        const TTemplate* src = firstOfShortName_.value(shortName, nullptr);
        if (!src)
            return nullptr;
        auto c = New<TTemplate>();
        c->Name = src->Name;
        c->Description = src->Description;
        c->ShortName = src->ShortName;
        c->DrawParams->SetText(src->DrawParams->Text());
        for (const auto& s : *src->Slots) {
            auto copy = std::make_shared<TSlot>(*s);
            if (copy->DataType.isEmpty())
                copy->DataType = QStringLiteral("String");
            c->Slots->Add(std::move(copy));
        }
        return c;
    }

    void components(xml_node list, TList<TTemplate>& into)
    {
        forEachElement(list, [&](xml_node n) {
            if (auto c = component(value(n)))
                into.Add(std::move(c));
        });
    }

    std::shared_ptr<TGRule> grule(xml_node n)
    {
        auto g = New<TGRule>();
        identity(n, *g);
        placement(n, *g);
        components(n.child("Conditions"), *g->Conditions);
        components(n.child("Actions"), *g->Actions);
        return g;
    }

    QString oneWhenBlank(xml_node parent, const char* name)
    {
        QString v = pooled(parent, name);
        if (v.trimmed().isEmpty())
            v = QStringLiteral("1");
        return v;
    }

    std::shared_ptr<TRule> rule(xml_node n)
    {
        auto r = New<TRule>();
        identity(n, *r);
        r->Salience = oneWhenBlank(n, "Salience");
        r->CF = oneWhenBlank(n, "CF");
        placement(n, *r);
        const xml_node conditions = n.child("Conditions");
        const xml_node actions = n.child("Actions");
        r->Conditions->Reserve(countElements(conditions));
        r->Actions->Reserve(countElements(actions));
        forEachElement(conditions, [&](xml_node c) {
            auto cond = std::make_shared<TCondition>();
            cond->Operator = pooled(c, "Operator");
            cond->Fact = fact(c.child("Fact"));
            r->Conditions->Add(std::move(cond));
        });
        forEachElement(actions, [&](xml_node a) {
            auto act = std::make_shared<TRAction>();
            act->Operator = pooled(a, "Operator");
            act->Fact = fact(a.child("Fact"));
            r->Actions->Add(std::move(act));
        });
        return r;
    }

    std::shared_ptr<TFunct> function(xml_node n)
    {
        auto f = New<TFunct>();
        identity(n, *f);
        f->DataType = text(n, "DataType");
        f->Body = text(n, "Body");
        forEachElement(n.child("Arguments"), [&](xml_node a) {
            auto arg = std::make_shared<TArgument>();
            slotFields(a, *arg);
            f->Args->Add(std::move(arg));
        });
        return f;
    }

    std::shared_ptr<TFVar> fvar(xml_node n)
    {
        auto v = New<TFVar>();
        v->ID = text(n, "ID").trimmed();
        v->Name = text(n, "Name");
        v->Description = text(n, "Description");
        lines(n, "ListOfValues", *v->ListOfValues);
        v->FScaleName = pooled(n, "FScaleName");
        v->UnitsName = pooled(n, "UnitsName");
        v->FType = pooled(n, "FType");
        lines(n, "DrawParams", *v->DrawParams);
        v->Len = v->ListOfValues->Count();
        return v;
    }

    std::shared_ptr<TFScale> scale(xml_node n)
    {
        auto s = New<TFScale>();
        s->ID = text(n, "ID").trimmed();
        s->Name = text(n, "Name");
        s->Description = text(n, "Description");
        s->Min = text(n, "Min");
        s->Max = text(n, "Max");
        s->FType = pooled(n, "FType");
        s->UnitsName = pooled(n, "UnitsName");
        lines(n, "DrawParams", *s->DrawParams);
        forEachElement(n.child("Terms"), [&](xml_node t) { s->AddTerm(fvar(t)); });
        s->Len = s->TermCount();
        return s;
    }

    static void nodes(xml_node list, TLineList& into)
    {
        forEachElement(list, [&](xml_node n) {
            auto content = std::make_shared<TLineList>();
            content->SetText(text(n, "Content"));
            into.AddObject(text(n, "Name"), std::move(content));
        });
    }

    static void decisionTask(xml_node d, TMCTask& into)
    {
        lines(d, "A", *into.A);
        lines(d, "C", *into.C);
        lines(d, "E", *into.E);
        nodes(d.child("Scales"), *into.S);
        nodes(d.child("Marks"), *into.Marks);
        nodes(d.child("Results"), *into.Results);
    }

    std::shared_ptr<TTask> task(xml_node n)
    {
        auto t = New<TTask>();
        t->ID = text(n, "ID");
        t->Name = text(n, "Name");
        t->Description = text(n, "Description");
        t->PackageName = pooled(n, "PackageName");
        t->RootPackageName = pooled(n, "RootPackageName");
        t->Authors = text(n, "Authors");
        t->Creation_date = text(n, "Creation_date");
        t->Modification_date = text(n, "Modification_date");
        t->Logo_file = text(n, "Logo_file");
        t->task_Ver = text(n, "task_Ver");
        t->Platfotm = text(n, "Platfotm");
        t->F1 = fact(n.child("Fact"));
        if (!text(n, "K1").isEmpty())
            t->K1 = &kb_;
        lines(n, "CBRPResults", *t->CBRPResults);
        t->DSST = New<TMCTask>();
        try {
            decisionTask(n.child("DSP"), *t->DSST);
        } catch (const std::exception&) {
            // the decision table keeps what was read; the file is still good
        }
        return t;
    }

    TKnowledgeBase& kb_;
    const QString fileName_;
    StringPool pool_;
    SlotDataTypeFill dataTypes_;
    QHash<QString, const TTemplate*> firstOfShortName_;
    int lastSlotCount_ = 0;
};

} // namespace

int ProjectFile::ReadBytes(QByteArray data, TKnowledgeBase& kb, const QString& fileName, Failure* failure,
                           Warning* warning)
{
    if (warning)
        *warning = Warning{};
    auto fail = [&](const QString& detail) {
        if (failure)
            *failure = Failure{ReadFailureText(), detail};
        return -1;
    };
    try {
        clearReadLists(kb);
        QString why;
        int replaced = 0;
        if (!XmlEncoding::ToUtf8(data, &why, &replaced))
            return fail(why);
        pugi::xml_document doc;
        // Blank-only text is kept: a description of spaces is still a description. The
        // text of a leaf is kept in the element itself, which halves the nodes.
        const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;
        const pugi::xml_parse_result parsed =
            doc.load_buffer_inplace(data.data(), static_cast<size_t>(data.size()), options, pugi::encoding_utf8);
        if (!parsed)
            return fail(QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset));
        const xml_node root = doc.document_element();
        if (!root)
            return fail(QStringLiteral("no document element"));
        Reader(kb, fileName).Run(root);
        if (warning && replaced > 0)
            *warning = Warning{replaced, ReplacementWarningText(replaced)};
        return 0;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

int ProjectFile::ReadQuiet(const QString& path, TKnowledgeBase& kb, Failure* failure, Warning* warning)
{
    // Only a regular file is opened: a FIFO or a device named on a command line or in the
    // recent files would block the reader.
    QByteArray bytes;
    QString why;
    if (BoundedFile::Read(path, bytes, &why, kMaxProjectFileBytes) != 0) {
        clearReadLists(kb); // emptied first, whether or not the file opens
        if (failure)
            *failure = Failure{ReadFailureText(), why};
        return -1;
    }
    return ReadBytes(std::move(bytes), kb, path, failure, warning);
}
