/*
 * Turns a knowledge base, or a single template, slot, rule, fact, function or global, into Drools
 * rule text. Each entry point first resets plan_ through prepare and adds what it writes.
 * nameTypes then derives distinct type and field names and fills the name table names_, which
 * writeConstraints and writeConstruction read by a slot's place in the plan. writeBase fixes the
 * order of the output: package and heading comments, declared types, globals, functions kept as
 * comments, an "Initial facts" rule inserting the facts, then each rule. Text collects in a
 * TDrlText and is either returned whole or handed over in pieces once it reaches kPiece
 * characters.
 */
#include "exchange/drools/DroolsWriter.h"

#include "exchange/clips/ClipsSyntax.h"
#include "exchange/drools/DroolsText.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/KnowledgeBase.h"
#include "model/Prefetch.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Messages.h"

#include <algorithm>
#include <charconv>

namespace {

// The Java comparison a slot's constraint stands for.
QLatin1StringView javaOperator(const QString& constraint)
{
    // Each row pairs a constraint as written with the Java comparison put out for it. Row 0 gives
    // "==", which is also the answer for an empty or unmatched constraint.
    static const QLatin1StringView forms[][2] = {
        {QLatin1StringView("="), QLatin1StringView("==")}, {QLatin1StringView("<>"), QLatin1StringView("!=")},
        {QLatin1StringView(">"), QLatin1StringView(">")},  {QLatin1StringView("<"), QLatin1StringView("<")},
        {QLatin1StringView(">="), QLatin1StringView(">=")}, {QLatin1StringView("<="), QLatin1StringView("<=")},
    };
    if (constraint.isEmpty())
        return forms[0][1];
    // Most constraints are one of the operators as they are; others are read as the
    // generators read constraints, which gives one of them.
    for (const auto& form : forms)
        if (constraint == form[0])
            return form[1];
    // A constraint matching no row as written is reduced by CodeValue::Operator and looked up
    // again; if that also misses, the slot is compared with "==".
    const QString op = CodeValue::Operator(constraint);
    for (const auto& form : forms)
        if (op == form[0])
            return form[1];
    return forms[0][1];
}

// The slots of a fact.
const std::vector<std::shared_ptr<TSlot>>& slotsOf(const TFact& f)
{
    // Static, so the reference returned for a fact without a slot list stays valid after the call.
    static const std::vector<std::shared_ptr<TSlot>> none;
    return f.Slots ? f.Slots->Raw() : none;
}

// Trims the text and reads it as a whole number: " 20 " gives 20, while text that does not parse
// gives 1, the same default writeRule uses for an empty salience.
int salienceOf(const QString& text)
{
    bool ok = false;
    const int v = QStringView(text).trimmed().toInt(&ok);
    return ok ? v : 1;
}

} // namespace

// Empties the plan and fills it from kb when one is given. Callers then add their own element and
// call nameTypes, whose names every lookup below relies on.
void TDroolsWriter::prepare(const TKnowledgeBase* kb)
{
    names_.Clear(); // before the plan's names it points at go
    plan_ = TCodePlan();
    if (kb)
        plan_.AddBase(*kb);
    // Translated once per run, so each rule heading reuses it.
    certaintyFactor_ = LS(QStringLiteral("certainty factor"));
}

// Gives each planned template a distinct type name and each of its slots a field name that is
// distinct within that template, adding 2, 3, … to a repeated name: two templates that both map to
// "Car" become Car and Car2. names_ takes the types in plan order, so its entry k belongs to
// plan_.Templates()[k].
void TDroolsWriter::nameTypes()
{
    types_.clear();
    fields_.clear();
    names_.Clear();
    size_t widest = 0;
    QSet<QString> usedTypes;
    for (const TTemplatePlan& p : plan_.Templates()) {
        QString type = TypeName(p.ShortName);
        const QString base = type;
        for (int k = 2; usedTypes.contains(type); ++k)
            type = base + QString::number(k);
        usedTypes.insert(type);
        types_.insert(p.ShortName, type);
        QSet<QString> usedFields;
        QHash<QString, QString>& fields = fields_[p.ShortName];
        names_.AddType(type);
        for (const TSlotPlan& s : p.Slots) {
            QString field = FieldName(s.ShortName);
            const QString fb = field;
            for (int k = 2; usedFields.contains(field); ++k)
                field = fb + QString::number(k);
            usedFields.insert(field);
            fields.insert(s.ShortName, field);
            // The setter call is stored with its opening parenthesis, ready to be put out as is.
            names_.AddSlot(s.ShortName, field, setter(field) + QLatin1Char('('), numericField(s));
        }
        names_.EndType();
        widest = std::max(widest, p.Slots.size());
    }
    // One mark per slot of the widest template. writeConstruction raises seenMark_ before each
    // use, so these zeros never count as seen.
    seen_.assign(widest, 0);
    seenMark_ = 0;
}

