// Templates, facts, functions, global variables and the whole base as CLIPS text. Rules are
// in ClipsRuleWriter.cpp.
#include "exchange/clips/ClipsWriter.h"

#include "exchange/clips/ClipsAnnotations.h"
#include "exchange/clips/ClipsSyntax.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/KnowledgeBase.h"
#include "model/Prefetch.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Messages.h"
#include "util/TextAppend.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <utility>

using namespace ClipsSyntax;
using namespace ClipsAnnotations;
using TextAppend::Put;
using TextAppend::PutDecimal;

namespace {

QString typeName(int kind)
{
    switch (kind) {
    case CodeValue::Number:
        return QStringLiteral("NUMBER");
    case CodeValue::Symbol:
        return QStringLiteral("SYMBOL");
    default:
        return QStringLiteral("STRING");
    }
}

bool standardDataType(const QString& t)
{
    return t.isEmpty() || t == QLatin1String("String") || t == QLatin1String("Number") || t == QLatin1String("Symbol");
}

// A plan of one element alone, for the single-element exports.
TCodePlan planOf(const TKnowledgeBase* kb)
{
    TCodePlan p;
    if (kb)
        p.AddBase(*kb);
    return p;
}

} // namespace

bool TClipsWriter::fuzzySlot(const TSlotPlan* s) const
{
    return dialect_ == Dialect::FuzzyClips && s && s->EffectiveType == QLatin1String("Fuzzy")
        && !fuzzyScaleName(s->Value).isEmpty();
}

QString TClipsWriter::literal(const TSlotPlan* s, const QString& value) const
{
    QString out;
    appendLiteral(out, s, value);
    return out;
}

void TClipsWriter::appendLiteral(QString& out, const TSlotPlan* s, const QString& value) const
{
    if (fuzzySlot(s)) {
        // A fuzzy value is a term, possibly with hedges ("very hot"): plain words stand as
        // they are, anything else becomes one symbol.
        if (!value.contains(QLatin1Char(' '))) {
            if (!value.isEmpty() && IsPlainName(value))
                Put(out, value);
            else
                out += Symbol(value);
            return;
        }
        const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool plain = !words.isEmpty();
        for (const QString& w : words)
            plain = plain && IsPlainName(w);
        out += plain ? words.join(QLatin1Char(' ')) : Symbol(value);
        return;
    }
    // What CodeValue::Classify tells, each test made once.
    switch (s ? s->Declared : CodeValue::DeclaredKind(CodeValue::DeducedDataType(value))) {
    case CodeValue::Number:
        if (AppendNumber(out, value))
            return;
        break;
    case CodeValue::Symbol:
        if (IsPlainName(value)) {
            Put(out, value);
            return;
        }
        break;
    default:
        break;
    }
    AppendString(out, value);
}

QString TClipsWriter::slotType(const TSlotPlan& s) const
{
    if (fuzzySlot(&s))
        return QStringLiteral("FUZZY-VALUE ") + fuzzyScaleName(s.Value);
    if (s.DataType.isEmpty())
        return QString();
    const int declared = CodeValue::DeclaredKind(s.EffectiveType);
    QStringList types{typeName(declared)};
    for (int k : {CodeValue::Number, CodeValue::String, CodeValue::Symbol})
        if (k != declared && (s.Kinds & k))
            types << typeName(k);
    return types.join(QLatin1Char(' '));
}

void TClipsWriter::writeSlotDeclaration(Out& o, const TTemplatePlan* p, const TSlotPlan& s)
{
    Q_UNUSED(p);
    o.Keyed(kDescription, s.Description);
    if (!standardDataType(s.DataType) && !fuzzySlot(&s))
        o.Keyed(kDataType, s.DataType);
    QString code = QStringLiteral("(slot ") + Symbol(s.ShortName);
    const QString type = slotType(s);
    if (!type.isEmpty())
        code += QStringLiteral(" (type ") + type + QLatin1Char(')');
    const QStringList allowed = CodeValue::AllowedValues(s.Value);
    if (!allowed.isEmpty()) {
        if (s.AllowedValuesHold() && !fuzzySlot(&s)) {
            QStringList lits;
            for (const QString& v : allowed)
                lits << (v.isEmpty() ? String(v) : literal(&s, v));
            code += QStringLiteral(" (allowed-values ") + lits.join(QLatin1Char(' ')) + QLatin1Char(')');
        } else {
            // Facts use values outside the list: CLIPS would refuse them, so the list stays a note.
            o.Keyed(kAllowedValues, s.Value);
        }
    } else if (!s.Value.isEmpty() && !fuzzySlot(&s)) {
        code += QStringLiteral(" (default ") + literal(&s, s.Value) + QLatin1Char(')');
    }
    code += QLatin1Char(')');
    o.Code(code, s.Name != s.ShortName ? CommentText(s.Name) : QString());
}

