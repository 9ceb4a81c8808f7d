// FuzzyCLIPS: each fuzzy scale becomes a fuzzy deftemplate, its universe from Min to Max and
// each term with the membership function its FType names.
#include "exchange/clips/ClipsSyntax.h"
#include "exchange/clips/ClipsWriter.h"

#include "model/FScale.h"
#include "model/KnowledgeBase.h"
#include "util/Messages.h"

#include <QSet>
#include <algorithm>
#include <vector>

using namespace ClipsSyntax;

namespace {

// One entry of a term's table: x is a place in the scale's universe, m the membership there.
struct Point {
    double x = 0;
    double m = 0;
};

// True only when the trimmed text passes ClipsSyntax::Number and converts; v is left untouched
// when Number rejects the text, so callers keep their defaults.
bool readNumber(const QString& text, double& v)
{
    const QString n = Number(text.trimmed());
    if (n.isEmpty())
        return false;
    bool ok = false;
    v = n.toDouble(&ok);
    return ok;
}

// Ten significant digits in the shortest form: 0.5 stays "0.5", while very large or very small
// values take an exponent.
QString num(double v)
{
    return QString::number(v, 'g', 10);
}

// The term's points "x=membership", ordered by x.
std::vector<Point> pointsOf(const TFVar& term)
{
    // Entries whose name or value is no number are dropped; stable_sort keeps points of equal x in
    // the list's order.
    std::vector<Point> points;
    for (int i = 0; i < term.ListOfValues->Count(); ++i) {
        Point p;
        if (readNumber(term.ListOfValues->Names(i), p.x) && readNumber(term.ListOfValues->ValueFromIndex(i), p.m))
            points.push_back(p);
    }
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return points;
}

// The membership function of one term. The analytical kinds take their parameters from the
// x of the term's points (first, last, and the peak or inner points); a term without enough
// points takes its share of the universe (term i of n: the i-th of n equal intervals).
QString membership(const QString& type, const std::vector<Point>& pts, double low, double high)
{
    // Two or more points give first and last; fewer fall back to low and high. For example,
    // S-shaped with points at x 2, 5 and 8 gives "(2 0) (8 1)".
    const size_t n = pts.size();
    const double first = n >= 2 ? pts.front().x : low;
    const double last = n >= 2 ? pts.back().x : high;
    if (type == QLatin1String("Analytical linear S-shaped"))
        return QStringLiteral("(%1 0) (%2 1)").arg(num(first), num(last));
    if (type == QLatin1String("Analytical linear Z-shaped"))
        return QStringLiteral("(%1 1) (%2 0)").arg(num(first), num(last));
    if (type == QLatin1String("Analytical trapezoid")) {
        // With fewer than four points the plateau is the middle third of the share: low 0 and high
        // 3 give "(0 0) (1 1) (2 1) (3 0)".
        const double w = high - low;
        const double b = n >= 4 ? pts[1].x : low + w / 3;
        const double c = n >= 4 ? pts[n - 2].x : high - w / 3;
        return QStringLiteral("(%1 0) (%2 1) (%3 1) (%4 0)").arg(num(n >= 4 ? first : low), num(b), num(c), num(n >= 4 ? last : high));
    }
    if (type == QLatin1String("Analytical triangle")) {
        double peak = (low + high) / 2;
        if (n >= 3) {
            // The peak is the inner point of highest membership, so (0,0) (4,1) (6,0.5) (10,0)
            // peaks at 4; when no inner membership is above zero, the middle point pts[n/2] is
            // taken.
            const auto top = std::max_element(pts.begin() + 1, pts.end() - 1, [](const Point& a, const Point& b) { return a.m < b.m; });
            peak = top->m > 0 ? top->x : pts[n / 2].x;
        }
        return QStringLiteral("(%1 0) (%2 1) (%3 0)").arg(num(n >= 3 ? first : low), num(peak), num(n >= 3 ? last : high));
    }
    if (type == QLatin1String("Analytical P-shaped"))
        return QStringLiteral("(PI %1 %2)").arg(num((last - first) / 2), num((first + last) / 2));
    if (type == QLatin1String("Analytical S-shaped"))
        return QStringLiteral("(s %1 %2)").arg(num(first), num(last));
    if (type == QLatin1String("Analytical Z-shaped"))
        return QStringLiteral("(z %1 %2)").arg(num(first), num(last));
    // "Tabular" (and any kind not known): the points themselves.
    if (n == 0)
        return QStringLiteral("(%1 0) (%2 1) (%3 0)").arg(num(low), num((low + high) / 2), num(high));
    // Each point becomes one pair, even when there is only one.
    QStringList singletons;
    for (const Point& p : pts)
        singletons << QStringLiteral("(%1 %2)").arg(num(p.x), num(p.m));
    return singletons.join(QLatin1Char(' '));
}

} // namespace

