/*
 * Assembles a knowledge base one object at a time in the chosen language. The constructor creates
 * and initialises the base; each builder method then makes one object, gives it an ID from the
 * base's NewID with a letter prefix, translates its texts through Tr, and appends it to the
 * matching list of the base. Packages must be added before anything that names them, because
 * packageRoot looks up the root at the moment of the call. Facts, rule parts and task queries copy
 * slot names and types from their template by position, so templates come first. Take finally
 * hands the whole base over.
 */
#include "SampleBuilder.h"

#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "model/Translit.h"

namespace samples {

SampleBuilder::SampleBuilder(Lang lang, Text id, Text name, Text description, int kind) : lang_(lang)
{
    // Init runs before any field is set, so that the values assigned below are not overwritten by
    // it.
    kb_ = std::make_unique<TKnowledgeBase>();
    kb_->Init();
    kb_->ID = Tr(id);
    kb_->Name = Tr(name);
    // The service name is derived from the already translated name, so the two language forms get
    // different short names.
    kb_->ShortName = ServiceName(kb_->Name);
    kb_->Kind = kind;
    kb_->Description = Tr(description);
}

// Null English text gives an empty string; English returns en; Russian returns ru when present,
// and otherwise returns en with every dot turned into a comma, so N("37.4") becomes "37,4".
QString SampleBuilder::Tr(const Text& t) const
{
    if (!t.en)
        return QString();
    if (lang_ == Lang::En)
        return QString::fromUtf8(t.en);
    if (t.ru)
        return QString::fromUtf8(t.ru);
    return QString::fromUtf8(t.en).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString SampleBuilder::ServiceName(const QString& name)
{
    return TTranslit::ToLatin(name);
}

// ID2 is the kind, plus 10 when the package has a root; kind 1 under a root gives 11. The list key
// is "ID=Name".
QString SampleBuilder::Package(TLineList& list, const QString& id, Text name, int kind, const QString& root)
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = Tr(name);
    p->ID_Root = root;
    p->ID2 = kind + (root.isEmpty() ? 0 : 10);
    list.AddObject(p->ID + QLatin1Char('=') + p->Name, p);
    return id;
}

// This is a linear scan of the list; an unknown or empty id yields an empty root.
QString SampleBuilder::packageRoot(const TLineList& list, const QString& id) const
{
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* p = list.ObjectAs<TTmObj>(i); p && p->ID == id)
            return p->ID_Root;
    return QString();
}

TTemplate* SampleBuilder::Template(Text name, Text description, std::initializer_list<SlotDef> slots,
                                   const QString& package)
{
    auto t = New<TTemplate>();
    t->ID = kb_->NewID(QStringLiteral("T"));
    t->Name = Tr(name);
    t->ShortName = ServiceName(t->Name);
    t->Description = Tr(description);
    t->PackageName = package;
    t->RootPackageName = packageRoot(*kb_->TempPackageList, package);
    // Slots are added in the order given, and that order fixes the positions that Value::slot
    // refers to.
    for (const SlotDef& d : slots) {
        auto s = std::make_shared<TSlot>();
        s->Name = Tr(d.name);
        s->ShortName = ServiceName(s->Name);
        s->Value = Tr(d.value);
        s->DataType = QString::fromLatin1(d.dataType);
        t->Slots->Add(s);
    }
    kb_->Templates->Add(t);
    return t.get();
}

// The fact holds only the slots listed in values, in that order, each copying its name, short name
// and type from the template slot at v.slot, which must exist.
std::shared_ptr<TFact> SampleBuilder::NewFact(const TTemplate& t, const std::vector<Value>& values, Text description)
{
    auto f = New<TFact>();
    f->Name = t.Name;
    f->ShortName = t.ShortName;
    f->Description = Tr(description);
    for (const Value& v : values) {
        const TSlot* ts = t.Slot(v.slot);
        auto s = std::make_shared<TSlot>();
        s->Name = ts->Name;
        s->ShortName = ts->ShortName;
        s->Value = Tr(v.value);
        s->DataType = ts->DataType;
        // Value's constraint defaults to "", so most slots carry no comparison.
        s->Constraint = QString::fromLatin1(v.constraint);
        f->Slots->Add(s);
    }
    return f;
}

