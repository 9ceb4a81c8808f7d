// Creation, destruction and the name operations of the element classes.
#include "model/ActionItem.h"
#include "model/Dictionary.h"
#include "model/ElementCopy.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "util/OneLine.h"

namespace {
QString trans(const QString& s, const TLineList& TL)
{
    return TTranslit::Instance().Trans(s, TL);
}
} // namespace

// --- TSlot, TArgument

int TSlot::CopyFrom(const TSlot* Source)
{
    if (!Source)
        return -1;
    Name = Source->Name;
    ShortName = TTranslit::ToLatin(Source->ShortName);
    Description = Source->Description;
    Value = Source->Value;
    DataType = Source->DataType;
    Constraint = Source->Constraint;
    return 0;
}

void TSlot::PurifyName()
{
    Name = ModelNames::Purified(Name);
}

QString TSlot::CheckNameForRestrictedSymbols() const
{
    return ModelNames::RestrictedSymbols(Name);
}

void TSlot::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    if (DataType == QLatin1String("Fuzzy"))
        Value = trans(Value, TL);
    Value = ModelNames::CommasToPoints(Value);
}

void TArgument::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
}

// --- TTemplate

void TTemplate::Init()
{
    Slots = std::make_unique<TList<TSlot>>();
    DrawParams = std::make_unique<TLineList>();
}

TTemplate::~TTemplate() = default;

TSlot* TTemplate::Slot(int i) const
{
    return (*Slots)[i];
}

int TTemplate::SlotCount() const
{
    return Slots ? Slots->Count() : 0;
}

int TTemplate::IndexOf(const QString& S, int c) const
{
    for (int i = 0; i < SlotCount(); ++i)
        if (i != c && Slot(i)->ShortName == S)
            return i;
    return -1;
}

int TTemplate::GetSlotByName(const QString& Sn) const
{
    for (int i = 0; i < SlotCount(); ++i)
        if (Slot(i)->ShortName == Sn)
            return i;
    return -1;
}

void TTemplate::PurifyName()
{
    Name = ModelNames::Purified(Name);
}

QString TTemplate::CheckNameForRestrictedSymbols() const
{
    return ModelNames::RestrictedSymbols(Name);
}

void TTemplate::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    for (auto& s : *Slots)
        s->Trans(TL);
}

// --- TFact

void TFact::Init()
{
    Slots = std::make_unique<TList<TSlot>>();
    DrawParams = std::make_unique<TLineList>();
}

TFact::~TFact() = default;

TSlot* TFact::Slot(int i) const
{
    return (*Slots)[i];
}

int TFact::SlotCount() const
{
    return Slots ? Slots->Count() : 0;
}

int TFact::GetSlotByName(const QString& Sn) const
{
    for (int i = 0; i < SlotCount(); ++i)
        if (Slot(i)->ShortName == Sn)
            return i;
    return -1;
}

void TFact::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    for (auto& s : *Slots)
        s->Trans(TL);
}

// --- TRule

void TRule::Init()
{
    Conditions = std::make_unique<TList<TCondition>>();
    Actions = std::make_unique<TList<TRAction>>();
    DrawParams = std::make_unique<TLineList>();
}

TRule::~TRule() = default;

QString TRule::NewID(const QString& s) const
{
    const bool actions = s.startsWith(QLatin1Char('A'));
    const bool conditions = s.startsWith(QLatin1Char('C'));
    for (int number = 1;; ++number) {
        const QString candidate = s + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
        bool taken = false;
        if (actions) {
            for (const auto& a : *Actions)
                if (a->Fact && a->Fact->ID == candidate)
                    taken = true;
        } else if (conditions) {
            for (const auto& c : *Conditions)
                if (c->Fact && c->Fact->ID == candidate)
                    taken = true;
        }
        if (!taken)
            return candidate;
    }
}

void TRule::PurifyName()
{
    Name = ModelNames::Purified(Name);
}

QString TRule::CheckNameForRestrictedSymbols() const
{
    return ModelNames::RestrictedSymbols(Name);
}

void TRule::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    for (auto& c : *Conditions)
        if (c->Fact)
            c->Fact->Trans(TL);
    for (auto& a : *Actions)
        if (a->Fact)
            a->Fact->Trans(TL);
}

// --- TGRule

void TGRule::Init()
{
    Conditions = std::make_unique<TList<TTemplate>>();
    Actions = std::make_unique<TList<TTemplate>>();
    DrawParams = std::make_unique<TLineList>();
}

TGRule::~TGRule() = default;

void TGRule::PurifyName()
{
    Name = ModelNames::Purified(Name);
}