QString TDroolsWriter::typeOf(const QString& shortName) const
{
    const auto it = types_.constFind(shortName);
    // A template outside the plan gets the plain Java form of its name, with no numbering.
    return it != types_.constEnd() ? *it : TypeName(shortName);
}

QString TDroolsWriter::fieldOf(const QString& templ, const QString& slot) const
{
    const auto t = fields_.constFind(templ);
    if (t != fields_.constEnd())
        if (const auto f = t->constFind(slot); f != t->constEnd())
            return *f;
    return FieldName(slot);
}

std::pair<const TTemplatePlan*, TDrlTypeTable::TType> TDroolsWriter::planOf(const QString& templ) const
{
    const TTemplatePlan* p = plan_.Find(templ);
    if (!p)
        return {nullptr, {}};
    // The table entry is picked by the template's position, taken as a pointer difference, so Find
    // must return an element of Templates() itself.
    return {p, names_.Type(static_cast<size_t>(p - plan_.Templates().data()))};
}

QString TDroolsWriter::setterOf(const QString& templ, const QString& slot) const
{
    return setter(fieldOf(templ, slot));
}

QString TDroolsWriter::setter(QString field)
{
    // Capitalises only the first character: "speed" gives "setSpeed".
    field[0] = field[0].toUpper();
    return QStringLiteral("set") + field;
}

bool TDroolsWriter::numericField(const TSlotPlan& s) const
{
    // A field is a double only when the effective type is Number and Kinds is exactly
    // CodeValue::Number; any other slot is a String.
    return s.EffectiveType == QLatin1String("Number") && s.Kinds == CodeValue::Number;
}

int TDroolsWriter::slotIndex(const TTemplatePlan& p, const TDrlTypeTable::TType& names, const QString& shortName,
                             int hint, int next)
{
    // A fact's slots mostly stand in the template's order, or follow one another in it when
    // the fact names only some of them; names read from one file share their characters.
    if (names.NameAt(hint, shortName))
        return hint;
    // next, the place after the previous slot's, fits facts that leave slots out. It is skipped
    // when it equals hint, which was already tried.
    if (next != hint && names.NameAt(next, shortName))
        return next;
    if (const int k = names.PlaceOf(shortName); k >= 0)
        return k;
    // Last, the plan's own lookup decides, so the result always agrees with IndexOfSlot; a
    // negative value means the slot has no place.
    return p.IndexOfSlot(shortName);
}

bool TDroolsWriter::numericAt(const TTemplatePlan* p, int k) const
{
    // No plan or a negative place means the value is written as a Java string.
    return p && k >= 0 && numericField(p->Slots[static_cast<size_t>(k)]);
}

void TDroolsWriter::writeLiteral(TDrlText& out, bool numeric, const QString& value)
{
    if (!numeric)
        out.PutJavaString(value);
    else if (ClipsSyntax::IsNumberToken(value))
        out.Put(value); // what Number() gives back for it
    else
        out.Put(ClipsSyntax::Number(value));
}

