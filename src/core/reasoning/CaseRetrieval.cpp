#include "reasoning/CaseRetrieval.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

// Every comparison works on the values as if each space were "_" (which keeps values with
// blanks from reading as numbers, and makes "a b" the same text as "a_b"). The query's value
// is examined once per retrieval; a case's value is read in place, without copies, since a
// retrieval reads every slot of every case.

namespace {

constexpr char16_t kSpace = u' ';

inline char16_t norm(char16_t c) { return c == kSpace ? u'_' : c; }

// Ends of a value that trimming removes: whitespace other than the space, which is "_" by then.
inline bool trimmable(char16_t c) { return c != kSpace && QChar::isSpace(c); }

QStringView trimmedView(QStringView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && trimmable(v[b].unicode()))
        ++b;
    while (e > b && trimmable(v[e - 1].unicode()))
        --e;
    return v.sliced(b, e - b);
}

enum class TPlain { Yes, No, Unsure };

// Most values are plain decimals: a sign, digits before and after one mark, 15 digits at
// most, no exponent. Such a number is a whole number below 2^53 divided by a power of ten no
// greater than 1e15, both exact as doubles, so the one rounding of the division gives the
// nearest double, as the general reading does. Unsure where the general reading decides.
TPlain readPlainDecimal(QStringView v, double& out)
{
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = v.size();
    qsizetype i = 0;
    const bool negative = n > 0 && v[0].unicode() == u'-';
    if (n > 0 && (v[0].unicode() == u'-' || v[0].unicode() == u'+'))
        ++i;
    std::uint64_t whole = 0;
    int digits = 0;
    int fraction = 0;
    bool mark = false;
    for (; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > 15)
                return TPlain::Unsure;
            whole = whole * 10 + static_cast<std::uint64_t>(c - u'0');
            if (mark)
                ++fraction;
        } else if (c == u'.' || c == u',') {
            if (mark)
                return TPlain::No;
            if (digits == 0 || i + 1 == n) // ".5" and "5." are the general reading's
                return TPlain::Unsure;
            mark = true;
        } else if (c == u'e' || c == u'E') {
            return TPlain::Unsure;
        } else {
            return TPlain::No;
        }
    }
    if (digits == 0)
        return TPlain::No;
    const double x = static_cast<double>(whole) / kTens[fraction];
    out = negative ? -x : x;
    return TPlain::Yes;
}

