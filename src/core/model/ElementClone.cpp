// Clone operations: overwrite an existing element in place with another one's content.
#include "model/Dictionary.h"
#include "model/ElementCopy.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

int TTemplate::MakeACloneFrom(int m, const TTemplate* T2)
{
    if (!T2)
        return -1;
    if (T2 == this) // emptying the slots first would lose them
        return 0;
    return ElementCopy::Guarded([&] {
        if (m == 1) {
            Name = T2->Name;
            Description = T2->Description;
        }
        ShortName = T2->ShortName;
        DrawParams->SetText(T2->DrawParams->Text());
        Slots->Clear();
        return ElementCopy::AppendSlots(*T2->Slots, *Slots);
    });
}

int TFact::MakeACloneFrom(const TFact* F2)
{
    if (!F2)
        return -1;
    if (F2 == this)
        return 0;
    return ElementCopy::Guarded([&] {
        Name = F2->Name;
        ShortName = F2->ShortName;
        Description = F2->Description;
        Mode = F2->Mode;
        Slots->Clear();
        return ElementCopy::AppendSlots(*F2->Slots, *Slots);
    });
}

int TRule::MakeACloneFrom(const TKnowledgeBase* KB6, const TRule* R2)
{
    if (!KB6 || !R2)
        return -1;
    if (R2 == this)
        return 0;
    return ElementCopy::Guarded([&] {
        Name = R2->Name;
        ShortName = R2->ShortName;
        Description = R2->Description;
        Salience = R2->Salience;
        CF = R2->CF;
        // Every fact copy takes its identifier from KB6's facts, which this clone does not change.
        const QString factId = KB6->NewID(QStringLiteral("F"));
        // Built aside first, so a rule that shares parts with R2 loses nothing.
        auto built = New<TRule>();
        const int rc = ElementCopy::RuleParts(*R2, *built, factId);
        std::swap(Actions, built->Actions);
        std::swap(Conditions, built->Conditions);
        return rc;
    });
}

int TCDictionary::Copy(const TCDictionary* tmDic)
{
    if (!tmDic)
        return -1;
    FName = tmDic->FName;
    Name = tmDic->Name;
    Description = tmDic->Description;
    Names->SetText(tmDic->Names->Text());
    Values->SetText(tmDic->Values->Text());
    return 0;
}