void TClipsWriter::writeTemplate(Out& o, const TTemplatePlan& p)
{
    if (p.Source) {
        o.Header(p.Source->ID, p.Source->Name);
        o.Keyed(kDescription, p.Source->Description);
    } else {
        o.Comment(LS(QStringLiteral("Template %1 is not in the base: declared from the slots its facts use"))
                      .arg(Symbol(p.ShortName)));
    }
    QString head = QStringLiteral("(deftemplate ") + Symbol(p.ShortName);
    if (p.Source)
        head += QLatin1Char(' ') + String(p.Source->Name);
    if (p.Ordered()) {
        QStringList fields;
        for (const TSlotPlan& s : p.Slots)
            fields << Symbol(s.ShortName);
        o.Comment(LS(QStringLiteral("Facts of this template are ordered:")) + QStringLiteral(" (") + Symbol(p.ShortName)
                  + (fields.isEmpty() ? QString() : QStringLiteral(" ") + fields.join(QLatin1Char(' '))) + QLatin1Char(')'));
        o.BeginPrefix(kOrderedMark + QLatin1Char(' '));
    }
    o.Code(head);
    o.Indent();
    for (const TSlotPlan& s : p.Slots)
        writeSlotDeclaration(o, &p, s);
    o.Unindent();
    o.CloseLast();
    o.EndPrefix();
}

QString TClipsWriter::factText(const TFact& f, bool pattern, int condNo, TPatternTests* tests) const
{
    QString text;
    appendFactText(text, f, pattern, condNo, tests);
    return text;
}

void TClipsWriter::appendFactText(QString& text, const TFact& f, bool pattern, int condNo,
                                  TPatternTests* tests) const
{
    const TTemplatePlan* p = plan_.Find(f.ShortName);
    const TNames* names = p && !names_.empty() ? &names_[static_cast<size_t>(p - plan_.Templates().data())] : nullptr;
    Put(text, u'(');
    if (names)
        Put(text, names->Template);
    else
        AppendSymbol(text, f.ShortName);
    const auto appendSlotValue = [&](const TSlotPlan* sp, const TSlot* s, int slotIndex) {
        // One field (ordered) or the constraint part of one slot (template) of a pattern or fact.
        if (!s || s->Value.isEmpty()) {
            if (pattern)
                Put(text, u'?');
            else if (p && p->Ordered())
                Put(text, u"\"\"");
            return;
        }
        if (!pattern)
            return appendLiteral(text, sp, s->Value);
        const QString& op = CodeValue::Operator(s->Constraint);
        if (op == QLatin1String("=") || fuzzySlot(sp))
            return appendLiteral(text, sp, s->Value);
        if (op == QLatin1String("<>")) {
            Put(text, u'~');
            return appendLiteral(text, sp, s->Value);
        }
        // The variable: "?name-3", or "?s%2-3" for a name a variable can't take.
        QString& var = tests ? tests->Variables : text;
        const qsizetype at = var.size();
        if (IsPlainName(s->ShortName)) {
            Put(var, u'?');
            Put(var, s->ShortName);
        } else {
            Put(var, u"?s%");
            PutDecimal(var, slotIndex);
        }
        Put(var, u'-');
        PutDecimal(var, condNo);
        if (tests) {
            tests->Items.push_back(TPatternTest{at, var.size() - at, &op, sp, &s->Value});
            Put(text, tests->Variable(tests->Items.back()));
        }
    };
    if (p && p->Ordered()) {
        for (size_t i = 0; i < p->Slots.size(); ++i) {
            const TSlotPlan& sp = p->Slots[i];
            const int k = f.GetSlotByName(sp.ShortName);
            Put(text, u' ');
            appendSlotValue(&sp, k < 0 ? nullptr : f.Slot(k), static_cast<int>(i));
        }
    } else {
        // The first filled slot of each name is written. Slots the plan knows are marked by
        // their place in it; others (a fact outside the plan) by name.
        QVarLengthArray<bool, 64> planned(p ? static_cast<qsizetype>(p->Slots.size()) : 0, false);
        QSet<QString> written;
        int hint = 0;
        const int count = f.SlotCount();
        for (int i = 0; i < count; ++i) {
            const TSlot* s = f.Slots->Raw()[static_cast<size_t>(i)].get();
            if (s->Value.isEmpty())
                continue;
            const int index = p ? p->IndexOfSlot(s->ShortName, hint) : -1;
            hint = index + 1;
            if (index >= 0) {
                if (planned[index])
                    continue;
                planned[index] = true;
            } else {
                if (written.contains(s->ShortName))
                    continue;
                written.insert(s->ShortName);
            }
            const TSlotPlan* sp = index >= 0 ? &p->Slots[static_cast<size_t>(index)] : nullptr;
            Put(text, u" (");
            if (names && index >= 0)
                Put(text, names->Slots[static_cast<size_t>(index)]);
            else
                AppendSymbol(text, s->ShortName);
            Put(text, u' ');
            appendSlotValue(sp, s, p ? index : i);
            Put(text, u')');
        }
    }
    Put(text, u')');
}