// Emits a "declare" block: comments for the source's ID, name and description when there is a
// source, then one "field : double" or "field : String" line per slot, then "end" and a closing
// line feed.
QString TDroolsWriter::declaration(const TTemplatePlan& p) const
{
    QStringList lines;
    if (p.Source) {
        lines << comment(QStringLiteral("[") + p.Source->ID + QStringLiteral("] ") + p.Source->Name);
        if (!p.Source->Description.isEmpty())
            lines << comment(p.Source->Description);
    }
    lines << QStringLiteral("declare ") + typeOf(p.ShortName);
    for (const TSlotPlan& s : p.Slots) {
        QString line = QStringLiteral("    ") + fieldOf(p.ShortName, s.ShortName) + QStringLiteral(" : ")
            + (numericField(s) ? QStringLiteral("double") : QStringLiteral("String"));
        // The full name goes in a trailing comment only when it differs from the short name or a
        // description exists.
        if (s.Name != s.ShortName || !s.Description.isEmpty())
            line += QLatin1Char(' ') + comment(s.Name + (s.Description.isEmpty() ? QString() : QStringLiteral(": ") + s.Description));
        lines << line;
    }
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Writes one pattern. For example, a Car fact whose double field speed has value 50 and constraint
// ">" becomes "Car( speed > 50 )". Slots without values are left out, so a fact with none gives
// "Car( )".
void TDroolsWriter::writeConstraints(TDrlText& out, const TFact& f) const
{
    // A slot of the template's plan takes its names from the lists made for the template.
    const auto [p, names] = planOf(f.ShortName);
    if (names)
        out.Put(names.Type());
    else
        out.Put(TypeName(f.ShortName));
    out.Put(QLatin1StringView("( "));
    bool first = true;
    const auto& slots = slotsOf(f);
    int next = -1; // the place after the last slot's
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const TSlot* s = slots[static_cast<size_t>(i)].get();
        if (s->Value.isEmpty())
            continue;
        // k is the slot's place in the template's plan. It is -1 without a plan, found through the
        // name table when there is one, and otherwise found by the plan's lookup starting from
        // position i.
        const int k = !p ? -1 : names ? slotIndex(*p, names, s->ShortName, i, next) : p->IndexOfSlot(s->ShortName, i);
        next = k >= 0 ? k + 1 : -1;
        if (!first)
            out.Put(QLatin1StringView(", "));
        first = false;
        // The precomputed field name and numeric flag serve only places inside the table; other
        // slots fall back to the name maps and the plan.
        const bool listed = k >= 0 && names && k < names.SlotCount();
        if (listed)
            out.Put(names.Field(k));
        else
            out.Put(fieldOf(f.ShortName, s->ShortName));
        out.Put(u' ');
        out.Put(javaOperator(s->Constraint));
        out.Put(u' ');
        writeLiteral(out, listed ? names.Numeric(k) : numericAt(p, k), s->Value);
    }
    out.Put(first ? QLatin1StringView(")") : QLatin1StringView(" )"));
}

void TDroolsWriter::writeConstruction(TDrlText& out, const TFact& f, QLatin1StringView varPrefix, int varNumber,
                                      QLatin1StringView indent) const
{
    const auto [p, names] = planOf(f.ShortName);
    const QString unnamed = names ? QString() : TypeName(f.ShortName);
    const QStringView type = names ? names.Type() : QStringView(unnamed);
    // Every line of the fact begins with a line feed, the indent and the variable: made once.
    char16_t line[48];
    // The line feed, indent, prefix and number are copied into line, each text cut to 16
    // characters. The longest case, 1 + 16 + 16 + 10 digits = 43, fits the 48 places.
    qsizetype lineSize = 0;
    const auto add = [&](QLatin1StringView text) {
        for (const char c : text.first(std::min<qsizetype>(text.size(), 16)))
            line[lineSize++] = static_cast<unsigned char>(c);
    };
    add(QLatin1StringView("\n"));
    add(indent);
    add(varPrefix);
    if (varNumber >= 0) {
        char digits[12];
        const auto r = std::to_chars(digits, digits + sizeof digits, varNumber);
        add(QLatin1StringView(digits, r.ptr - digits));
    }
    const QStringView lineStart(line, lineSize);
    // var is what follows the line feed and indent: with indent "    ", prefix "fact" and number
    // 3, lineStart is "\n    fact3" and var is "fact3".
    const QStringView var = lineStart.sliced(1 + std::min<qsizetype>(indent.size(), 16));
    out.Put(indent);
    out.Put(type);
    out.Put(u' ');
    out.Put(var);
    out.Put(QLatin1StringView(" = new "));
    out.Put(type);
    out.Put(QLatin1StringView("();"));
    // A slot is written once, where it first stands with a value. Slots of the plan are told
    // apart by their place in it; others (the plan always holds a fact's slots when it holds
    // its template) by their names.
    const auto& slots = slotsOf(f);
    const int n = static_cast<int>(slots.size());
    // Place marks serve only when the template is planned and its slot count fits seen_.
    const bool marks = p && names && static_cast<size_t>(names.SlotCount()) <= seen_.size();
    // Raising the mark makes every earlier mark stale without clearing seen_. When the counter
    // wraps to 0, the array is cleared once so old values cannot match the restarted count.
    if (marks && ++seenMark_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        seenMark_ = 1;
    }
    QSet<QString> done; // only for facts of many slots; a few are looked back over
    int next = -1;      // the place after the last slot's
    for (int i = 0; i < n; ++i) {
        const TSlot* s = slots[static_cast<size_t>(i)].get();
        if (s->Value.isEmpty())
            continue;
        const int k = !p ? -1 : names ? slotIndex(*p, names, s->ShortName, i, next) : p->IndexOfSlot(s->ShortName, i);
        next = k >= 0 ? k + 1 : -1;
        if (marks && k >= 0) {
            unsigned& mark = seen_[static_cast<size_t>(k)];
            if (mark == seenMark_)
                continue;
            mark = seenMark_;
        } else if (n > 16) {
            if (done.contains(s->ShortName))
                continue;
            done.insert(s->ShortName);
        } else {
            bool seen = false;
            for (int j = 0; j < i && !seen; ++j)
                seen = !slots[static_cast<size_t>(j)]->Value.isEmpty() && slots[static_cast<size_t>(j)]->ShortName == s->ShortName;
            if (seen)
                continue;
        }
        // Each setter line reuses the prefix, e.g. "\n    fact3.setSpeed(50);".
        out.Put(lineStart);
        out.Put(u'.');
        // Both branches produce "setField(": the table stores the parenthesis, and the fallback
        // adds it.
        const bool listed = k >= 0 && names && k < names.SlotCount();
        if (listed) {
            out.Put(names.SetterCall(k));
        } else {
            out.Put(setterOf(f.ShortName, s->ShortName));
            out.Put(u'(');
        }
        writeLiteral(out, listed ? names.Numeric(k) : numericAt(p, k), s->Value);
        out.Put(QLatin1StringView(");"));
    }
    // Dropping the variable from the prefix leaves the line feed and indent, so the last line
    // reads "    insert( fact3 );".
    out.Put(lineStart.first(lineStart.size() - var.size()));
    out.Put(QLatin1StringView("insert( "));
    out.Put(var);
    out.Put(QLatin1StringView(" );"));
}

