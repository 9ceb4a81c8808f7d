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
#include "storage/CellPool.h"
#include "storage/SlotDataType.h"
#include "storage/StringPool.h"
#include "storage/XmlEncoding.h"
#include "storage/XmlFields.h"
#include "util/BoundedFile.h"

#include <QHash>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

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

// n when it is an element, else the first element after it (a null node when there is none).
xml_node nextElement(xml_node n)
{
    while (n && !*n.name())
        n = n.next_sibling();
    return n;
}

int countElements(xml_node container)
{
    int n = 0;
    forEachElement(container, [&](xml_node) { ++n; });
    return n;
}

// Values of at most this many bytes are looked up among the short texts.
constexpr size_t kShortValue = 16;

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
// The texts of an element's fields, in the order of their names: "" where a field is
// missing or empty.
using SlotTexts = std::array<const char*, kSlotFields.size()>;
using FactTexts = std::array<const char*, kFactFields.size()>;

class Reader {
public:
    Reader(TKnowledgeBase& kb, const QString& fileName) : kb_(kb), fileName_(fileName) {}

    // A member of one of the lists read in batches (kBatchedLists), before Run.
    void AddBatched(size_t list, xml_node n)
    {
        if (list == 0)
            kb_.Facts->Add(fact(n));
        else
            kb_.Rules->Add(rule(n));
    }

    // A member of the base's facts from the texts of its fields (FactTexts); its slots'
    // texts are slots[0, slotCount).
    void AddFact(const FactTexts& texts, const SlotTexts* slots, int slotCount)
    {
        kb_.Facts->Add(factOf(texts, slotCount, [&](int i) { return slots[i]; }, false));
    }

    void Trim()
    {
        kb_.Facts->Raw().shrink_to_fit();
        kb_.Rules->Raw().shrink_to_fit();
    }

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
    // An element's text as the document has it: "" for an empty or a missing element.
    static QString value(const char* v)
    {
        return *v ? QString::fromUtf8(v, static_cast<qsizetype>(std::strlen(v))) : QString();
    }
    static QString value(xml_node n) { return value(n.child_value()); }
    static QString text(xml_node parent, const char* name) { return value(parent.child(name)); }
    // Short texts that repeat across elements (slot names, data types, operators) share
    // one copy.
    QString pooledValue(const char* v) { return pool_.Get(v); }
    QString pooledValue(xml_node n) { return pooledValue(n.child_value()); }
    QString pooled(xml_node parent, const char* name) { return pooledValue(parent.child(name)); }
    // Values: the short ones (numbers, symbols, terms) are looked up in a pool of their
    // own, where values that never repeat (numbers counting up) cannot crowd the names out
    // of theirs; longer ones in the pool of long texts.
    QString pooledLongValue(const char* v)
    {
        return strnlen(v, kShortValue + 1) <= kShortValue ? valuePool_.Get(v) : longPool_.Get(v);
    }
    static void linesValue(const char* v, TLineList& into)
    {
        if (*v || !into.IsEmpty())
            into.SetText(value(v));
    }
    static void linesValue(xml_node n, TLineList& into) { linesValue(n.child_value(), into); }
    static void lines(xml_node parent, const char* name, TLineList& into) { linesValue(parent.child(name), into); }

