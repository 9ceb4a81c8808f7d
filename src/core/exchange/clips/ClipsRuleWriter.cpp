// Rules as defrules: "and" runs of conditions joined by "or", comparisons as tests, and the
// actions as assert, retract, modify and halt.
#include "exchange/clips/ClipsSyntax.h"
#include "exchange/clips/ClipsWriter.h"

#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "util/Messages.h"
#include "util/TextAppend.h"
#include "util/TextScan.h"

#include <QSet>
#include <algorithm>

using namespace ClipsSyntax;
using namespace ClipsAnnotations;
using TextAppend::Put;
using TextAppend::PutDecimal;

namespace {

// Free text for the description string: it sits between two quotes on one line, and the
// test run reads it back from there. Applied to what out holds from position from on; it
// leaves no character that a string literal would escape.
void makePlain(QString& out, qsizetype from)
{
    const qsizetype n = out.size();
    const char16_t* data = QStringView(out).utf16();
    for (qsizetype i = from; i < n; ++i) {
        // PlainRun's result, taken as an offset, moves i past the characters it accepts; when i
        // reaches n, nothing is left to check.
        i = TextScan::PlainRun(data + i, data + n, u'"', u'\\') - data;
        if (i == n)
            break;
        const QChar c(data[i]);
        const char16_t u = c.unicode();
        // Printable ASCII other than quote and backslash, and U+00A0 up to U+2028, stay as they
        // are without the further tests.
        if ((u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\') || (u >= 0xA0 && u < 0x2028))
            continue;
        // A quote becomes an apostrophe and a backslash a slash, so the text can sit between
        // quotes unescaped. Control characters become spaces, which keeps it on one line, and
        // anything else stays.
        if (c == QLatin1Char('"'))
            out[i] = QLatin1Char('\'');
        else if (c == QLatin1Char('\\'))
            out[i] = QLatin1Char('/');
        else if (IsControl(c))
            out[i] = QLatin1Char(' ');
        // Writing through out[i] may detach the shared buffer, so data is fetched again rather
        // than left pointing into the old copy.
        data = QStringView(out).utf16();
    }
}

// The empty list the loop walks when a fact has no slot list.
const std::vector<std::shared_ptr<TSlot>> kNoSlots;

// The fact as the description names it: "Name ( slot op value И ... )", made plain.
void appendSummary(QString& out, const TFact& f)
{
    const qsizetype from = out.size();
    Put(out, f.Name.isEmpty() ? f.ShortName : f.Name);
    bool first = true;
    for (const auto& slot : f.Slots ? f.Slots->Raw() : kNoSlots) {
        const TSlot* s = slot.get();
        if (s->Value.isEmpty())
            continue;
        // The first slot with a value opens the parentheses and later ones join with " И ". E.g.
        // fact T with slot a = "1" and slot b empty gives "T ( a op 1 )", op being the
        // constraint's text, and a fact with no valued slot gives just "T".
        if (first)
            Put(out, u" ( ");
        else
            Put(out, u" И ");
        first = false;
        Put(out, s->Name.isEmpty() ? s->ShortName : s->Name);
        Put(out, u' ');
        Put(out, CodeValue::Operator(s->Constraint));
        Put(out, u' ');
        Put(out, s->Value);
    }
    if (!first)
        Put(out, u" )");
    makePlain(out, from);
}

// Salience as CLIPS takes it: an integer within -10000..10000; "1" when empty.
int salienceOf(const QString& text, bool& ok)
{
    // E.g. " -5 " gives -5 with ok true, "abc" gives 1 with ok false, and "20000" gives 10000 with
    // ok false. A value too large for long long fails toLongLong and gives 1.
    const QString t = text.trimmed();
    ok = true;
    if (t.isEmpty())
        return 1;
    bool isInt = false;
    const long long v = t.toLongLong(&isInt);
    if (!isInt) {
        ok = false;
        return 1;
    }
    if (v < -10000 || v > 10000)
        ok = false;
    return static_cast<int>(std::clamp<long long>(v, -10000, 10000));
}

} // namespace

// Equality and inequality use eq and neq, which accept any kind of value and so need no type
// guard.
void TClipsWriter::appendComparison(QString& out, QStringView subject, const QString& op, const TSlotPlan* s,
                                    const QString& value) const
{
    if (op == QLatin1String("=") || op == QLatin1String("<>")) {
        Put(out, op == QLatin1String("=") ? QStringView(u"(eq ") : QStringView(u"(neq "));
        Put(out, subject);
        Put(out, u' ');
        appendLiteral(out, s, value);
        Put(out, u')');
        return;
    }
    // Without a slot plan every kind counts as possible, and the value's kind is deduced from its
    // text.
    const int kinds = s ? s->Kinds : CodeValue::Number | CodeValue::String | CodeValue::Symbol;
    const bool numeric = CodeValue::Classify(value, s ? s->EffectiveType : CodeValue::DeducedDataType(value))
        == CodeValue::Number;
    // A value of another kind than the comparison takes is left out by a type test first.
    const bool guarded = numeric ? (kinds & ~CodeValue::Number) != 0 : (kinds & CodeValue::Number) != 0;
    // E.g. ">" with value 5 on a slot holding numbers or symbols gives "(and (numberp ?x) (> ?x
    // 5))". A value that is not a number is compared through str-compare against 0, as in "(<
    // (str-compare ?x v) 0)", guarded by lexemep when the slot may also hold numbers.
    if (guarded) {
        Put(out, numeric ? QStringView(u"(and (numberp ") : QStringView(u"(and (lexemep "));
        Put(out, subject);
        Put(out, u") ");
    }
    Put(out, u'(');
    Put(out, op);
    Put(out, numeric ? QStringView(u" ") : QStringView(u" (str-compare "));
    Put(out, subject);
    Put(out, u' ');
    appendLiteral(out, s, value);
    Put(out, numeric ? QStringView(u")") : QStringView(u") 0)"));
    if (guarded)
        Put(out, u')');
}

// Only the rule name and the fact summaries are made plain; the fixed words need no care.
void TClipsWriter::appendRuleDescription(QString& text, const TRule& r) const
{
    // The form the test run reads back: "Name: ЕСЛИ ... И ... ТО ...".
    const qsizetype from = text.size();
    Put(text, r.Name);
    makePlain(text, from);
    Put(text, u": ЕСЛИ");
    for (int i = 0; i < r.Conditions->Count(); ++i) {
        const TCondition* c = (*r.Conditions)[i];
        if (i > 0) {
            // The connector is chosen by the later of the two conditions: an or-condition gives "
            // ИЛИ", any other " И". A condition without a fact still gets its connector.
            if (CodeValue::IsOr(*c))
                Put(text, u" ИЛИ");
            else
                Put(text, u" И");
        }
        if (c->Fact) {
            Put(text, u' ');
            appendSummary(text, *c->Fact);
        }
    }
    Put(text, u" ТО");
    for (int i = 0; i < r.Actions->Count(); ++i) {
        const TRAction* a = (*r.Actions)[i];
        if (i > 0)
            Put(text, u" И");
        const QStringView op = QStringView(a->Operator).trimmed();
        // Only rem, mdf and halt add a verb. Add, an empty operator and unknown operators show the
        // fact alone, and halt never shows its fact.
        if (op == u"rem")
            Put(text, u" удалить");
        else if (op == u"mdf")
            Put(text, u" изменить");
        else if (op == u"halt")
            Put(text, u" остановить");
        if (a->Fact && op != u"halt") {
            Put(text, u' ');
            appendSummary(text, *a->Fact);
        }
    }
}

// The first pass over the actions decides which conditions need a fact address, so it has to run
// before any pattern is written.
void TClipsWriter::writeRule(Out& o, const TRule& r)
{
    o.Header(r.ID, r.Name);
    o.Keyed(kDescription, r.Description);
    o.Keyed(kCF, r.CF);
    const bool fuzzy = dialect_ == Dialect::FuzzyClips;
    // ConditionRuns gives runs of condition indices. One run or none is written flat, and more
    // runs are written as an or of ands.
    const auto groups = CodeValue::ConditionRuns(r);
    const bool single = groups.size() <= 1;

    // Which fact each retract and modify works on: a condition of the same content (retract)
    // or template (modify) when the rule is one run of conditions; otherwise a fact-set query
    // (CLIPS) or an extra pattern of its own (FuzzyCLIPS, which has no fact-set queries).
    const int nc = r.Conditions->Count();
    const int na = r.Actions->Count();
    // bound marks the conditions written as ?fN <-, target holds each action's condition index or
    // -1, and extra marks retracts that get a pattern of their own.
    std::vector<bool> bound(static_cast<size_t>(nc), false);
    std::vector<int> target(static_cast<size_t>(na), -1);
    std::vector<bool> extra(static_cast<size_t>(na), false);
    for (int j = 0; j < na; ++j) {
        const TRAction* a = (*r.Actions)[j];
        const QStringView op = QStringView(a->Operator).trimmed();
        if (!a->Fact || (op != QLatin1String("rem") && op != QLatin1String("mdf")))
            continue;
        if (single) {
            // The content keys begin with the template's name: facts of other templates
            // differ without one.
            QString key;
            for (int i = 0; i < nc && target[static_cast<size_t>(j)] < 0; ++i) {
                const TFact* cf = (*r.Conditions)[i]->Fact.get();
                if (!cf || cf->ShortName != a->Fact->ShortName)
                    continue;
                // The retracted fact's content key is computed once, on the first condition of the
                // same template, and only for rem.
                if (op == QLatin1String("rem") && key.isNull())
                    key = CodeValue::ContentKey(*a->Fact);
                // A modify takes the first condition of its template whatever its values, while a
                // retract needs equal content. E.g. retracting T(a=1) with conditions T(a=2) and
                // T(a=1) binds the second condition.
                if (op == QLatin1String("mdf") || CodeValue::ContentKey(*cf) == key)
                    target[static_cast<size_t>(j)] = i;
            }
        }
        // Several actions may share one target. With several runs nothing is bound, so an
        // unmatched CLIPS retract becomes a fact-set query and an unmatched modify becomes an
        // assert.
        if (target[static_cast<size_t>(j)] >= 0)
            bound[static_cast<size_t>(target[static_cast<size_t>(j)])] = true;
        else if (op == QLatin1String("rem") && fuzzy)
            extra[static_cast<size_t>(j)] = true;
    }

    {
        // The description is plain text: as a string literal it only gains its quotes.
        QString& line = o.BeginCode();
        Put(line, u"(defrule ");
        AppendSymbol(line, r.ShortName);
        Put(line, u" \"");
        appendRuleDescription(line, r);
        Put(line, u'"');
        o.EndCode();
    }
    o.Indent();
    bool salienceOk = true;
    // A bad priority only adds a comment; the declare line still gets the clamped value, or 1.
    const int salience = salienceOf(r.Salience, salienceOk);
    if (!salienceOk)
        o.Comment(LS(QStringLiteral("priority \"%1\" is not an integer of -10000..10000")).arg(CommentText(r.Salience)));
    {
        QString& declare = o.BeginCode();
        Put(declare, u"(declare (salience ");
        PutDecimal(declare, salience);
        Put(declare, u')');
        if (fuzzy) {
            // FuzzyCLIPS adds the rule's CF, which is 1 when empty. A CF of "0,8" is written as
            // 0.8, and a CF that is no number is left out.
            const QString cf = Number(r.CF.trimmed().isEmpty() ? QStringLiteral("1") : r.CF.trimmed());
            if (!cf.isEmpty()) {
                Put(declare, u" (CF ");
                Put(declare, cf);
                Put(declare, u')');
            }
        }
        Put(declare, u')');
        o.EndCode();
    }

    auto writeCondition = [&](int i) {
        const TCondition* c = (*r.Conditions)[i];
        if (!c->Fact) {
            o.Comment(LS(QStringLiteral("condition without a fact")));
            return;
        }
        // tests_ is shared and cleared for each condition. appendFactText adds to it the
        // comparisons it leaves out of the pattern, and each is then written as its own test line.
        TPatternTests& tests = tests_;
        tests.Clear();
        QString& pattern = o.BeginCode();
        // The name uses the condition's 1-based position, e.g. ?f1 for the first condition, which
        // is the ?fN the actions retract or modify.
        if (bound[static_cast<size_t>(i)]) {
            Put(pattern, u"?f");
            PutDecimal(pattern, i + 1);
            Put(pattern, u" <- ");
        }
        appendFactText(pattern, *c->Fact, true, i + 1, &tests);
        o.EndCode();
        for (const TPatternTest& t : tests.Items) {
            QString& line = o.BeginCode();
            Put(line, u"(test ");
            appendComparison(line, tests.Variable(t), *t.Op, t.Slot, *t.Value);
            Put(line, u')');
            o.EndCode();
        }
    };
    if (single) {
        for (int i = 0; i < nc; ++i)
            writeCondition(i);
    } else {
        o.Code(QStringLiteral("(or"));
        o.Indent();
        for (const auto& g : groups) {
            o.Code(QStringLiteral("(and"));
            o.Indent();
            for (int i : g)
                writeCondition(i);
            o.Unindent();
            o.CloseLast();
        }
        o.Unindent();
        o.CloseLast();
    }
    for (int j = 0; j < na; ++j) {
        if (!extra[static_cast<size_t>(j)])
            continue;
        o.Comment(LS(QStringLiteral("the fact the rule retracts")));
        // The pattern is named ?r(j+1) and numbered nc + j + 1 so its number follows those of all
        // conditions, e.g. 3 for the first action of a two-condition rule.
        o.Code(QStringLiteral("?r%1 <- ").arg(j + 1) + factText(*(*r.Actions)[j]->Fact, true, nc + j + 1, nullptr));
    }

    o.Unindent();
    o.Code(QStringLiteral("   =>"));
    o.Indent();
    // Keeps a second retract or modify on the same ?fN from emitting a second retract.
    QSet<int> retracted;
    for (int j = 0; j < na; ++j) {
        const TRAction* a = (*r.Actions)[j];
        const QStringView op = QStringView(a->Operator).trimmed();
        const int t = target[static_cast<size_t>(j)];
        // Halt is handled before the fact check, so it needs no fact.
        if (op == QLatin1String("halt")) {
            o.Code(QStringLiteral("(halt)"));
            continue;
        }
        if (!a->Fact) {
            o.Comment(LS(QStringLiteral("action without a fact")));
            continue;
        }
        // An empty operator counts as add.
        if (op == QLatin1String("add") || op.isEmpty()) {
            QString& line = o.BeginCode();
            line += QLatin1String("(assert ");
            appendFactText(line, *a->Fact, false, 0, nullptr);
            line += QLatin1Char(')');
            o.EndCode();
        } else if (op == QLatin1String("rem")) {
            if (t >= 0) {
                if (!retracted.contains(t))
                    o.Code(QStringLiteral("(retract ?f%1)").arg(t + 1));
                retracted.insert(t);
            } else if (extra[static_cast<size_t>(j)]) {
                o.Code(QStringLiteral("(retract ?r%1)").arg(j + 1));
            } else {
                // For an unmatched retract in CLIPS, a fact-set query over the template's facts
                // retracts each fact whose valued slots pass their comparisons.
                const TFact& f = *a->Fact;
                const TTemplatePlan* p = plan_.Find(f.ShortName);
                int filled = 0;
                for (int k = 0; k < f.SlotCount(); ++k)
                    filled += f.Slot(k)->Value.isEmpty() ? 0 : 1;
                QString& line = o.BeginCode();
                Put(line, u"(delayed-do-for-all-facts ((?f ");
                AppendSymbol(line, f.ShortName);
                Put(line, u")) ");
                // With no valued slot, every fact matches through TRUE; one comparison stands
                // alone, and more are wrapped in and. E.g. a = 1 and b = 2 with "=" give
                // "(delayed-do-for-all-facts ((?f T)) (and (eq ?f:a 1) (eq ?f:b 2)) (retract
                // ?f))", with the literals as appendLiteral writes them.
                if (filled == 0)
                    Put(line, u"TRUE");
                else if (filled > 1)
                    Put(line, u"(and ");
                QString subject;
                bool first = true;
                int hint = 0;
                for (int k = 0; k < f.SlotCount(); ++k) {
                    const TSlot* s = f.Slot(k);
                    if (s->Value.isEmpty())
                        continue;
                    const int index = p ? p->IndexOfSlot(s->ShortName, hint) : -1;
                    // The next lookup is handed the position after this one as a hint; a slot that
                    // is not found resets the hint to 0.
                    hint = index + 1;
                    const TSlotPlan* sp = index >= 0 ? &p->Slots[static_cast<size_t>(index)] : nullptr;
                    // Ordered templates hold their values in the implied multifield, which is read
                    // with nth$ at the 1-based slot position.
                    if (p && p->Ordered()) {
                        subject = QStringLiteral("(nth$ %1 ?f:implied)").arg(index + 1);
                    } else {
                        subject = QStringLiteral("?f:");
                        AppendSymbol(subject, s->ShortName);
                    }
                    if (!first)
                        Put(line, u' ');
                    first = false;
                    appendComparison(line, subject, CodeValue::Operator(s->Constraint), sp, s->Value);
                }
                if (filled > 1)
                    Put(line, u')');
                Put(line, u" (retract ?f))");
                o.EndCode();
            }
        } else if (op == QLatin1String("mdf")) {
            const TTemplatePlan* p = plan_.Find(a->Fact->ShortName);
            // Without a bound condition there is no fact to change, so the new fact is asserted
            // instead.
            if (t < 0) {
                o.Comment(LS(QStringLiteral("no condition matches the fact to modify: it is asserted")));
                o.Code(QStringLiteral("(assert ") + factText(*a->Fact, false, 0, nullptr) + QLatin1Char(')'));
            } else if (p && p->Ordered()) {
                // Ordered facts cannot be modified: the fact is replaced.
                if (!retracted.contains(t))
                    o.Code(QStringLiteral("(retract ?f%1)").arg(t + 1));
                retracted.insert(t);
                o.Code(QStringLiteral("(assert ") + factText(*a->Fact, false, 0, nullptr) + QLatin1Char(')'));
            } else {
                const QString fact = factText(*a->Fact, false, 0, nullptr);
                // "(name (slot v) ...)" without its relation name is the list of slot changes.
                const QString changes = fact.mid(1 + Symbol(a->Fact->ShortName).size(), fact.size() - 2 - Symbol(a->Fact->ShortName).size());
                // E.g. factText "(T (a 1))" with symbol T leaves " (a 1)", which gives "(modify
                // ?f1 (a 1))" for t = 0.
                o.Code(QStringLiteral("(modify ?f%1").arg(t + 1) + changes + QLatin1Char(')'));
            }
        } else {
            o.Comment(LS(QStringLiteral("action \"%1\" is not known and is left out")).arg(CommentText(op.toString())));
        }
    }
    o.Unindent();
    o.CloseLast();
}