TFact* SampleBuilder::Fact(const TTemplate& t, Text description, std::initializer_list<Value> values,
                           const QString& package, Text name)
{
    auto f = NewFact(t, values, description);
    f->ID = kb_->NewID(QStringLiteral("F"));
    // Without an explicit name the fact keeps the template name that NewFact gave it.
    if (name.en)
        f->Name = Tr(name);
    f->PackageName = package;
    f->RootPackageName = packageRoot(*kb_->FactPackageList, package);
    kb_->Facts->Add(f);
    return f.get();
}

TRule* SampleBuilder::Rule(Text name, Text description, const char* salience, const char* cf,
                           std::vector<Part> conditions, std::vector<Part> actions, const QString& package)
{
    auto r = New<TRule>();
    r->ID = kb_->NewID(QStringLiteral("R"));
    r->Name = Tr(name);
    r->ShortName = ServiceName(r->Name);
    r->Description = Tr(description);
    r->Salience = QString::fromLatin1(salience);
    // CF goes through N so that a decimal certainty factor gets a comma in Russian.
    r->CF = Tr(N(cf));
    r->PackageName = package;
    r->RootPackageName = packageRoot(*kb_->RulePackageList, package);
    int n = 0;
    for (const Part& p : conditions) {
        auto c = std::make_shared<TCondition>();
        c->Operator = QString::fromLatin1(p.op);
        c->Fact = NewFact(*p.templ, p.values, Text{nullptr});
        // n is incremented first and padded to three digits with zeros, so conditions are numbered
        // C001, C002 and so on within each rule rather than through NewID.
        c->Fact->ID = QStringLiteral("C%1").arg(++n, 3, 10, QLatin1Char('0'));
        r->Conditions->Add(c);
    }
    // The counter restarts so that actions are numbered from A001.
    n = 0;
    for (const Part& p : actions) {
        auto a = std::make_shared<TRAction>();
        a->Operator = QString::fromLatin1(p.op);
        a->Fact = NewFact(*p.templ, p.values, Text{nullptr});
        a->Fact->ID = QStringLiteral("A%1").arg(++n, 3, 10, QLatin1Char('0'));
        r->Actions->Add(a);
    }
    kb_->Rules->Add(r);
    return r.get();
}

void SampleBuilder::RuleTemplate(Text name, Text description, std::initializer_list<const TTemplate*> conditions,
                                 std::initializer_list<const TTemplate*> actions, const QString& package)
{
    auto g = New<TGRule>();
    g->ID = kb_->NewID(QStringLiteral("G"));
    g->Name = Tr(name);
    g->ShortName = ServiceName(g->Name);
    g->Description = Tr(description);
    g->PackageName = package;
    g->RootPackageName = packageRoot(*kb_->GRulePackageList, package);
    // Components are private copies of the templates; the file keeps their service names.
    auto copy = [](const TTemplate* src) {
        auto c = New<TTemplate>();
        c->Name = src->Name;
        c->ShortName = src->ShortName;
        c->Description = src->Description;
        for (const auto& s : *src->Slots)
            c->Slots->Add(std::make_shared<TSlot>(*s));
        return c;
    };
    for (const TTemplate* t : conditions)
        g->Conditions->Add(copy(t));
    for (const TTemplate* t : actions)
        g->Actions->Add(copy(t));
    kb_->GRules->Add(g);
}

void SampleBuilder::Task(Text name, Text description, const char* created, const char* modified, const TTemplate& t,
                         const std::vector<Value>& query, Text queryDescription)
{
    auto task = New<TTask>();
    task->ID = kb_->NewID(QStringLiteral("P"));
    task->Name = Tr(name);
    task->Description = Tr(description);
    task->Authors = Tr({"Orvex sample team", "Команда примеров Orvex"});
    task->Creation_date = QString::fromLatin1(created);
    task->Modification_date = QString::fromLatin1(modified);
    task->task_Ver = QStringLiteral("1.0");
    task->Platfotm = QStringLiteral("CLIPS");
    task->F1 = NewFact(t, query, queryDescription);
    // The query fact draws its ID from the same "F" sequence as the case facts.
    task->F1->ID = kb_->NewID(QStringLiteral("F"));
    // K1 points at the object the unique_ptr owns, and that address stays the same after Take
    // moves the pointer out.
    task->K1 = kb_.get();
    // Every task read from a file has a decision table; so has every sample task, so
    // that the files read back to the same bytes.
    task->DSST = New<TMCTask>();
    kb_->Tasks->Add(task);
}

} // namespace samples