void TClipsWriter::writeFact(Out& o, const TFact& f, bool forAction)
{
    Q_UNUSED(forAction);
    o.Header(f.ID, f.Name);
    o.Keyed(kDescription, f.Description);
    appendFactText(o.BeginCode(), f, false, 0, nullptr);
    o.EndCode();
}

void TClipsWriter::writeFunction(Out& o, const TFunct& f)
{
    o.Header(f.ID, f.Name);
    o.Keyed(kDescription, f.Description);
    o.Keyed(kDataType, f.DataType);
    QStringList params;
    QSet<QString> seen;
    for (const auto& a : *f.Args) {
        QString var = IsPlainName(a->ShortName) ? QLatin1Char('?') + a->ShortName
                                                : QStringLiteral("?x") + Symbol(a->ShortName);
        if (seen.contains(var))
            var += QLatin1Char('-') + QString::number(params.size() + 1);
        seen.insert(var);
        params << var;
    }
    const bool balanced = IsBalanced(f.Body);
    if (!balanced)
        o.Keyed(QStringLiteral("Body"), f.Body);
    o.Code(QStringLiteral("(deffunction ") + FunctionSymbol(f.ShortName) + QStringLiteral(" (")
           + params.join(QLatin1Char(' ')) + QLatin1Char(')'));
    o.Indent();
    if (balanced) {
        // CLIPS ends a comment at a lone CR as well: the body keeps its lines where CLIPS sees them.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : f.Body.split(lineBreak))
            if (!line.trimmed().isEmpty())
                o.Code(line);
    }
    o.Unindent();
    o.Code(QStringLiteral(")"));
}

void TClipsWriter::writeGlobal(Out& o, const TGlobalVar& v)
{
    o.Header(v.ID, v.Name);
    o.Keyed(kDescription, v.Description);
    o.Keyed(kDataType, v.DataType);
    const QString type = v.DataType.isEmpty() ? CodeValue::DeducedDataType(v.Value) : v.DataType;
    QString value = String(QString());
    if (!v.Value.isEmpty()) {
        switch (CodeValue::Classify(v.Value, type)) {
        case CodeValue::Number:
            value = Number(v.Value);
            break;
        case CodeValue::Symbol:
            value = v.Value;
            break;
        default:
            value = String(v.Value);
        }
    }
    o.Code(QStringLiteral("(defglobal ?*") + Symbol(v.ShortName) + QStringLiteral("* = ") + value + QLatin1Char(')'));
}