void TDroolsWriter::writeRule(TDrlText& out, const TRule& r, const QString& name) const
{
    out.Put(QLatin1StringView("// ["));
    out.PutCommentText(r.ID);
    out.Put(QLatin1StringView("] "));
    out.PutCommentText(r.Name);
    if (!r.Description.isEmpty()) {
        out.Put(u'\n');
        writeComment(out, r.Description);
    }
    out.Put(QLatin1StringView("\nrule "));
    out.PutJavaString(name);
    out.Put(QLatin1StringView("\n    salience "));
    // An empty salience is read as "1", and unreadable text also gives 1.
    out.PutNumber(salienceOf(r.Salience.isEmpty() ? QStringLiteral("1") : r.Salience));
    out.Put(QLatin1StringView("\n    // "));
    out.PutCommentText(certaintyFactor_);
    out.Put(u' ');
    if (r.CF.isEmpty())
        out.Put(u'1');
    else
        out.PutCommentText(r.CF);
    out.Put(QLatin1StringView("\nwhen"));

    const int conditions = r.Conditions->Count();
    const int actions = r.Actions->Count();
    const auto groups = CodeValue::ConditionRuns(r);
    // With more than one run of conditions, the patterns are joined by "or" and no condition is
    // bound. Every rem action then gets a pattern of its own, and every mdf action makes a new
    // fact.
    const bool single = groups.size() <= 1;
    // The conditions that retract and modify name; other facts to delete get a pattern of their own.
    std::vector<int> target(static_cast<size_t>(actions), -1);
    std::vector<bool> bound(static_cast<size_t>(conditions), false);
    // For each rem or mdf action, target holds the condition it acts on and bound marks that
    // condition for a $c name. mdf takes the first condition of the same template; rem takes the
    // first with the same template and content key. Several actions may share one condition.
    for (int j = 0; j < actions; ++j) {
        const TRAction* a = (*r.Actions)[j];
        if (!a->Fact || !single)
            continue;
        const QStringView op = QStringView(a->Operator).trimmed();
        if (op != QLatin1String("rem") && op != QLatin1String("mdf"))
            continue;
        // Content keys begin with the template's name: only facts of one template can share one.
        const bool modify = op == QLatin1String("mdf");
        const QString key = modify ? QString() : CodeValue::ContentKey(*a->Fact);
        for (int i = 0; i < conditions; ++i) {
            const TFact* cf = (*r.Conditions)[i]->Fact.get();
            if (cf && cf->ShortName == a->Fact->ShortName && (modify || CodeValue::ContentKey(*cf) == key)) {
                target[static_cast<size_t>(j)] = i;
                bound[static_cast<size_t>(i)] = true;
                break;
            }
        }
    }
    // Condition i is prefixed "$c(i+1) : " when an action uses it, so condition 0 becomes "$c1". A
    // condition without a fact leaves only a comment.
    const auto pattern = [&](int i) {
        const TFact* f = (*r.Conditions)[i]->Fact.get();
        if (!f) {
            writeComment(out, LS(QStringLiteral("condition without a fact")));
            return;
        }
        if (bound[static_cast<size_t>(i)]) {
            out.Put(QLatin1StringView("$c"));
            out.PutNumber(i + 1);
            out.Put(QLatin1StringView(" : "));
        }
        writeConstraints(out, *f);
    };
    if (single) {
        for (int i = 0; i < conditions; ++i) {
            out.Put(QLatin1StringView("\n    "));
            pattern(i);
        }
    } else {
        out.Put(QLatin1StringView("\n    "));
        bool firstRun = true;
        for (const auto& g : groups) {
            if (!firstRun)
                out.Put(QLatin1StringView("\n    or "));
            firstRun = false;
            out.Put(QLatin1StringView("( "));
            bool firstPattern = true;
            for (int i : g) {
                if (!firstPattern)
                    out.Put(QLatin1StringView(" and "));
                firstPattern = false;
                pattern(i);
            }
            out.Put(QLatin1StringView(" )"));
        }
    }
    // Each rem action without a bound condition adds its own pattern "$r(j+1)" after the
    // conditions, so action 3 deletes through $r3.
    for (int j = 0; j < actions; ++j) {
        const TRAction* a = (*r.Actions)[j];
        if (a->Fact && target[static_cast<size_t>(j)] < 0 && QStringView(a->Operator).trimmed() == QLatin1String("rem")) {
            out.Put(QLatin1StringView("\n    $r"));
            out.PutNumber(j + 1);
            out.Put(QLatin1StringView(" : "));
            writeConstraints(out, *a->Fact);
            out.Put(QLatin1StringView("   // the fact to delete"));
        }
    }
    out.Put(QLatin1StringView("\nthen"));
    for (int j = 0; j < actions; ++j) {
        const TRAction* a = (*r.Actions)[j];
        const QStringView op = QStringView(a->Operator).trimmed();
        const int t = target[static_cast<size_t>(j)];
        out.Put(u'\n');
        if (op == QLatin1String("halt")) {
            out.Put(QLatin1StringView("    drools.halt();"));
        } else if (!a->Fact) {
            out.Put(QLatin1StringView("    "));
            writeComment(out, LS(QStringLiteral("action without a fact")));
        } else if (op == QLatin1String("add") || op.isEmpty() || (op == QLatin1String("mdf") && t < 0)) {
            writeConstruction(out, *a->Fact, QLatin1StringView("fact"), j + 1, QLatin1StringView("    "));
        } else if (op == QLatin1String("rem")) {
            // A bound remove deletes the condition's fact, e.g. target 0 gives "delete( $c1 );";
            // an unbound one deletes its own $r pattern.
            out.Put(QLatin1StringView(t >= 0 ? "    delete( $c" : "    delete( $r"));
            out.PutNumber(t >= 0 ? t + 1 : j + 1);
            out.Put(QLatin1StringView(" );"));
        } else if (op == QLatin1String("mdf")) {
            const TTemplatePlan* p = plan_.Find(a->Fact->ShortName);
            out.Put(QLatin1StringView("    modify( $c"));
            out.PutNumber(t + 1);
            out.Put(QLatin1StringView(" ) { "));
            bool first = true;
            for (int k = 0; k < a->Fact->SlotCount(); ++k) {
                const TSlot* s = a->Fact->Slot(k);
                if (s->Value.isEmpty())
                    continue;
                if (!first)
                    out.Put(QLatin1StringView(", "));
                first = false;
                out.Put(setterOf(a->Fact->ShortName, s->ShortName));
                out.Put(u'(');
                // Numeric or not comes from the plan's slot of the same name; without one, the
                // value is written as a string.
                const TSlotPlan* sp = p ? p->Slot(s->ShortName) : nullptr;
                writeLiteral(out, sp && numericField(*sp), s->Value);
                out.Put(u')');
            }
            out.Put(QLatin1StringView(" }"));
        } else {
            out.Put(QLatin1StringView("    "));
            writeComment(out, LS(QStringLiteral("action \"%1\" is not known and is left out")).arg(op));
        }
    }
    out.Put(QLatin1StringView("\nend\n"));
}