// A decimal number with "." or "," as its mark, the whole (trimmed) text: an optional sign,
// digits with at most one mark, an optional exponent. Infinities and NaN are no numbers.
bool readDecimal(QStringView text, double& out)
{
    const QStringView v = trimmedView(text);
    if (v.isEmpty())
        return false;
    switch (readPlainDecimal(v, out)) {
    case TPlain::Yes:
        return true;
    case TPlain::No:
        return false;
    case TPlain::Unsure:
        break;
    }
    char small[96];
    std::string big;
    char* buf = small;
    if (static_cast<size_t>(v.size()) >= sizeof small) {
        big.resize(static_cast<size_t>(v.size()));
        buf = big.data();
    }
    size_t n = 0;
    for (const QChar qc : v) {
        char16_t c = qc.unicode();
        if (c == u',')
            c = u'.';
        if (c > 0x7F)
            return false;
        buf[n++] = static_cast<char>(c);
    }
    size_t i = 0;
    if (buf[i] == '+' || buf[i] == '-')
        ++i;
    const size_t start = buf[0] == '+' ? 1 : 0; // from_chars takes "-" but not "+"
    size_t digits = 0;
    while (i < n && buf[i] >= '0' && buf[i] <= '9')
        ++i, ++digits;
    if (i < n && buf[i] == '.') {
        ++i;
        while (i < n && buf[i] >= '0' && buf[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (buf[i] == 'e' || buf[i] == 'E')) {
        ++i;
        if (i < n && (buf[i] == '+' || buf[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < n && buf[i] >= '0' && buf[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(buf + start, buf + n, value, std::chars_format::general);
    if (ec != std::errc() || end != buf + n || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool isAscii(QStringView v)
{
    for (const QChar c : v)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

inline char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// The value with spaces as "_", trimmed and upper-cased: what text values are compared as.
QString upperKey(QStringView v)
{
    QString s = v.toString();
    s.replace(QChar(kSpace), QLatin1Char('_'));
    return trimmedView(s).toString().toUpper();
}


// The items of a set value: quotes and brackets gone, split at ",", one "_" dropped at each
// end of an item, trimmed, each item once; empty items are none.
QStringList setItems(const QString& value)
{
    QString v = value;
    v.replace(QChar(kSpace), QLatin1Char('_'));
    v.remove(QLatin1Char('"'));
    v.remove(QLatin1Char('\''));
    v.remove(QLatin1Char('['));
    v.remove(QLatin1Char(']'));
    QStringList items;
    for (QString item : v.split(QLatin1Char(','))) {
        if (item.startsWith(QLatin1Char('_')))
            item.remove(0, 1);
        if (item.endsWith(QLatin1Char('_')))
            item.chop(1);
        item = item.trimmed();
        if (!item.isEmpty() && !items.contains(item))
            items.append(item);
    }
    return items;
}

// One or two numbers of a value split at "-"; false when there are more parts or a part is
// no number.
struct TRange {
    double low = 0;
    double high = 0;
    bool single = true;
};
bool readRange(QStringView v, TRange& r)
{
    const qsizetype dash = v.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        r.single = true;
        return readDecimal(v, r.low) && ((r.high = r.low), true);
    }
    if (v.indexOf(QLatin1Char('-'), dash + 1) >= 0)
        return false;
    r.single = false;
    return readDecimal(v.first(dash), r.low) && readDecimal(v.sliced(dash + 1), r.high);
}

// What is looked at in the wanted value, once.
struct TWanted {
    QString text; // spaces as "_"
    bool bracket = false;
    bool number = false;
    double x = 0;
    bool dashed = false; // contains "-" and is longer than 2 characters
    QString upper;       // trimmed, upper-cased; empty when the value is
    bool asciiUpper = false;
    QStringList items;   // as a set
    bool rangeRead = false;
    TRange range;

    explicit TWanted(const QString& P)
        : text(P)
    {
        text.replace(QChar(kSpace), QLatin1Char('_'));
        bracket = text.contains(QLatin1Char('['));
        number = !bracket && readDecimal(text, x);
        dashed = text.contains(QLatin1Char('-')) && text.size() > 2;
        upper = trimmedView(text).toString().toUpper();
        asciiUpper = isAscii(upper);
        items = setItems(text);
        rangeRead = readRange(text, range);
    }
};

// Text equality of the upper-cased, trimmed forms; K as it is in the case.
bool sameText(const TWanted& P, QStringView K)
{
    if (P.upper.isEmpty())
        return false;
    const QStringView k = trimmedView(K);
    if (P.asciiUpper && isAscii(k)) {
        if (k.size() != P.upper.size())
            return false;
        const char16_t* u = reinterpret_cast<const char16_t*>(P.upper.constData());
        for (qsizetype i = 0; i < k.size(); ++i)
            if (asciiUpper(norm(k[i].unicode())) != u[i])
                return false;
        return true;
    }
    return upperKey(K) == P.upper;
}

// Text equality of two values with spaces as "_".
bool sameSpelling(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (norm(a[i].unicode()) != norm(b[i].unicode()))
            return false;
    return true;
}

double intervalMatch(const TWanted& P, QStringView K)
{
    const bool pSingle = !P.text.contains(QLatin1Char('-'));
    const bool kSingle = !K.contains(QLatin1Char('-'));
    if (pSingle && kSingle)
        return sameSpelling(P.text, K) ? 1.0 : 0.0;
    TRange b;
    if (!P.rangeRead || !readRange(K, b))
        return 0.0;
    const TRange& a = P.range;
    if (a.single)
        return b.low <= a.low && a.low <= b.high ? 1.0 : 0.0;
    if (b.single)
        return a.low <= b.low && b.low <= a.high ? 1.0 : 0.0;
    return a.low >= b.low && a.high <= b.high ? 1.0 : 0.0;
}

// The share of P's items among K's items (K read in place, item by item), 2 decimals.
double setShare(const TWanted& P, QStringView K)
{
    const qsizetype n = P.items.size();
    if (n == 0)
        return 0.0;
    QVarLengthArray<bool, 16> found(n);
    std::fill(found.begin(), found.end(), false);
    QVarLengthArray<char16_t, 64> item;
    const auto finish = [&] {
        // one "_" off each end, then trimmed, as the wanted items were
        qsizetype b = 0;
        qsizetype e = item.size();
        if (b < e && item[b] == u'_')
            ++b;
        if (e > b && item[e - 1] == u'_')
            --e;
        while (b < e && QChar::isSpace(item[b]))
            ++b;
        while (e > b && QChar::isSpace(item[e - 1]))
            --e;
        const QStringView v(item.data() + b, e - b);
        if (!v.isEmpty())
            for (qsizetype i = 0; i < n; ++i)
                if (!found[i] && P.items[i] == v)
                    found[i] = true;
        item.clear();
    };
    for (const QChar qc : K) {
        const char16_t c = norm(qc.unicode());
        if (c == u'"' || c == u'\'' || c == u'[' || c == u']')
            continue;
        if (c == u',')
            finish();
        else
            item.append(c);
    }
    finish();
    const auto hits = std::count(found.begin(), found.end(), true);
    return CaseRetrieval::RoundHalfEven2(static_cast<double>(hits) / static_cast<double>(n));
}

int integerOr(const QString& text, int otherwise)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : otherwise;
}

// CRP_ValComparator with the wanted value examined already.
double compareValue(const TWanted& P, QStringView K, int weight, int tolerance)
{
    try {
        // one look at the case value for what decides its kind of comparison
        bool kBracket = false;
        bool kDash = false;
        for (const QChar c : K) {
            kBracket |= c.unicode() == u'[';
            kDash |= c.unicode() == u'-';
        }
        if (P.bracket || kBracket)
            return setShare(P, K) * weight;
        double x2 = 0;
        if (P.number && readDecimal(K, x2)) {
            // A negative number compares by its magnitude, so that the tolerance is a
            // distance and no score exceeds the weight.
            const double x1 = std::fabs(P.x);
            const double d = std::fabs(P.x - x2);
            if (d > tolerance * x1 / 100.0)
                return 0.0;
            if (d == 0)
                return weight;
            const double s = x1 / (x1 + d) * weight;
            return std::isfinite(s) ? s : 0.0;
        }
        if (P.dashed || (kDash && K.size() > 2))
            return intervalMatch(P, K) * weight;
        return sameText(P, K) ? weight : 0.0;
    } catch (...) {
        return 0.0;
    }
}

int weightOf(const QString& Weigth) { return Weigth.isEmpty() ? 1 : integerOr(Weigth, 1); }
int toleranceOf(const QString& Constraint) { return Constraint.isEmpty() ? 100 : integerOr(Constraint, 0); }

// The query's slots prepared once, with the weight each carries.
struct TPreparedQuery {
    struct Slot {
        QString name;
        TWanted wanted;
        int weight;
        mutable size_t place = 0; // where the last case compared held this slot
    };
    std::vector<Slot> slots;

    explicit TPreparedQuery(const TFact& query)
    {
        slots.reserve(static_cast<size_t>(query.SlotCount()));
        for (const auto& s : *query.Slots)
            slots.push_back({s->Name, TWanted(s->Value), weightOf(s->Constraint)});
    }

    double compare(const TFact& c) const
    {
        const auto& caseSlots = c.Slots->Raw();
        const size_t n = caseSlots.size();
        double sum = 0;
        for (const Slot& q : slots) {
            // Cases of one template hold their slots in the same places: the place where the
            // last case had this slot is tried first, then every place in order.
            const size_t hint = q.place;
            if (hint < n && sameName(caseSlots[hint]->Name, q.name)) {
                sum += compareValue(q.wanted, caseSlots[hint]->Value, q.weight, 100);
                continue;
            }
            for (size_t j = 0; j < n; ++j) {
                if (sameName(caseSlots[j]->Name, q.name)) {
                    q.place = j;
                    sum += compareValue(q.wanted, caseSlots[j]->Value, q.weight, 100);
                    break;
                }
            }
        }
        return sum;
    }

    // Names read from one file mostly share their text: the same text is the same name.
    static bool sameName(const QString& a, const QString& b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
};

} // namespace

std::shared_ptr<TCRPResults>& TCRPResults::Current()
{
    static std::shared_ptr<TCRPResults> current;
    return current;
}

std::shared_ptr<TCRPManager>& TCRPManager::Current()
{
    static std::shared_ptr<TCRPManager> current;
    return current;
}

double TCRPManager::CRP_ValComparator(const QString& P, const QString& K, const QString& Weigth,
                                      const QString& Constraint) const
{
    try {
        return compareValue(TWanted(P), K, weightOf(Weigth), toleranceOf(Constraint));
    } catch (...) {
        return 0.0;
    }
}

double TCRPManager::CRP_CaseComparatorV2(const TFact& Case1, const TFact& Case2) const
{
    return TPreparedQuery(Case1).compare(Case2);
}

int TCRPManager::CaseRetrieveProcedureV2(TTask& T1, const TKnowledgeBase& K1,
                                         const std::function<void(int, int)>& progress)
{
    auto results = std::make_shared<TCRPResults>();
    TCRPResults::Current() = results;
    bool replacing = false;
    try {
        if (!T1.F1 || !T1.CBRPResults)
            return -1;
        const TPreparedQuery query(*T1.F1);
        const double reference = CaseRetrieval::RoundHalfEven2(query.compare(*T1.F1));
        // Every score is divided by it: a query that scores nothing against itself (every
        // value empty) ranks nothing.
        if (!(reference > 0) || !std::isfinite(reference))
            return -1;
        auto& list = results->CaseList;
        const int count = K1.Facts->Count();
        // The scores are ranked as plain numbers with the identifiers taken while each case
        // is at hand (reading them afterwards in rank order would visit the cases at random);
        // the result objects are made once, in rank order. Index -1 is the reference. The
        // identifiers' characters are copied side by side for the lines, which read them in
        // rank order: from the cases themselves every line would wait for memory.
        struct TScore {
            double Similarity;
            int Index;
            QString ID;
            size_t TextAt;
        };
        std::vector<TScore> scores;
        scores.reserve(static_cast<size_t>(count) + 1);
        scores.push_back({reference, -1, QStringLiteral("0"), 0});
        std::vector<char16_t> idTexts;
        idTexts.reserve(static_cast<size_t>(count) * 8);
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(i, count);
            const TFact& c = *K1.Facts->Items(i);
            const size_t at = idTexts.size();
            const char16_t* id = reinterpret_cast<const char16_t*>(c.ID.constData());
            idTexts.insert(idTexts.end(), id, id + c.ID.size());
            scores.push_back({CaseRetrieval::RoundHalfEven2(query.compare(c) / reference), i, c.ID, at});
        }
        // Best first; equal scores keep the order of the base (the reference, first in the
        // list, keeps its place among them).
        std::stable_sort(scores.begin(), scores.end(),
                         [](const TScore& a, const TScore& b) { return a.Similarity > b.Similarity; });
        list.reserve(scores.size());
        // The task's old lines go before the new ones are made, so that the new take the
        // memory the old held. Only running out of memory can fail from here on, and it
        // leaves the task without results rather than with a mixture.
        TLineList& lines = *T1.CBRPResults;
        replacing = true;
        lines.Clear();
        for (TScore& sc : scores) {
            TCRPResult r;
            r.CaseID = std::move(sc.ID);
            r.SumSimilarity = sc.Similarity;
            if (sc.Index >= 0) {
                const QStringView id(idTexts.data() + sc.TextAt, r.CaseID.size());
                QString line;
                line.reserve(id.size() + 5);
                line.append(id).append(QLatin1Char('='));
                CaseRetrieval::AppendSimilarityText(line, sc.Similarity);
                lines.Add(line);
            }
            list.push_back(std::move(r));
        }
        return 0;
    } catch (...) {
        if (replacing)
            T1.CBRPResults->Clear();
        return -1;
    }
}

namespace CaseRetrieval {

double RoundHalfEven2(double x)
{
    // Beyond 2^52 / 100 every double is a whole number of hundredths already.
    if (!std::isfinite(x) || std::fabs(x) > 1e13)
        return x;
    // Most values: below a million, 100x is off the exact product by less than 1e-8, so
    // unless it lies within 1e-6 of a half, the nearest whole number of hundredths is plain
    // (even when the product lands a hair on the wrong side of a whole number), and the
    // exact path below with its fused multiply-adds is needed for near-halves only.
    if (std::fabs(x) < 1e6) {
        const double y = x * 100.0;
        const double k = std::floor(y);
        const double f = y - k;
        if (std::fabs(f - 0.5) > 1e-6)
            return (f < 0.5 ? k : k + 1) / 100.0;
    }
    // k <= 100x < k + 1 on the exact value (fma rounds once, keeping the sign of the
    // exact difference), then the half is judged the same way.
    double k = std::floor(x * 100.0);
    while (std::fma(x, 100.0, -k) < 0)
        k -= 1;
    while (std::fma(x, 100.0, -(k + 1)) >= 0)
        k += 1;
    const double half = std::fma(x, 200.0, -(2 * k + 1));
    double r = k;
    if (half > 0 || (half == 0 && std::fmod(k, 2.0) != 0))
        r = k + 1;
    return r / 100.0;
}

void AppendSimilarityText(QString& out, double similarity)
{
    // A whole number of hundredths below 10 (what a ranking holds) is written digit by digit:
    // the same text as the shortest form, without its general conversion.
    if (similarity >= 0 && similarity < 10) {
        const long long h = std::llround(similarity * 100);
        if (static_cast<double>(h) / 100.0 == similarity) {
            char16_t text[4];
            int n = 0;
            text[n++] = char16_t(u'0' + h / 100);
            const int cents = int(h % 100);
            if (cents != 0) {
                text[n++] = u'.';
                text[n++] = char16_t(u'0' + cents / 10);
                if (cents % 10 != 0)
                    text[n++] = char16_t(u'0' + cents % 10);
            }
            out.append(reinterpret_cast<const QChar*>(text), n);
            return;
        }
    }
    out.append(QString::number(similarity, 'g', QLocale::FloatingPointShortest));
}

QString SimilarityText(double similarity)
{
    QString out;
    AppendSimilarityText(out, similarity);
    return out;
}

bool ReadSimilarity(const QString& text, double& similarity)
{
    return readDecimal(QStringView(text).trimmed(), similarity);
}

double SetSimilarity(const QString& P, const QString& K)
{
    return setShare(TWanted(P), K);
}

double IntervalMatch(const QString& P, const QString& K)
{
    return intervalMatch(TWanted(P), K);
}

std::shared_ptr<TFact> NewQuery(const TTemplate& T)
{
    auto f = New<TFact>();
    f->Name = T.Name;
    f->ShortName = T.ShortName;
    f->Description = T.Name;
    f->GetSlotsFrom(&T);
    return f;
}

std::shared_ptr<TTask> NewTask(TKnowledgeBase& K1, std::shared_ptr<TFact> query)
{
    auto task = New<TTask>();
    if (query && query->ID.isEmpty())
        query->ID = K1.NewID(QStringLiteral("F"));
    task->F1 = std::move(query);
    task->K1 = &K1;
    return task;
}

void StoreTask(TKnowledgeBase& K1, const std::shared_ptr<TTask>& task)
{
    task->ID = K1.NewID(QStringLiteral("P"));
    task->Name = task->ID;
    task->K1 = &K1;
    // as every task read from a file has one, so that a saved task reads back the same
    if (!task->DSST)
        task->DSST = New<TMCTask>();
    K1.Tasks->Add(task);
}

QString WeightOf(const TSlot& querySlot)
{
    const QString c = querySlot.Constraint.trimmed();
    if (c.size() == 1 && c.at(0) >= QLatin1Char('1') && c.at(0) <= QLatin1Char('5'))
        return c;
    return QStringLiteral("1");
}

} // namespace CaseRetrieval
