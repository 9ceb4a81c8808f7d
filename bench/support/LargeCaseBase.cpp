#include "LargeCaseBase.h"
#include "Sequence.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <array>

namespace {

constexpr std::array kWords = {"none", "dry", "wet", "mild", "severe", "chronic", "acute", "normal",
                               "raised", "low", "high", "unknown"};
constexpr std::array kItems = {"fever", "cough", "rash", "pain", "nausea", "fatigue", "chills", "dizziness"};

enum class Kind { Number, Text, Set, Interval };

// Slot i's kind: numbers, texts, sets and intervals in turn.
Kind kindOf(int i)
{
    static constexpr std::array kinds = {Kind::Number, Kind::Text, Kind::Set, Kind::Interval, Kind::Number,
                                         Kind::Text,   Kind::Number, Kind::Set, Kind::Text,    Kind::Interval};
    return kinds[static_cast<size_t>(i) % kinds.size()];
}

QString valueOf(Kind kind, Sequence& seq)
{
    switch (kind) {
    case Kind::Number:
        return QString::number(20 + seq.Next(80)) + QLatin1Char('.') + QString::number(seq.Next(10));
    case Kind::Text:
        return QString::fromLatin1(kWords[static_cast<size_t>(seq.Next(kWords.size()))]);
    case Kind::Set: {
        QStringList items;
        const int n = 1 + seq.Next(3);
        for (int k = 0; k < n; ++k)
            items << QString::fromLatin1(kItems[static_cast<size_t>(seq.Next(kItems.size()))]);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Kind::Interval: {
        const int low = seq.Next(50);
        return QString::number(low) + QLatin1Char('-') + QString::number(low + 1 + seq.Next(30));
    }
    }
    return QString();
}

} // namespace

std::unique_ptr<TKnowledgeBase> MakeLargeCaseBase(const LargeCaseBaseParams& p)
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    kb->ID = QStringLiteral("1000002");
    kb->Name = QStringLiteral("Patient cases");
    kb->ShortName = QStringLiteral("Patient_cases");
    kb->Kind = 1;
    for (int t = 0; t < p.templates; ++t) {
        auto tm = New<TTemplate>();
        tm->ID = QStringLiteral("T%1").arg(t + 1, 3, 10, QLatin1Char('0'));
        tm->Name = QStringLiteral("Case kind %1").arg(t + 1);
        tm->ShortName = QStringLiteral("Case_kind_%1").arg(t + 1);
        for (int i = 0; i < p.slots; ++i) {
            auto s = std::make_shared<TSlot>();
            s->Name = QStringLiteral("Property %1").arg(i + 1);
            s->ShortName = QStringLiteral("Property_%1").arg(i + 1);
            s->DataType = kindOf(i) == Kind::Number ? QStringLiteral("Number") : QStringLiteral("String");
            tm->Slots->Add(s);
        }
        kb->Templates->Add(tm);
    }
    Sequence seq(20240917);
    kb->Facts->Reserve(p.cases);
    for (int c = 0; c < p.cases; ++c) {
        const TTemplate& tm = *kb->Templates->Items(c % p.templates);
        auto f = New<TFact>();
        f->ID = QStringLiteral("F%1").arg(c + 1, 3, 10, QLatin1Char('0'));
        f->Name = tm.Name + QLatin1Char('_') + QString::number(c);
        f->ShortName = tm.ShortName;
        f->Description = f->Name;
        for (int i = 0; i < tm.SlotCount(); ++i) {
            auto s = std::make_shared<TSlot>(*tm.Slot(i));
            s->Value = valueOf(kindOf(i), seq);
            f->Slots->Add(s);
        }
        kb->Facts->Add(f);
    }
    return kb;
}

std::shared_ptr<TFact> MakeLargeCaseQuery(const TKnowledgeBase& kb)
{
    const TTemplate& tm = *kb.Templates->Items(0);
    auto q = New<TFact>();
    q->ID = QStringLiteral("F0");
    q->Name = tm.Name;
    q->ShortName = tm.ShortName;
    q->GetSlotsFrom(&tm);
    Sequence seq(7);
    for (int i = 0; i < q->SlotCount(); ++i) {
        // intervals are asked for as a number inside them half of the time
        const Kind kind = kindOf(i);
        q->Slot(i)->Value = kind == Kind::Interval && i % 2 ? QString::number(seq.Next(60)) : valueOf(kind, seq);
        q->Slot(i)->Constraint = QString::number(1 + i % 5);
    }
    return q;
}