    // The fields rule templates, rules and functions begin with (a template's service
    // name is pooled: facts repeat it). Their descriptions often repeat too.
    template <class E>
    void identity(xml_node n, E& e)
    {
        e.ID = text(n, "ID");
        e.Name = text(n, "Name");
        e.ShortName = text(n, "ShortName");
        e.Description = longPool_.Get(n.child("Description").child_value());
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

    template <size_t N>
    static std::array<const char*, N> textsOf(const XmlFields<N>& fields)
    {
        std::array<const char*, N> t;
        for (size_t i = 0; i < N; ++i)
            t[i] = fields[i].child_value();
        return t;
    }
    // The texts of a list's slots, one after the other at each call.
    static auto slotsOf(xml_node list)
    {
        return [at = nextElement(list.first_child())](int) mutable {
            const SlotTexts t = textsOf(XmlFields(at, kSlotFields));
            at = nextElement(at.next_sibling());
            return t;
        };
    }

    template <class S>
    void slotFields(const SlotTexts& t, S& s)
    {
        s.Name = pooledValue(t[sName]);
        s.ShortName = pooledValue(t[sShortName]);
        s.Description = value(t[sDescription]);
        s.Value = pooledLongValue(t[sValue]);
        s.DataType = pooledValue(t[sDataType]);
        s.Constraint = pooledValue(t[sConstraint]);
    }
    template <class S>
    void slotFields(xml_node n, S& s)
    {
        slotFields(textsOf(XmlFields(n, kSlotFields)), s);
    }

    // The slots (count of them, the i-th one's texts from textsAt(i)) added to a list.
    template <class TextsAt>
    void slotList(int count, TextsAt textsAt, TList<TSlot>& into)
    {
        into.Reserve(into.Count() + count);
        for (int i = 0; i < count; ++i) {
            auto s = CellPool::MakeShared<TSlot>();
            slotFields(textsAt(i), *s);
            dataTypes_.Apply(*s);
            into.Add(std::move(s));
        }
    }

    void slotList(xml_node list, TList<TSlot>& into)
    {
        slotList(countElements(list), slotsOf(list), into);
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
    // The identifiers of a rule's facts repeat from rule to rule, those of the base's facts
    // do not.
    std::shared_ptr<TFact> fact(xml_node n, bool pooledId = false)
    {
        const XmlFields fields(n, kFactFields);
        return factOf(textsOf(fields), countElements(fields[fSlots]), slotsOf(fields[fSlots]), pooledId);
    }

    // A fact from its fields' texts (the one of fSlots is not used) and its slots': count
    // of them, the i-th one's from slotTexts(i).
    template <class SlotTextsAt>
    std::shared_ptr<TFact> factOf(const FactTexts& t, int slotCount, SlotTextsAt slotTexts, bool pooledId)
    {
        auto f = CellPool::MakeShared<TFact>();
        f->Init();
        f->ID = pooledId ? pooledValue(t[fID]) : value(t[fID]);
        f->Name = pooledValue(t[fName]);
        f->ShortName = pooledValue(t[fShortName]);
        f->Mode = pooledValue(t[fMode]);
        f->Description = value(t[fDescription]);
        f->PackageName = pooledValue(t[fPackageName]);
        f->RootPackageName = pooledValue(t[fRootPackageName]);
        linesValue(t[fDrawParams], *f->DrawParams);
        slotList(slotCount, slotTexts, *f->Slots);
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
            auto cond = CellPool::MakeShared<TCondition>();
            cond->Operator = pooled(c, "Operator");
            cond->Fact = fact(c.child("Fact"), true);
            r->Conditions->Add(std::move(cond));
        });
        forEachElement(actions, [&](xml_node a) {
            auto act = CellPool::MakeShared<TRAction>();
            act->Operator = pooled(a, "Operator");
            act->Fact = fact(a.child("Fact"), true);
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
    StringPool valuePool_;
    LongStringPool longPool_;
    SlotDataTypeFill dataTypes_;
    QHash<QString, const TTemplate*> firstOfShortName_;
};

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

// The lists that make up nearly all of a large file, in the order files have them: their
// members are parsed and converted a batch at a time, so that neither the whole text nor
// the whole parse tree is ever in memory.
struct BatchedList {
    const char* list;   // the container element, a child of KnowledgeBase
    const char* member; // its members' element name
};
constexpr std::array<BatchedList, 2> kBatchedLists = {{{"Facts", "Fact"}, {"Rules", "Rule"}}};

// What reading changes in a base besides the lists it empties, so that a reading in batches
// that has to give way to the whole-document one leaves no trace.
class BaseState {
public:
    explicit BaseState(const TKnowledgeBase& kb)
        : id_(kb.ID), name_(kb.Name), shortName_(kb.ShortName), description_(kb.Description),
          fileName_(kb.FileName), kind_(kb.Kind),
          packages_{kb.TempPackageList->Count(), kb.FactPackageList->Count(), kb.GRulePackageList->Count(),
                    kb.RulePackageList->Count()},
          lists_{kb.GRules->Count(), kb.Functions->Count(), kb.FScales->Count(), kb.FVars->Count(),
                 kb.Tasks->Count()}
    {
    }

    void Restore(TKnowledgeBase& kb) const
    {
        clearReadLists(kb);
        kb.ID = id_;
        kb.Name = name_;
        kb.ShortName = shortName_;
        kb.Description = description_;
        kb.FileName = fileName_;
        kb.Kind = kind_;
        const std::array<TLineList*, 4> packages = {kb.TempPackageList.get(), kb.FactPackageList.get(),
                                                    kb.GRulePackageList.get(), kb.RulePackageList.get()};
        for (size_t i = 0; i < packages.size(); ++i)
            while (packages[i]->Count() > packages_[i])
                packages[i]->Delete(packages[i]->Count() - 1);
        truncate(*kb.GRules, lists_[0]);
        truncate(*kb.Functions, lists_[1]);
        truncate(*kb.FScales, lists_[2]);
        truncate(*kb.FVars, lists_[3]);
        truncate(*kb.Tasks, lists_[4]);
    }

private:
    template <class T>
    static void truncate(TList<T>& list, int count)
    {
        while (list.Count() > count)
            list.Delete(list.Count() - 1);
    }

    QString id_, name_, shortName_, description_, fileName_;
    int kind_;
    std::array<int, 4> packages_;
    std::array<int, 5> lists_;
};

// A window on an open file: the bytes from Offset() on that have been read and not yet
// consumed, with room before and after them for the tags a batch is wrapped in.
class FileWindow {
public:
    static constexpr size_t kBefore = 3; // "<_>"
    static constexpr size_t kAfter = 4;  // "</_>"

    FileWindow(int fd, qint64 limit) : fd_(fd), limit_(limit) {}

    char* Data() { return buf_.data() + kBefore; }
    size_t Size() const { return size_; }
    bool AtEnd() const { return end_; }

    // Reads until the window holds at least n bytes or the file has ended. false when a read
    // failed or the file grew past the limit.
    bool Fill(size_t n)
    {
        if (buf_.size() < kBefore + n + kAfter)
            buf_.resize(kBefore + n + kAfter);
        while (size_ < n && !end_) {
            const size_t room = buf_.size() - kBefore - kAfter - size_;
            const ssize_t got = ::pread(fd_, Data() + size_, room, static_cast<off_t>(offset_ + static_cast<qint64>(size_)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            if (got == 0)
                end_ = true;
            size_ += static_cast<size_t>(got);
            if (offset_ + static_cast<qint64>(size_) > limit_)
                return false;
        }
        return true;
    }

    // The first n bytes are done with.
    void Consume(size_t n)
    {
        std::memmove(Data(), Data() + n, size_ - n);
        size_ -= n;
        offset_ += static_cast<qint64>(n);
    }

    // The window's bytes as the file has them, after an in-place parse changed them.
    bool Reread()
    {
        size_t got = 0;
        while (got < size_) {
            const ssize_t n = ::pread(fd_, Data() + got, size_ - got, static_cast<off_t>(offset_ + static_cast<qint64>(got)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    qint64 limit_;
    std::vector<char> buf_;
    size_t size_ = 0;
    qint64 offset_ = 0;
    bool end_ = false;
};

bool isNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the last start tag "<tag" in data[1, size) begins, 0 when there is none.
size_t lastStartTag(const char* data, size_t size, const QByteArray& tag)
{
    const size_t n = static_cast<size_t>(tag.size());
    for (size_t end = size; end > 1;) {
        const void* lt = memrchr(data + 1, '<', end - 1);
        if (!lt)
            return 0;
        const size_t at = static_cast<size_t>(static_cast<const char*>(lt) - data);
        if (at + n < size && std::memcmp(data + at, tag.constData(), n) == 0 && isNameEnd(data[at + n]))
            return at;
        end = at;
    }
    return 0;
}

// The base's facts as the program writes them, read straight from the bytes: each <Fact>
// has its fields in the written order, each either empty (<X/>) or plain text, and its
// slots likewise, with nothing between the tags. Such a run of members is a plain part of
// what pugixml would parse, and gives the same texts (the predefined entities and decimal
// references to ASCII characters replaced, line ends made LF); anything else (white space
// between tags, comments, character data, attributes, other orders, other references,
// control characters) is left to the parser.
class FactScanner {
public:
    enum class Result { Members, ListEnd, NotHandled };

    // Reads the members in data[0, size) into the reader's base, their texts decoded in
    // place: up to size (Members), up to the list's end tag (ListEnd), or up to the first
    // member it leaves to the parser (NotHandled). *end tells where it stopped; a member is
    // changed only once the whole of it has been found good.
    Result Read(char* data, size_t size, Reader& reader, size_t* end)
    {
        data_ = data;
        size_ = size;
        at_ = 0;
        for (;;) {
            *end = at_;
            if (at_ >= size_)
                return Result::Members;
            if (listEnd_.At(data_, at_, size_))
                return at_ + listEnd_.Size() < size_ && isNameEnd(data_[at_ + listEnd_.Size()]) ? Result::ListEnd
                                                                                                : Result::NotHandled;
            if (!member())
                return Result::NotHandled;
            add(reader);
        }
    }

private:
    // A field's text: data[begin, end), with entity references or CRs to rewrite when
    // `escaped`. An empty element has begin == end.
    struct Span {
        size_t begin = 0, end = 0;
        bool escaped = false;
    };

    // A tag of at most kTagBytes bytes, compared a word at a time.
    static constexpr size_t kTagBytes = 24;
    class Tag {
    public:
        Tag() = default;
        explicit Tag(std::string_view t) : n_(std::min(t.size(), kTagBytes))
        {
            std::memcpy(text_, t.data(), n_);
            for (size_t k = 0; k < kWords; ++k) {
                char mask[8] = {};
                for (size_t b = 0; b < 8; ++b)
                    mask[b] = 8 * k + b < n_ ? char(0xFF) : char(0);
                std::memcpy(&words_[k], text_ + 8 * k, 8);
                std::memcpy(&masks_[k], mask, 8);
            }
        }
        size_t Size() const { return n_; }
        // Whether data[at, size) begins with the tag.
        bool At(const char* data, size_t at, size_t size) const
        {
            if (at + kTagBytes > size)
                return at + n_ <= size && std::memcmp(data + at, text_, n_) == 0;
            for (size_t k = 0; k < kWords && 8 * k < n_; ++k) {
                uint64_t w;
                std::memcpy(&w, data + at + 8 * k, 8);
                if ((w ^ words_[k]) & masks_[k])
                    return false;
            }
            return true;
        }

    private:
        static constexpr size_t kWords = kTagBytes / 8;
        char text_[kTagBytes] = {};
        uint64_t words_[kWords] = {};
        uint64_t masks_[kWords] = {};
        size_t n_ = 0;
    };
    // An element's start tag, its empty form and its end tag.
    struct Element {
        Tag open, empty, close;
        explicit Element(const char* name)
            : open("<" + std::string(name) + ">"), empty("<" + std::string(name) + "/>"),
              close("</" + std::string(name) + ">")
        {
        }
    };
    template <size_t N>
    static std::vector<Element> elements(const std::array<const char*, N>& names)
    {
        return {names.begin(), names.end()};
    }

    bool take(const Tag& t)
    {
        if (!t.At(data_, at_, size_))
            return false;
        at_ += t.Size();
        return true;
    }

    // How a byte of a text is read: as it is, as its end, or looked at closer.
    enum TextByte : unsigned char { Plain, End, Reference, CarriageReturn, Refused };
    static constexpr std::array<TextByte, 256> kTextBytes = [] {
        std::array<TextByte, 256> t{};
        for (int c = 0; c < 0x20; ++c)
            t[c] = Refused; // control characters are left to the parser
        t['\t'] = t['\n'] = Plain;
        t['\r'] = CarriageReturn;
        t['<'] = End;
        t['&'] = Reference;
        return t;
    }();

    // <name>text</name> or <name/>.
    bool field(const Element& e, Span& span)
    {
        if (take(e.empty)) {
            span = Span{at_, at_, false};
            return true;
        }
        if (!take(e.open))
            return false;
        span = Span{at_, at_, false};
        for (; at_ < size_; ++at_) {
            const TextByte b = kTextBytes[static_cast<unsigned char>(data_[at_])];
            if (b == Plain)
                continue;
            if (b == End)
                break;
            if (b == Refused)
                return false;
            if (b == Reference) {
                char decoded = 0;
                if (reference(data_ + at_, size_ - at_, &decoded) == 0)
                    return false;
            } // a CR is read as XML reads line ends: CR LF and CR become LF
            span.escaped = true;
        }
        span.end = at_;
        return take(e.close);
    }

    // The reference at p (n bytes available) and the character it stands for: one of the
    // predefined entities, or a decimal character reference to an ASCII character (the
    // program writes control characters that way). 0 for anything else.
    static size_t reference(const char* p, size_t n, char* c)
    {
        static constexpr struct {
            const char* ref;
            char c;
        } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& e : kEntities) {
            const size_t len = std::strlen(e.ref);
            if (len <= n && std::memcmp(p, e.ref, len) == 0) {
                *c = e.c;
                return len;
            }
        }
        if (n < 4 || p[1] != '#')
            return 0;
        unsigned code = 0;
        size_t i = 2;
        for (; i < n && i < 6 && p[i] >= '0' && p[i] <= '9'; ++i)
            code = code * 10 + unsigned(p[i] - '0');
        if (i == 2 || i >= n || p[i] != ';' || code == 0 || code > 0x7F)
            return 0;
        *c = static_cast<char>(code);
        return i + 1;
    }

    // A member's spans into fields_ and slots_.
    bool member()
    {
        if (!take(factTag_))
            return false;
        for (size_t i = 0; i < fields_.size(); ++i)
            if (!field(factElements_[i], fields_[i]))
                return false;
        slots_.clear();
        const Element& list = factElements_[fSlots];
        if (!take(list.empty)) {
            if (!take(list.open))
                return false;
            while (take(slotTag_)) {
                std::array<Span, kSlotFields.size()> spans;
                for (size_t i = 0; i < spans.size(); ++i)
                    if (!field(slotElements_[i], spans[i]))
                        return false;
                if (!take(slotEnd_))
                    return false;
                slots_.push_back(spans);
            }
            if (!take(list.close))
                return false;
        }
        return take(factEnd_);
    }

    // The member just found, added to the reader's base.
    void add(Reader& reader)
    {
        FactTexts texts;
        for (size_t i = 0; i < fields_.size(); ++i)
            texts[i] = terminated(data_, fields_[i]);
        texts[fSlots] = "";
        slotTexts_.resize(slots_.size());
        for (size_t k = 0; k < slots_.size(); ++k)
            for (size_t i = 0; i < kSlotFields.size(); ++i)
                slotTexts_[k][i] = terminated(data_, slots_[k][i]);
        reader.AddFact(texts, slotTexts_.data(), static_cast<int>(slots_.size()));
    }

    // The span's text decoded and ended in place: its end tag's "<" becomes the end.
    static const char* terminated(char* data, const Span& s)
    {
        if (s.begin == s.end)
            return "";
        size_t to = s.end;
        if (s.escaped) {
            to = s.begin;
            for (size_t from = s.begin; from < s.end;) {
                if (data[from] == '\r') {
                    data[to++] = '\n';
                    from += from + 1 < s.end && data[from + 1] == '\n' ? 2 : 1;
                    continue;
                }
                if (data[from] != '&') {
                    data[to++] = data[from++];
                    continue;
                }
                char c = 0;
                const size_t n = reference(data + from, s.end - from, &c); // found good when scanned
                data[to++] = n > 0 ? c : data[from];
                from += n > 0 ? n : 1;
            }
        }
        data[to] = '\0';
        return data + s.begin;
    }

    const Tag factTag_{"<Fact>"}, factEnd_{"</Fact>"}, slotTag_{"<Slot>"}, slotEnd_{"</Slot>"},
        listEnd_{"</Facts"};
    const std::vector<Element> factElements_ = elements(kFactFields);
    const std::vector<Element> slotElements_ = elements(kSlotFields);
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    std::array<Span, fSlots> fields_;
    std::vector<std::array<Span, kSlotFields.size()>> slots_;
    std::vector<SlotTexts> slotTexts_;
};

// Reads a project file in pieces. The parts of the document outside the batched lists (the
// skeleton: the base's own fields, packages, templates, rule templates, functions...) are
// gathered and parsed as one document at the end; the batched lists' members are parsed
// in batches of whole members, each wrapped in an element of its own, and converted at
// once. A batch that parses is balanced content, so the document with every list's
// content put back parses as the skeleton does, with these members in its lists. Whatever
// this way does not handle (other encodings, anything malformed, lists where the skeleton
// does not have them) makes it give up: the whole-document reading then decides.
class BatchedReading {
public:
    BatchedReading(int fd, TKnowledgeBase& kb, const QString& fileName, size_t batchBytes)
        : in_(fd, kMaxProjectFileBytes), reader_(kb, fileName), batchBytes_(std::max<size_t>(batchBytes, 64))
    {
    }

    bool Run()
    {
        constexpr size_t kHead = 64 * 1024;
        if (!in_.Fill(kHead))
            return false;
        const QByteArray head = QByteArray::fromRawData(in_.Data(), static_cast<qsizetype>(std::min(in_.Size(), kHead)));
        const int skip = XmlEncoding::PlainUtf8Prefix(head, in_.AtEnd() && in_.Size() <= kHead);
        if (skip < 0)
            return false;
        in_.Consume(static_cast<size_t>(skip));

        std::array<qsizetype, kBatchedLists.size()> nameAt;
        nameAt.fill(-1);
        for (size_t i = 0; i < kBatchedLists.size(); ++i) {
            const QByteArray list(kBatchedLists[i].list);
            if (!copyUntil("<" + list + ">"))
                break;
            nameAt[i] = skeleton_.size() - list.size() - 1;
            if (!readMembers(i))
                return false;
        }
        while (!in_.AtEnd() || in_.Size() > 0) {
            if (!in_.Fill(kChunk))
                return false;
            skeleton_.append(in_.Data(), static_cast<qsizetype>(in_.Size()));
            in_.Consume(in_.Size());
        }

        if (!XmlEncoding::IsValidUtf8(skeleton_.constData(), skeleton_.size()))
            return false;
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(skeleton_.data(), static_cast<size_t>(skeleton_.size()), kParseOptions,
                                     pugi::encoding_utf8))
            return false;
        const xml_node root = doc.document_element();
        if (!root)
            return false;
        // Each list read in batches must be the one the whole-document reading takes: the
        // first of its name in the base, which the skeleton has empty.
        const xml_node k = root.child("KnowledgeBase");
        for (size_t i = 0; i < kBatchedLists.size(); ++i)
            if (nameAt[i] >= 0 && k.child(kBatchedLists[i].list).name() != skeleton_.constData() + nameAt[i])
                return false;
        reader_.Run(root);
        // The lists grew a batch at a time: no room is kept beyond their members.
        reader_.Trim();
        return true;
    }

private:
    static constexpr size_t kChunk = 256 * 1024;

    // Moves the bytes up to and including needle into the skeleton; false (everything
    // moved) when the file ends first.
    bool copyUntil(const QByteArray& needle)
    {
        const size_t n = static_cast<size_t>(needle.size());
        for (;;) {
            if (!in_.Fill(kChunk))
                throw ReadError("read failed");
            const char* data = in_.Data();
            const void* found = memmem(data, in_.Size(), needle.constData(), n);
            if (found) {
                const size_t end = static_cast<size_t>(static_cast<const char*>(found) - data) + n;
                skeleton_.append(data, static_cast<qsizetype>(end));
                in_.Consume(end);
                return true;
            }
            // The needle may begin in the last n - 1 bytes.
            const size_t keep = in_.AtEnd() ? 0 : std::min(in_.Size(), n - 1);
            skeleton_.append(data, static_cast<qsizetype>(in_.Size() - keep));
            in_.Consume(in_.Size() - keep);
            if (in_.AtEnd())
                return false;
        }
    }

    enum class Batch { More, ListEnd, Bad };

    // Reads the members of list i up to its end tag, which stays in the window.
    bool readMembers(size_t i)
    {
        const QByteArray member = "<" + QByteArray(kBatchedLists[i].member);
        size_t want = batchBytes_;
        for (;;) {
            if (!in_.Fill(want))
                return false;
            size_t split = lastStartTag(in_.Data(), in_.Size(), member);
            if (split == 0) {
                if (!in_.AtEnd()) {
                    want = std::max(want, in_.Size()) * 2; // a member larger than a batch
                    continue;
                }
                if (in_.Size() == 0)
                    return false; // the file ends within the list
                split = in_.Size();
            }
            switch (batch(i, split)) {
            case Batch::More:
                want = batchBytes_;
                break;
            case Batch::ListEnd:
                return true;
            case Batch::Bad:
                return false;
            }
        }
    }

    // Parses and converts the window's first `split` bytes. A batch that runs past the end
    // of the list fails at the list's end tag; the part before it is then parsed again from
    // the file's bytes.
    Batch batch(size_t i, size_t split)
    {
        char* data = in_.Data();
        if (!XmlEncoding::IsValidUtf8(data, static_cast<qsizetype>(split)))
            return Batch::Bad;
        if (i == 0) {
            // Facts as the program writes them are read from the bytes; the parser takes
            // over from the first that is not.
            size_t end = 0;
            const FactScanner::Result read = facts_.Read(data, split, reader_, &end);
            in_.Consume(end);
            if (read == FactScanner::Result::Members)
                return Batch::More;
            if (read == FactScanner::Result::ListEnd)
                return Batch::ListEnd;
            split -= end;
        }
        const pugi::xml_parse_result parsed = parseWrapped(split);
        if (parsed) {
            convert(i);
            in_.Consume(split);
            return Batch::More;
        }
        if (parsed.status != pugi::status_end_element_mismatch || parsed.offset < ptrdiff_t(FileWindow::kBefore + 2))
            return Batch::Bad;
        // The offset is that of the end tag's name.
        const size_t end = static_cast<size_t>(parsed.offset) - FileWindow::kBefore - 2;
        if (!in_.Reread())
            return Batch::Bad;
        const QByteArray endTag = "</" + QByteArray(kBatchedLists[i].list);
        const size_t n = static_cast<size_t>(endTag.size());
        if (end + n >= in_.Size() || std::memcmp(data + end, endTag.constData(), n) != 0 || !isNameEnd(data[end + n]))
            return Batch::Bad;
        if (!parseWrapped(end))
            return Batch::Bad;
        convert(i);
        in_.Consume(end);
        return Batch::ListEnd;
    }

    pugi::xml_parse_result parseWrapped(size_t size)
    {
        char* data = in_.Data();
        std::memcpy(saved_, data + size, FileWindow::kAfter);
        std::memcpy(data - FileWindow::kBefore, "<_>", FileWindow::kBefore);
        std::memcpy(data + size, "</_>", FileWindow::kAfter);
        const pugi::xml_parse_result r = doc_.load_buffer_inplace(data - FileWindow::kBefore,
                                                                   size + FileWindow::kBefore + FileWindow::kAfter,
                                                                   kParseOptions, pugi::encoding_utf8);
        std::memcpy(data + size, saved_, FileWindow::kAfter);
        return r;
    }

    void convert(size_t i)
    {
        forEachElement(doc_.first_child(), [&](xml_node n) { reader_.AddBatched(i, n); });
        doc_.reset();
    }

    FileWindow in_;
    Reader reader_;
    FactScanner facts_;
    size_t batchBytes_;
    QByteArray skeleton_;
    pugi::xml_document doc_;
    char saved_[FileWindow::kAfter] = {};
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

namespace {

int readWhole(const QString& path, TKnowledgeBase& kb, ProjectFile::Failure* failure, ProjectFile::Warning* warning)
{
    // Only a regular file is opened: a FIFO or a device named on a command line or in the
    // recent files would block the reader.
    QByteArray bytes;
    QString why;
    if (BoundedFile::Read(path, bytes, &why, kMaxProjectFileBytes) != 0) {
        clearReadLists(kb); // emptied first, whether or not the file opens
        if (failure)
            *failure = ProjectFile::Failure{ProjectFile::ReadFailureText(), why};
        return -1;
    }
    return ProjectFile::ReadBytes(std::move(bytes), kb, path, failure, warning);
}

} // namespace

int ProjectFile::ReadInBatches(const QString& path, TKnowledgeBase& kb, size_t batchBytes, Failure* failure,
                               Warning* warning, bool* batched)
{
    if (batched)
        *batched = false;
    const int fd = BoundedFile::Open(path, nullptr, kMaxProjectFileBytes);
    if (fd < 0)
        return readWhole(path, kb, failure, warning);
    clearReadLists(kb);
    const BaseState before(kb);
    bool done = false;
    try {
        done = BatchedReading(fd, kb, path, batchBytes).Run();
    } catch (const std::exception&) {
        done = false;
    }
    ::close(fd);
    if (!done) {
        before.Restore(kb);
        return readWhole(path, kb, failure, warning);
    }
    if (warning)
        *warning = Warning{};
    if (batched)
        *batched = true;
    return 0;
}

int ProjectFile::ReadQuiet(const QString& path, TKnowledgeBase& kb, Failure* failure, Warning* warning)
{
    return ReadInBatches(path, kb, kDefaultBatchBytes, failure, warning);
}