void TClipsWriter::nameFuzzyScales()
{
    // Both maps are emptied first, so no name or cached answer of an earlier base survives; for
    // plain CLIPS or without a base they stay empty, and fuzzyScaleName then answers empty.
    scaleNames_.clear();
    scaleOf_.clear();
    if (dialect_ != Dialect::FuzzyClips || !kb_)
        return;
    QSet<QString> used;
    // Template symbols are taken first, so no scale deftemplate can share a template's name.
    for (const TTemplatePlan& p : plan_.Templates())
        used.insert(Symbol(p.ShortName));
    for (const auto& s : *kb_->FScales) {
        if (scaleNames_.contains(s->Name))
            continue;
        QString name = Symbol(s->Name);
        // A clash adds a suffix: with "size" taken, "size-scale", then "size-scale2",
        // "size-scale3" and so on.
        for (int k = 1; used.contains(name); ++k)
            name = Symbol(s->Name) + (k == 1 ? QStringLiteral("-scale") : QStringLiteral("-scale%1").arg(k));
        used.insert(name);
        scaleNames_.insert(s->Name, name);
    }
}

QString TClipsWriter::fuzzyScaleName(const QString& valueOrTerm) const
{
    if (!kb_ || scaleNames_.isEmpty())
        return QString();
    // Misses are cached too, as an empty name, so a value that is no scale or term is looked up
    // only once.
    if (const auto known = scaleOf_.constFind(valueOrTerm); known != scaleOf_.cend())
        return *known;
    int i = kb_->IndexOfFScale(valueOrTerm);
    if (i < 0)
        i = kb_->IndexOfFScaleByTerm(valueOrTerm);
    const QString name = i < 0 ? QString() : scaleNames_.value((*kb_->FScales)[i]->Name);
    scaleOf_.insert(valueOrTerm, name);
    return name;
}

void TClipsWriter::writeFuzzyScales(Out& o)
{
    QSet<QString> written;
    for (const auto& s : *kb_->FScales) {
        // Scales sharing a Name are written once, matching the single name nameFuzzyScales gave
        // them.
        if (written.contains(s->Name))
            continue;
        written.insert(s->Name);
        o.Blank();
        o.Header(s->ID, s->Name);
        o.Keyed(ClipsAnnotations::kDescription, s->Description);
        double min = 0;
        double max = 1;
        const bool minOk = readNumber(s->Min, min);
        const bool maxOk = readNumber(s->Max, max);
        if (!minOk)
            min = 0;
        // An unreadable Min becomes 0; an unreadable Max, or a max not above min, gives a unit
        // universe: Min "5" and Max "x" yield 5 .. 6.
        if (!maxOk || max <= min) {
            o.Comment(LS(QStringLiteral("the scale's bounds \"%1\" .. \"%2\" give no universe: %3 .. %4 is used"))
                          .arg(CommentText(s->Min), CommentText(s->Max), num(min), num(min + 1)));
            max = min + 1;
        }
        o.Code(QStringLiteral("(deftemplate ") + scaleNames_.value(s->Name));
        o.Indent();
        o.Code(num(min) + QLatin1Char(' ') + num(max) + (s->UnitsName.isEmpty() ? QString() : QLatin1Char(' ') + Symbol(s->UnitsName)));
        const int n = s->TermCount();
        QStringList terms;
        QSet<QString> termNames;
        for (int i = 0; i < n; ++i) {
            const TFVar* t = s->Term(i);
            if (!t || termNames.contains(t->Name))
                continue;
            termNames.insert(t->Name);
            // n counts every term, skipped ones included, so term i keeps the i-th share: 0 .. 10
            // with four terms gives term 2 the interval 5 .. 7.5.
            const double step = (max - min) / n;
            // A term's own FType overrides the scale's.
            const QString type = t->FType.isEmpty() ? s->FType : t->FType;
            terms << QLatin1Char('(') + Symbol(t->Name) + QLatin1Char(' ')
                    + membership(type, pointsOf(*t), min + i * step, min + (i + 1) * step) + QLatin1Char(')');
        }
        if (terms.isEmpty()) {
            o.Code(QStringLiteral("()"));
        } else {
            for (int i = 0; i < terms.size(); ++i)
                o.Code((i == 0 ? QStringLiteral("(") : QStringLiteral(" ")) + terms[i]);
            o.CloseLast();
        }
        o.Unindent();
        o.CloseLast();
    }
}