QString TGRule::CheckNameForRestrictedSymbols() const
{
    return ModelNames::RestrictedSymbols(Name);
}

// --- TFVar, TFScale

void TFVar::Init()
{
    Len = 0;
    ListOfValues = std::make_unique<TLineList>();
    DrawParams = std::make_unique<TLineList>();
}

int TFVar::CopyFrom(const TFVar* Source)
{
    if (!Source)
        return -1;
    Name = Source->Name;
    Description = Source->Description;
    ListOfValues->SetText(Source->ListOfValues->Text());
    FScaleName = Source->FScaleName;
    FType = Source->FType;
    UnitsName = Source->UnitsName;
    return 0;
}

void TFVar::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    ListOfValues->SetText(ModelNames::CommasToPoints(ListOfValues->Text()));
}

void TFScale::Init()
{
    ListOfValues = std::make_unique<TLineList>();
    DrawParams = std::make_unique<TLineList>();
}

int TFScale::TermCount() const
{
    return ListOfValues ? ListOfValues->Count() : 0;
}

TFVar* TFScale::Term(int i) const
{
    return ListOfValues->ObjectAs<TFVar>(i);
}

void TFScale::AddTerm(std::shared_ptr<TFVar> term)
{
    const QString name = term->Name;
    ListOfValues->AddObject(name, std::move(term));
}

int TFScale::CopyFrom(const TFScale* Source)
{
    if (!Source)
        return -1;
    if (Source == this)
        return 0;
    Name = Source->Name;
    Description = Source->Description;
    // The terms are replaced, not added to: a scale cloned onto itself or onto an edited
    // copy must not end up with its terms twice.
    ListOfValues->Clear();
    for (int i = 0; i < Source->TermCount(); ++i)
        if (const TFVar* src = Source->Term(i))
            AddTerm(ElementCopy::Term(*src));
    DrawParams->SetText(Source->DrawParams->Text());
    Min = Source->Min;
    Max = Source->Max;
    Len = Source->Len;
    return 0;
}

void TFScale::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    for (int i = 0; i < TermCount(); ++i)
        if (TFVar* t = Term(i))
            t->Trans(TL);
}

// --- TFunct, TGlobalVar

void TFunct::Init()
{
    Args = std::make_unique<TList<TArgument>>();
}

TFunct::~TFunct() = default;

void TFunct::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
    for (auto& a : *Args)
        a->Trans(TL);
}

void TGlobalVar::Trans(const TLineList& TL)
{
    Name = trans(Name, TL);
}

// --- TMCTask, TTask

void TMCTask::Init()
{
    ID = TKnowledgeBase::MillisecondsOfYear();
    A = std::make_unique<TLineList>();
    C = std::make_unique<TLineList>();
    E = std::make_unique<TLineList>();
    S = std::make_unique<TLineList>();
    Marks = std::make_unique<TLineList>();
    Results = std::make_unique<TLineList>();
}

void TTask::Init()
{
    K2.reset();
    CBRPResults = std::make_unique<TLineList>();
}

namespace {
// The metadata keys of a task in a program file, with the field each one holds.
const std::pair<const char*, QString TTask::*> kTaskMeta[] = {
    {";Task_ID", &TTask::ID},
    {";Task_Name", &TTask::Name},
    {";Task_Description", &TTask::Description},
    {";Task_Authors", &TTask::Authors},
    {";Task_Creation_date", &TTask::Creation_date},
    {";Task_Modification_date", &TTask::Modification_date},
    {";Task_Ver", &TTask::task_Ver},
    {";Task_Platfotm", &TTask::Platfotm},
};
} // namespace

int TTask::SaveMetaInfotoFile(TLineList& tmTs) const
{
    int at = 0;
    for (const auto& [key, field] : kTaskMeta)
        tmTs.Insert(at++, QString::fromLatin1(key) + QLatin1Char('=') + OneLine::Escape(this->*field));
    return 0;
}

void TTask::LoadMetaInfo(const QStringList& lines)
{
    for (const auto& [key, field] : kTaskMeta) {
        const QString prefix = QString::fromLatin1(key) + QLatin1Char('=');
        for (const QString& line : lines)
            if (line.startsWith(prefix)) {
                this->*field = OneLine::Unescape(line.mid(prefix.size()));
                break;
            }
    }
}

// --- TCDictionary, TActionItem

void TCDictionary::Init()
{
    Names = std::make_unique<TLineList>();
    Values = std::make_unique<TLineList>();
}

void TActionItem::Init()
{
    KBs = std::make_unique<TList<TKnowledgeBase>>();
}

TActionItem::~TActionItem() = default;