QString TClipsWriter::KnowledgeBase(const TKnowledgeBase& kb)
{
    Begin(kb);
    while (!Step(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    return TakeText();
}

void TClipsWriter::KnowledgeBasePieces(const TKnowledgeBase& kb, const std::function<void(QStringView)>& take)
{
    // Pieces of a few milliseconds' work, a few hundred kilobytes: the text being made stays
    // in the processor's caches instead of growing to a hundred megabytes.
    constexpr int kPieceMs = 3;
    Begin(kb);
    for (bool done = false; !done;) {
        done = Step(QDeadlineTimer(kPieceMs));
        take(TakeText());
    }
}

void TClipsWriter::Begin(const TKnowledgeBase& kb)
{
    kb_ = &kb;
    scaleOf_.clear();
    plan_ = TCodePlan();
    names_.clear();
    out_ = Out();
    stage_ = Stage::PlanTemplates;
    at_ = 0;
}

bool TClipsWriter::Step(const QDeadlineTimer& deadline)
{
    if (!kb_)
        return true;
    const TKnowledgeBase& kb = *kb_;
    Out& o = out_;
    // The clock is read once every so many elements: reading it costs more than most of them.
    constexpr int kBetweenClockReadings = 64;
    int sinceReading = 0;
    const auto pause = [&] {
        if (++sinceReading < kBetweenClockReadings)
            return false;
        sinceReading = 0;
        return deadline.hasExpired();
    };
    const auto next = [&](Stage s) {
        stage_ = s;
        at_ = 0;
    };
    while (stage_ != Stage::Done) {
        switch (stage_) {
        case Stage::PlanTemplates:
            // The same plan as TCodePlan::AddBase, made a piece at a time.
            for (const auto& t : *kb.Templates)
                plan_.AddTemplate(*t);
            next(Stage::PlanFacts);
            break;
        case Stage::PlanFacts:
            for (; at_ < kb.Facts->Count(); ++at_) {
                if (pause())
                    return false;
                Prefetch::FactsAhead(*kb.Facts, at_);
                plan_.AddFact(*(*kb.Facts)[at_]);
            }
            next(Stage::PlanRules);
            break;
        case Stage::PlanRules:
            for (; at_ < kb.Rules->Count(); ++at_) {
                if (pause())
                    return false;
                Prefetch::RulesAhead(*kb.Rules, at_);
                plan_.AddRule(*(*kb.Rules)[at_]);
            }
            next(Stage::Head);
            break;
        case Stage::Head:
            o.Line(QStringLiteral("; Knowledge base [") + ClipsAnnotations::IdText(kb.ID) + QStringLiteral("] ")
                   + CommentText(kb.Name));
            o.Keyed(kShortName, kb.ShortName);
            o.Keyed(kDescription, kb.Description);
            o.Comment(dialect_ == Dialect::FuzzyClips ? LS(QStringLiteral("FuzzyCLIPS program text made by Orvex."))
                                                      : LS(QStringLiteral("CLIPS 6.30 program text made by Orvex.")));
            nameFuzzyScales();
            if (dialect_ == Dialect::FuzzyClips)
                writeFuzzyScales(o);
            // The plan is complete: the symbols of its names are made once.
            names_.reserve(plan_.Templates().size());
            for (const TTemplatePlan& p : plan_.Templates()) {
                TNames n;
                n.Template = Symbol(p.ShortName);
                for (const TSlotPlan& sp : p.Slots)
                    n.Slots.push_back(Symbol(sp.ShortName));
                names_.push_back(std::move(n));
            }
            next(Stage::Templates);
            break;
        case Stage::Templates:
            for (; at_ < static_cast<int>(plan_.Templates().size()); ++at_) {
                if (pause())
                    return false;
                o.Blank();
                writeTemplate(o, plan_.Templates()[static_cast<size_t>(at_)]);
            }
            next(Stage::Declarations);
            break;
        case Stage::Declarations:
            for (const TTemplate* t : plan_.Duplicates()) {
                o.Blank();
                o.Comment(LS(QStringLiteral("Template %1 repeats the name %2 and is left out"))
                              .arg(QStringLiteral("[") + ClipsAnnotations::IdText(t->ID) + QStringLiteral("] ")
                                       + CommentText(t->Name),
                                   Symbol(t->ShortName)));
            }
            for (const auto& v : *kb.Vars) {
                o.Blank();
                writeGlobal(o, *v);
            }
            for (const auto& f : *kb.Functions) {
                o.Blank();
                writeFunction(o, *f);
            }
            if (!kb.Facts->IsEmpty()) {
                o.Blank();
                o.Code(QStringLiteral("(deffacts ")
                       + (kb.ShortName.isEmpty() ? QString() : Symbol(kb.ShortName) + QLatin1Char('-'))
                       + QStringLiteral("facts"));
                o.Indent();
            }
            next(Stage::Facts);
            break;
        case Stage::Facts:
            for (; at_ < kb.Facts->Count(); ++at_) {
                if (pause())
                    return false;
                Prefetch::FactsAhead(*kb.Facts, at_);
                writeFact(o, *(*kb.Facts)[at_], false);
            }
            if (!kb.Facts->IsEmpty()) {
                o.Unindent();
                o.CloseLast();
            }
            next(Stage::Rules);
            break;
        case Stage::Rules:
            for (; at_ < kb.Rules->Count(); ++at_) {
                if (pause())
                    return false;
                Prefetch::RulesAhead(*kb.Rules, at_);
                o.Blank();
                writeRule(o, *(*kb.Rules)[at_]);
            }
            next(Stage::Done);
            break;
        case Stage::Done:
            break;
        }
    }
    return true;
}

QString TClipsWriter::TakeText()
{
    if (stage_ == Stage::Done)
        return std::exchange(out_, Out()).Text();
    return out_.TakeFinished();
}

QString TClipsWriter::Template(const TTemplate& t, const TKnowledgeBase* kb)
{
    kb_ = kb;
    plan_ = planOf(kb);
    names_.clear();
    plan_.AddTemplate(t);
    nameFuzzyScales();
    const TTemplatePlan* p = plan_.Find(t.ShortName);
    Out o;
    if (p && p->Source == &t) {
        writeTemplate(o, *p);
    } else {
        // A second template of the same name: shown as it is.
        TCodePlan alone;
        alone.AddTemplate(t);
        std::swap(plan_, alone);
        writeTemplate(o, *plan_.Find(t.ShortName));
    }
    return o.Text();
}

QString TClipsWriter::Slot(const QString& kind, const TSlot& s)
{
    kb_ = nullptr;
    scaleNames_.clear();
    TTemplatePlan p;
    TSlotPlan sp;
    sp.ShortName = s.ShortName;
    sp.Name = s.Name;
    sp.Description = s.Description;
    sp.DataType = s.DataType;
    sp.Value = s.Value;
    sp.EffectiveType = s.DataType.isEmpty() ? CodeValue::DeducedDataType(s.Value) : s.DataType;
    sp.Declared = CodeValue::DeclaredKind(sp.EffectiveType);
    sp.Kinds = sp.Declared;
    for (const QString& item : CodeValue::AllowedValues(s.Value).isEmpty() ? QStringList{s.Value} : CodeValue::AllowedValues(s.Value))
        if (!item.isEmpty())
            sp.Kinds |= CodeValue::Classify(item, sp.EffectiveType);
    Out o;
    if (kind == QLatin1String("2"))
        writeSlotDeclaration(o, &p, sp);
    else if (!s.Value.isEmpty())
        o.Code(QLatin1Char('(') + Symbol(s.ShortName) + QLatin1Char(' ') + literal(&sp, s.Value) + QLatin1Char(')'));
    return o.Text();
}

QString TClipsWriter::Fact(const TFact& f)
{
    kb_ = nullptr;
    scaleNames_.clear();
    plan_ = TCodePlan();
    names_.clear();
    plan_.AddFact(f);
    Out o;
    o.Header(f.ID, f.Name);
    o.Keyed(kDescription, f.Description);
    o.Code(QStringLiteral("(assert ") + factText(f, false, 0, nullptr) + QLatin1Char(')'));
    return o.Text();
}

QString TClipsWriter::Rule(const TRule& r)
{
    kb_ = nullptr;
    scaleNames_.clear();
    plan_ = TCodePlan();
    names_.clear();
    plan_.AddRule(r);
    Out o;
    writeRule(o, r);
    return o.Text();
}

QString TClipsWriter::Function(const TFunct& f)
{
    Out o;
    writeFunction(o, f);
    return o.Text();
}

QString TClipsWriter::GlobalVar(const TGlobalVar& v)
{
    Out o;
    writeGlobal(o, v);
    return o.Text();
}
