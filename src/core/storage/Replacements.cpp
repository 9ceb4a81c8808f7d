#include "storage/Replacements.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "storage/TextFile.h"

#include <QRegularExpression>

int TReplacements::Load(const QString& path)
{
    QStringList lines;
    const int rc = TextFile::ReadLines(path, lines);
    Lines.Clear();
    for (const QString& l : lines)
        Lines.Add(l);
    return rc;
}

QStringList TReplacements::Items(const QString& FN, const QString& SN) const
{
    const QString key = FN + QLatin1Char(':') + SN;
    for (int i = 0; i < Lines.Count(); ++i) {
        if (Lines.Names(i).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        static const QRegularExpression separators(QStringLiteral("[:\\s]+"));
        return Lines.ValueFromIndex(i).split(separators, Qt::SkipEmptyParts);
    }
    return {};
}

namespace {

// The value of slot SN in the rule's last action whose fact is of template FN.
const TSlot* lastActionSlot(const TRule& rule, const QString& FN, const QString& SN)
{
    if (!rule.Actions)
        return nullptr;
    for (int a = rule.Actions->Count() - 1; a >= 0; --a) {
        const TFact* f = (*rule.Actions)[a]->Fact.get();
        if (!f || f->ShortName != FN || !f->Slots)
            continue;
        for (const auto& s : *f->Slots)
            if (s->ShortName == SN)
                return s.get();
    }
    return nullptr;
}

} // namespace

QString TReplacements::Lookup(const QString& FN, const QString& SN, const QString& PN, const TKnowledgeBase& KB) const
{
    const QStringList items = Items(FN, SN);
    if (items.isEmpty())
        return QString();
    if (items.size() == 1)
        return PN.toUpper();
    if (!KB.Rules)
        return QString();
    for (const auto& r : *KB.Rules)
        if (const TSlot* s = lastActionSlot(*r, FN, SN))
            return s->Value;
    return QString();
}
