// Content hashes of facts and rules, by which equal content is recognised.
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

namespace {

// h := (h * 17 + c) mod 255 over the UTF-16 code units, continued from h.
unsigned stringHash(QStringView s, unsigned h = 0)
{
    for (QChar c : s)
        h = (h * 17u + c.unicode()) % 255u;
    return h;
}

// The hash of ShortName + "/" + Constraint + "/" + Value, without building that text.
unsigned slotHash(const TSlot& s)
{
    constexpr unsigned slash = '/';
    unsigned h = (stringHash(s.ShortName) * 17u + slash) % 255u;
    h = (stringHash(s.Constraint, h) * 17u + slash) % 255u;
    return stringHash(s.Value, h);
}

// Appends n (below 255) in decimal.
void appendNumber(QString& out, unsigned n)
{
    if (n >= 100)
        out += QLatin1Char(char('0' + n / 100));
    if (n >= 10)
        out += QLatin1Char(char('0' + n / 10 % 10));
    out += QLatin1Char(char('0' + n % 10));
}

QString factHash(const TFact* f)
{
    QString out;
    out.reserve(f->SlotCount() * 4);
    for (int i = 0; i < f->SlotCount(); ++i) {
        if (i)
            out += QLatin1Char('_');
        appendNumber(out, slotHash(*f->Slot(i)));
    }
    return out;
}

template <class Components>
int slotsOf(const Components& list)
{
    int n = 0;
    for (const auto& c : list)
        n += c->SlotCount();
    return n;
}

} // namespace

QString TFact::GetHash()
{
    Hash = factHash(this);
    return Hash;
}

QString TRule::GetHash(int mode)
{
    QString out;
    appendNumber(out, mode == 0 ? stringHash(ShortName) : 0u);
    for (const auto& c : *Conditions) {
        out += QLatin1Char('_');
        if (c->Fact)
            out += c->Fact->GetHash();
    }
    for (const auto& a : *Actions) {
        out += QLatin1Char('_');
        appendNumber(out, stringHash(a->Operator));
        out += QLatin1Char('_');
        if (a->Fact)
            out += a->Fact->GetHash();
    }
    Hash = out;
    return out;
}

int TRule::GetAtomsCnt(const QString& F) const
{
    int n = 0;
    if (F.contains(QLatin1Char('c')))
        for (const auto& c : *Conditions)
            n += c->Fact ? c->Fact->SlotCount() : 0;
    if (F.contains(QLatin1Char('a')))
        for (const auto& a : *Actions)
            n += a->Fact ? a->Fact->SlotCount() : 0;
    return n;
}

int TGRule::GetAtomsCnt(const QString& F) const
{
    int n = 0;
    if (F.contains(QLatin1Char('c')))
        n += slotsOf(*Conditions);
    if (F.contains(QLatin1Char('a')))
        n += slotsOf(*Actions);
    return n;
}

int TKnowledgeBase::GetHashForFacts()
{
    for (auto& f : *Facts)
        f->GetHash();
    return 0;
}

int TKnowledgeBase::GetHashForRules()
{
    for (auto& r : *Rules)
        r->GetHash(1);
    return 0;
}