QString TDroolsWriter::KnowledgeBase(const TKnowledgeBase& kb)
{
    // Room for the usual length of each part, so the text is seldom moved as it grows.
    qsizetype expected = 4096;
    // Sizes the text from counts: 10 facts of 5 slots and 2 rules of 3 conditions and 2 actions
    // give 4096 + 10 × 320 + 2 × 896 = 9088 characters.
    for (const auto& f : *kb.Facts)
        expected += 80 + 48 * f->SlotCount();
    for (const auto& r : *kb.Rules)
        expected += 256 + 128 * (r->Conditions->Count() + r->Actions->Count());
    TDrlText out(expected);
    writeBase(kb, out, nullptr);
    return out.Take();
}

// Produces the same text as KnowledgeBase, but the buffer starts at kPiece + kPiece / 4 = 327680
// characters, and writeBase hands it to take whenever it reaches kPiece.
void TDroolsWriter::KnowledgeBasePieces(const TKnowledgeBase& kb, const std::function<void(QStringView)>& take)
{
    // Pieces of about a quarter of a million characters: the text being made stays in the
    // processor's caches instead of growing to a hundred megabytes.
    TDrlText out(kPiece + kPiece / 4);
    writeBase(kb, out, &take);
    // What remains after the last hand-over is always passed once more, even when it is empty.
    take(out.View());
}

