// Identifiers, unique names and transliteration of a whole base.
#include "model/KnowledgeBase.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"
#include "model/Funct.h"
#include "model/Translit.h"

#include <algorithm>

namespace {

// Characters 2 to 6 of an identifier ("0" when the identifier is empty) as a number.
// Files made by other tools may hold identifiers that are not of that form; they are
// skipped (counted as 0), so the new identifier is still above every well-formed one.
qint64 idNumber(const QString& id)
{
    if (id.size() < 2)
        return 0;
    bool ok = false;
    const qint64 n = QStringView(id).mid(1, 5).toLongLong(&ok, 10);
    return ok && n > 0 ? n : 0;
}

} // namespace

namespace {

template <class List>
qint64 maxNumber(const List& list, TKnowledgeBase::TIDMemo* memo, QChar kind)
{
    if (!memo) {
        qint64 m = 0;
        for (const auto& e : list)
            m = std::max(m, idNumber(e->ID));
        return m;
    }
    auto& entry = memo->kinds[kind];
    if (list.Count() < entry.scanned) // something was removed after all: start again
        entry = {};
    for (int i = entry.scanned; i < list.Count(); ++i)
        entry.max = std::max(entry.max, idNumber(list[i]->ID));
    entry.scanned = list.Count();
    return entry.max;
}

} // namespace

TKnowledgeBase::TAppendOnly::TAppendOnly(TKnowledgeBase& kb) : kb_(kb)
{
    if (kb_.appendOnlyDepth_++ == 0)
        kb_.idMemo_ = std::make_unique<TIDMemo>();
}

TKnowledgeBase::TAppendOnly::~TAppendOnly()
{
    if (--kb_.appendOnlyDepth_ == 0)
        kb_.idMemo_.reset();
}

QString TKnowledgeBase::NewID(const QString& s) const
{
    qint64 m = 0;
    const QChar kind = s.isEmpty() ? QChar() : s.at(0);
    switch (kind.unicode()) {
    case 'F': m = maxNumber(*Facts, idMemo_.get(), kind); break;
    case 'G': m = maxNumber(*GRules, idMemo_.get(), kind); break;
    case 'P': m = maxNumber(*Tasks, idMemo_.get(), kind); break;
    case 'R': m = maxNumber(*Rules, idMemo_.get(), kind); break;
    case 'S': m = maxNumber(*FScales, idMemo_.get(), kind); break;
    case 'T': m = maxNumber(*Templates, idMemo_.get(), kind); break;
    case 'U': m = maxNumber(*Functions, idMemo_.get(), kind); break;
    case 'V':
        for (const auto& scale : *FScales)
            for (int i = 0; i < scale->TermCount(); ++i)
                if (const TFVar* t = scale->Term(i))
                    m = std::max(m, idNumber(t->ID));
        break;
    default: break;
    }
    return s + QStringLiteral("%1").arg(m + 1, 3, 10, QLatin1Char('0'));
}

QString TKnowledgeBase::GetUniqueName(const QString& n, const QString& s, QString& s1)
{
    const QChar kind = s.isEmpty() ? QChar() : s.at(0);
    QString result;
    for (int number = 1; result.isEmpty(); ++number) {
        QString candidate = n + QLatin1Char('-') + QString::number(number);
        switch (kind.unicode()) {
        case 'F':
            candidate.replace(QStringLiteral("New template"), QStringLiteral("Fact"));
            if (IndexOfFactByName(candidate) < 0 && IndexOfFactByShortName(TTranslit::ToLatin(candidate)) < 0)
                result = candidate;
            break;
        case 'G':
            if (IndexOfGRuleByName(candidate) < 0)
                result = candidate;
            break;
        case 'R':
            candidate.replace(QStringLiteral("GRule"), QStringLiteral("Rule"));
            if (IndexOfRuleByNameV2(candidate) < 0 && IndexOfRuleByName(TTranslit::ToLatin(candidate)) < 0)
                result = candidate;
            break;
        case 'T':
            if (IndexOfTemplateByName(candidate, QString()) < 0)
                result = candidate;
            break;
        default:
            s1.clear();
            return QString();
        }
    }
    s1 = TTranslit::ToLatin(result);
    return result;
}

void TKnowledgeBase::Trans(const TLineList& TL)
{
    try {
        for (auto& t : *Templates)
            t->Trans(TL);
        for (auto& f : *Facts)
            f->Trans(TL);
        for (auto& r : *Rules)
            r->Trans(TL);
        for (auto& s : *FScales)
            s->Trans(TL);
    } catch (const std::exception&) {
        // the walk stops silently; what was done stays done
    }
}