void TDroolsWriter::writeBase(const TKnowledgeBase& kb, TDrlText& out, const std::function<void(QStringView)>* take)
{
    // Must come first: declarations, patterns and constructions all read the names these make.
    prepare(&kb);
    nameTypes();
    // Checked only after a whole fact or rule, so no piece ends inside one.
    const auto handOver = [&] {
        if (take && out.Size() >= kPiece) {
            (*take)(out.View());
            out.Clear();
        }
    };
    out.Put(QLatin1StringView("package "));
    out.Put(PackageName(kb.ShortName.isEmpty() ? kb.Name : kb.ShortName));
    out.Put(QLatin1StringView(";\n\n"));
    writeComment(out, LS(QStringLiteral("Knowledge base")) + QLatin1Char(' ') + kb.Name);
    out.Put(u'\n');
    if (!kb.Description.isEmpty()) {
        writeComment(out, kb.Description);
        out.Put(u'\n');
    }
    writeComment(out, LS(QStringLiteral("Drools rule text made by Orvex.")));
    out.Put(u'\n');
    // A line feed stands between two parts.
    for (const TTemplatePlan& p : plan_.Templates()) {
        out.Put(u'\n');
        out.Put(declaration(p));
    }
    for (const auto& v : *kb.Vars) {
        out.Put(u'\n');
        out.Put(GlobalVar(*v));
    }
    for (const auto& f : *kb.Functions) {
        out.Put(u'\n');
        out.Put(Function(*f));
    }
    QSet<QString> names;
    names.reserve(kb.Rules->Count() + 1);
    // An empty wanted name becomes the ID. A repeat gets " (ID)", and if that is taken too, "
    // (2)", " (3)" and so on. Two rules named "Check" with IDs R1 and R2 become "Check" and "Check
    // (R2)".
    auto uniqueName = [&](const QString& wanted, const QString& id) {
        QString name = wanted.isEmpty() ? id : wanted;
        // Most names are new: looked up and added at once.
        const qsizetype known = names.size();
        names.insert(name);
        if (names.size() != known)
            return name;
        name += QStringLiteral(" (") + id + QLatin1Char(')');
        for (int k = 2; names.contains(name); ++k)
            name = wanted + QStringLiteral(" (%1)").arg(k);
        names.insert(name);
        return name;
    };
    if (!kb.Facts->IsEmpty()) {
        out.Put(QLatin1StringView("\nrule "));
        // Reserved before any rule, so a rule itself named "Initial facts" gets its ID appended.
        out.PutJavaString(uniqueName(QStringLiteral("Initial facts"), QStringLiteral("F")));
        // An empty when and salience 10000 put this rule ahead of rules of lower salience.
        out.Put(QLatin1StringView("\n    salience 10000\nwhen\nthen"));
        int n = 0;
        const auto& facts = kb.Facts->Raw();
        for (size_t i = 0; i < facts.size(); ++i) {
            Prefetch::FactsAhead(*kb.Facts, static_cast<int>(i));
            const TFact* f = facts[i].get();
            out.Put(QLatin1StringView("\n    // ["));
            out.PutCommentText(f->ID);
            out.Put(QLatin1StringView("] "));
            out.PutCommentText(f->Name);
            out.Put(u'\n');
            // Facts are numbered f1, f2, … in one sequence, so their variables never clash inside
            // this rule.
            writeConstruction(out, *f, QLatin1StringView("f"), ++n, QLatin1StringView("    "));
            handOver();
        }
        out.Put(QLatin1StringView("\nend\n"));
    }
    for (int i = 0; i < kb.Rules->Count(); ++i) {
        Prefetch::RulesAhead(*kb.Rules, i);
        const TRule& r = *(*kb.Rules)[i];
        out.Put(u'\n');
        writeRule(out, r, uniqueName(r.Name, r.ID));
        handOver();
    }
}

// Names the template against kb's plan when kb is given. The result is empty when the plan did not
// take the template.
QString TDroolsWriter::Template(const TTemplate& t, const TKnowledgeBase* kb)
{
    prepare(kb);
    plan_.AddTemplate(t);
    nameTypes();
    const TTemplatePlan* p = plan_.Find(t.ShortName);
    return p ? declaration(*p) : QString();
}

QString TDroolsWriter::Slot(const QString& kind, const TSlot& s)
{
    Q_UNUSED(kind);
    // Numeric when the slot's DataType, or failing that the type deduced from its value, is
    // "Number"; kind plays no part.
    const QString type = (s.DataType.isEmpty() ? CodeValue::DeducedDataType(s.Value) : s.DataType) == QLatin1String("Number")
        ? QStringLiteral("double")
        : QStringLiteral("String");
    return FieldName(s.ShortName) + QStringLiteral(" : ") + type + QLatin1Char('\n');
}

// A plan made from the rule alone. The name falls back to the ID, with no check for repeats.
QString TDroolsWriter::Rule(const TRule& r)
{
    prepare(nullptr);
    plan_.AddRule(r);
    nameTypes();
    TDrlText out;
    writeRule(out, r, r.Name.isEmpty() ? r.ID : r.Name);
    return out.Take();
}

QString TDroolsWriter::Fact(const TFact& f)
{
    prepare(nullptr);
    plan_.AddFact(f);
    nameTypes();
    TDrlText out;
    out.Put(QLatin1StringView("// ["));
    out.PutCommentText(f.ID);
    out.Put(QLatin1StringView("] "));
    out.PutCommentText(f.Name);
    out.Put(u'\n');
    // A negative number leaves the variable as plain "fact", and the empty indent starts each line
    // at the margin.
    writeConstruction(out, f, QLatin1StringView("fact"), -1, QLatin1StringView());
    out.Put(u'\n');
    return out.Take();
}

QString TDroolsWriter::Function(const TFunct& f)
{
    // Function bodies are written in the CLIPS language; DRL functions are Java, so the
    // function is kept as a note for whoever ports it.
    QStringList lines{comment(QStringLiteral("Function [") + f.ID + QStringLiteral("] ") + f.Name + QStringLiteral(" (")
                              + f.ShortName + QStringLiteral("), body in CLIPS, not translated:"))};
    // Each body line becomes its own comment, indented four spaces under the heading.
    for (const QString& l : f.Body.split(QLatin1Char('\n')))
        lines << comment(QStringLiteral("    ") + l);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TDroolsWriter::GlobalVar(const TGlobalVar& v)
{
    // A global is typed Double only when ClipsSyntax::Number finds a number in its value and its
    // data type is empty or Number; otherwise it is a String.
    const bool numeric = !ClipsSyntax::Number(v.Value).isEmpty()
        && (v.DataType.isEmpty() || v.DataType == QLatin1String("Number"));
    return comment(QStringLiteral("[") + v.ID + QStringLiteral("] ") + v.Name + QStringLiteral(", initial value ") + v.Value)
        + QLatin1Char('\n') + QStringLiteral("global ") + (numeric ? QStringLiteral("java.lang.Double ") : QStringLiteral("java.lang.String "))
        + FieldName(v.ShortName) + QStringLiteral(";\n");
}
