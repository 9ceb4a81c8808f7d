#include "exchange/drools/DroolsWriter.h"

#include "exchange/clips/ClipsSyntax.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Messages.h"

#include <algorithm>

namespace {

QString javaOperator(const QString& op)
{
    if (op == QLatin1String("="))
        return QStringLiteral("==");
    if (op == QLatin1String("<>"))
        return QStringLiteral("!=");
    return op;
}

int salienceOf(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 1;
}

} // namespace

void TDroolsWriter::prepare(const TKnowledgeBase* kb)
{
    plan_ = TCodePlan();
    if (kb)
        plan_.AddBase(*kb);
}

void TDroolsWriter::nameTypes()
{
    types_.clear();
    fields_.clear();
    names_.clear();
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
        TTypeNames& names = names_[p.ShortName];
        names.Type = type;
        for (const TSlotPlan& s : p.Slots) {
            QString field = FieldName(s.ShortName);
            const QString fb = field;
            for (int k = 2; usedFields.contains(field); ++k)
                field = fb + QString::number(k);
            usedFields.insert(field);
            fields.insert(s.ShortName, field);
            names.Fields << field;
            names.Setters << setter(field);
            names.Numeric.push_back(numericField(s));
        }
    }
}

QString TDroolsWriter::typeOf(const QString& shortName) const
{
    const auto it = types_.constFind(shortName);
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

const TDroolsWriter::TTypeNames* TDroolsWriter::namesOf(const QString& templ) const
{
    const auto it = names_.constFind(templ);
    return it != names_.constEnd() ? &*it : nullptr;
}

QString TDroolsWriter::setterOf(const QString& templ, const QString& slot) const
{
    return setter(fieldOf(templ, slot));
}

QString TDroolsWriter::setter(QString field)
{
    field[0] = field[0].toUpper();
    return QStringLiteral("set") + field;
}

bool TDroolsWriter::numericField(const TSlotPlan& s) const
{
    return s.EffectiveType == QLatin1String("Number") && s.Kinds == CodeValue::Number;
}

QString TDroolsWriter::literal(const TSlotPlan* s, const QString& value) const
{
    return literal(s && numericField(*s), value);
}

QString TDroolsWriter::literal(bool numeric, const QString& value)
{
    return numeric ? ClipsSyntax::Number(value) : JavaString(value);
}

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
        if (s.Name != s.ShortName || !s.Description.isEmpty())
            line += QLatin1Char(' ') + comment(s.Name + (s.Description.isEmpty() ? QString() : QStringLiteral(": ") + s.Description));
        lines << line;
    }
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TDroolsWriter::constraints(const TFact& f) const
{
    // A slot of the template's plan takes its names from the lists made for the template.
    const TTemplatePlan* p = plan_.Find(f.ShortName);
    const TTypeNames* names = namesOf(f.ShortName);
    QString out = names ? names->Type : TypeName(f.ShortName);
    out += QStringLiteral("( ");
    bool first = true;
    for (int i = 0; i < f.SlotCount(); ++i) {
        const TSlot* s = f.Slot(i);
        if (s->Value.isEmpty())
            continue;
        const int k = p ? p->IndexOfSlot(s->ShortName, i) : -1;
        const TSlotPlan* sp = k >= 0 ? &p->Slots[static_cast<size_t>(k)] : nullptr;
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        const bool listed = k >= 0 && names && k < names->Fields.size();
        out += listed ? names->Fields.at(k) : fieldOf(f.ShortName, s->ShortName);
        out.append(QLatin1Char(' ')).append(javaOperator(CodeValue::Operator(s->Constraint))).append(QLatin1Char(' '))
            .append(listed ? literal(names->Numeric[static_cast<size_t>(k)], s->Value) : literal(sp, s->Value));
    }
    out += first ? QStringLiteral(")") : QStringLiteral(" )");
    return out;
}

void TDroolsWriter::appendConstruction(QString& out, const TFact& f, const QString& var, QLatin1StringView indent) const
{
    const TTemplatePlan* p = plan_.Find(f.ShortName);
    const TTypeNames* names = namesOf(f.ShortName);
    const QString type = names ? names->Type : TypeName(f.ShortName);
    out.append(indent).append(type).append(QLatin1Char(' ')).append(var).append(QLatin1String(" = new ")).append(type)
        .append(QLatin1String("();"));
    const int n = f.SlotCount();
    QSet<QString> done; // only for facts of many slots; a few are looked back over
    for (int i = 0; i < n; ++i) {
        const TSlot* s = f.Slot(i);
        if (s->Value.isEmpty())
            continue;
        if (n > 16) {
            if (done.contains(s->ShortName))
                continue;
            done.insert(s->ShortName);
        } else {
            bool seen = false;
            for (int k = 0; k < i && !seen; ++k)
                seen = !f.Slot(k)->Value.isEmpty() && f.Slot(k)->ShortName == s->ShortName;
            if (seen)
                continue;
        }
        const int k = p ? p->IndexOfSlot(s->ShortName, i) : -1;
        const TSlotPlan* sp = k >= 0 ? &p->Slots[static_cast<size_t>(k)] : nullptr;
        out.append(QLatin1Char('\n')).append(indent).append(var).append(QLatin1Char('.'));
        const bool listed = k >= 0 && names && k < names->Setters.size();
        out.append(listed ? names->Setters.at(k) : setterOf(f.ShortName, s->ShortName)).append(QLatin1Char('('));
        out.append(listed ? literal(names->Numeric[static_cast<size_t>(k)], s->Value) : literal(sp, s->Value));
        out.append(QLatin1String(");"));
    }
    out.append(QLatin1Char('\n')).append(indent).append(QLatin1String("insert( ")).append(var).append(QLatin1String(" );"));
}

QString TDroolsWriter::construction(const TFact& f, const QString& var, QLatin1StringView indent) const
{
    QString out;
    appendConstruction(out, f, var, indent);
    return out;
}

QString TDroolsWriter::rule(const TRule& r, const QString& name) const
{
    QStringList lines;
    lines << comment(QStringLiteral("[") + r.ID + QStringLiteral("] ") + r.Name);
    if (!r.Description.isEmpty())
        lines << comment(r.Description);
    lines << QStringLiteral("rule ") + JavaString(name);
    lines << QStringLiteral("    salience ") + QString::number(salienceOf(r.Salience.isEmpty() ? QStringLiteral("1") : r.Salience));
    lines << QStringLiteral("    ") + comment(LS(QStringLiteral("certainty factor")) + QLatin1Char(' ') + (r.CF.isEmpty() ? QStringLiteral("1") : r.CF));
    lines << QStringLiteral("when");

    const auto groups = CodeValue::ConditionRuns(r);
    const bool single = groups.size() <= 1;
    // The conditions that retract and modify name; other facts to delete get a pattern of their own.
    std::vector<int> target(static_cast<size_t>(r.Actions->Count()), -1);
    QSet<int> bound;
    for (int j = 0; j < r.Actions->Count(); ++j) {
        const TRAction* a = (*r.Actions)[j];
        const QString op = a->Operator.trimmed();
        if (!a->Fact || !single || (op != QLatin1String("rem") && op != QLatin1String("mdf")))
            continue;
        // Content keys begin with the template's name: only facts of one template can share one.
        const bool modify = op == QLatin1String("mdf");
        const QString key = modify ? QString() : CodeValue::ContentKey(*a->Fact);
        for (int i = 0; i < r.Conditions->Count(); ++i) {
            const TFact* cf = (*r.Conditions)[i]->Fact.get();
            if (cf && cf->ShortName == a->Fact->ShortName && (modify || CodeValue::ContentKey(*cf) == key)) {
                target[static_cast<size_t>(j)] = i;
                bound.insert(i);
                break;
            }
        }
    }
    auto pattern = [&](int i) {
        const TFact* f = (*r.Conditions)[i]->Fact.get();
        if (!f)
            return comment(LS(QStringLiteral("condition without a fact")));
        return (bound.contains(i) ? QStringLiteral("$c%1 : ").arg(i + 1) : QString()) + constraints(*f);
    };
    if (single) {
        for (int i = 0; i < r.Conditions->Count(); ++i)
            lines << QStringLiteral("    ") + pattern(i);
    } else {
        QStringList runs;
        for (const auto& g : groups) {
            QStringList ps;
            for (int i : g)
                ps << pattern(i);
            runs << QStringLiteral("( ") + ps.join(QStringLiteral(" and ")) + QStringLiteral(" )");
        }
        lines << QStringLiteral("    ") + runs.join(QStringLiteral("\n    or "));
    }
    for (int j = 0; j < r.Actions->Count(); ++j) {
        const TRAction* a = (*r.Actions)[j];
        if (a->Fact && a->Operator.trimmed() == QLatin1String("rem") && target[static_cast<size_t>(j)] < 0)
            lines << QStringLiteral("    $r%1 : ").arg(j + 1) + constraints(*a->Fact) + QStringLiteral("   // the fact to delete");
    }
    lines << QStringLiteral("then");
    for (int j = 0; j < r.Actions->Count(); ++j) {
        const TRAction* a = (*r.Actions)[j];
        const QString op = a->Operator.trimmed();
        const int t = target[static_cast<size_t>(j)];
        if (op == QLatin1String("halt")) {
            lines << QStringLiteral("    drools.halt();");
        } else if (!a->Fact) {
            lines << QStringLiteral("    ") + comment(LS(QStringLiteral("action without a fact")));
        } else if (op == QLatin1String("add") || op.isEmpty() || (op == QLatin1String("mdf") && t < 0)) {
            lines << construction(*a->Fact, QStringLiteral("fact") + QString::number(j + 1), QLatin1StringView("    "));
        } else if (op == QLatin1String("rem")) {
            lines << (t >= 0 ? QStringLiteral("    delete( $c%1 );").arg(t + 1) : QStringLiteral("    delete( $r%1 );").arg(j + 1));
        } else if (op == QLatin1String("mdf")) {
            const TTemplatePlan* p = plan_.Find(a->Fact->ShortName);
            QStringList sets;
            for (int k = 0; k < a->Fact->SlotCount(); ++k) {
                const TSlot* s = a->Fact->Slot(k);
                if (s->Value.isEmpty())
                    continue;
                sets << setterOf(a->Fact->ShortName, s->ShortName) + QLatin1Char('(') + literal(p ? p->Slot(s->ShortName) : nullptr, s->Value) + QLatin1Char(')');
            }
            lines << QStringLiteral("    modify( $c%1 ) { ").arg(t + 1) + sets.join(QStringLiteral(", ")) + QStringLiteral(" }");
        } else {
            lines << QStringLiteral("    ") + comment(LS(QStringLiteral("action \"%1\" is not known and is left out")).arg(op));
        }
    }
    lines << QStringLiteral("end");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TDroolsWriter::KnowledgeBase(const TKnowledgeBase& kb)
{
    prepare(&kb);
    nameTypes();
    // One text the parts are appended to, a line feed between two parts: a large base's text
    // is not copied again to join them.
    QString out = QStringLiteral("package ") + PackageName(kb.ShortName.isEmpty() ? kb.Name : kb.ShortName) + QStringLiteral(";\n\n");
    out += comment(LS(QStringLiteral("Knowledge base")) + QLatin1Char(' ') + kb.Name) + QLatin1Char('\n');
    if (!kb.Description.isEmpty())
        out += comment(kb.Description) + QLatin1Char('\n');
    out += comment(LS(QStringLiteral("Drools rule text made by Orvex."))) + QLatin1Char('\n');
    const auto part = [&out](const QString& text) { out.append(QLatin1Char('\n')).append(text); };
    for (const TTemplatePlan& p : plan_.Templates())
        part(declaration(p));
    for (const auto& v : *kb.Vars)
        part(GlobalVar(*v));
    for (const auto& f : *kb.Functions)
        part(Function(*f));
    QSet<QString> names;
    auto uniqueName = [&](const QString& wanted, const QString& id) {
        QString name = wanted.isEmpty() ? id : wanted;
        if (names.contains(name))
            name += QStringLiteral(" (") + id + QLatin1Char(')');
        for (int k = 2; names.contains(name); ++k)
            name = wanted + QStringLiteral(" (%1)").arg(k);
        names.insert(name);
        return name;
    };
    if (!kb.Facts->IsEmpty()) {
        out += QLatin1Char('\n');
        out += QStringLiteral("rule ") + JavaString(uniqueName(QStringLiteral("Initial facts"), QStringLiteral("F")));
        out += QStringLiteral("\n    salience 10000\nwhen\nthen");
        int n = 0;
        for (const auto& f : *kb.Facts) {
            out.append(QLatin1String("\n    ")).append(comment(QStringLiteral("[") + f->ID + QStringLiteral("] ") + f->Name));
            out.append(QLatin1Char('\n'));
            appendConstruction(out, *f, QStringLiteral("f") + QString::number(++n), QLatin1StringView("    "));
        }
        out += QStringLiteral("\nend\n");
    }
    for (const auto& r : *kb.Rules)
        part(rule(*r, uniqueName(r->Name, r->ID)));
    return out;
}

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
    const QString type = (s.DataType.isEmpty() ? CodeValue::DeducedDataType(s.Value) : s.DataType) == QLatin1String("Number")
        ? QStringLiteral("double")
        : QStringLiteral("String");
    return FieldName(s.ShortName) + QStringLiteral(" : ") + type + QLatin1Char('\n');
}

QString TDroolsWriter::Rule(const TRule& r)
{
    prepare(nullptr);
    plan_.AddRule(r);
    nameTypes();
    return rule(r, r.Name.isEmpty() ? r.ID : r.Name);
}

QString TDroolsWriter::Fact(const TFact& f)
{
    prepare(nullptr);
    plan_.AddFact(f);
    nameTypes();
    QStringList lines{comment(QStringLiteral("[") + f.ID + QStringLiteral("] ") + f.Name)};
    lines << construction(f, QStringLiteral("fact"), QLatin1StringView());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TDroolsWriter::Function(const TFunct& f)
{
    // Function bodies are written in the CLIPS language; DRL functions are Java, so the
    // function is kept as a note for whoever ports it.
    QStringList lines{comment(QStringLiteral("Function [") + f.ID + QStringLiteral("] ") + f.Name + QStringLiteral(" (")
                              + f.ShortName + QStringLiteral("), body in CLIPS, not translated:"))};
    for (const QString& l : f.Body.split(QLatin1Char('\n')))
        lines << comment(QStringLiteral("    ") + l);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TDroolsWriter::GlobalVar(const TGlobalVar& v)
{
    const bool numeric = !ClipsSyntax::Number(v.Value).isEmpty()
        && (v.DataType.isEmpty() || v.DataType == QLatin1String("Number"));
    return comment(QStringLiteral("[") + v.ID + QStringLiteral("] ") + v.Name + QStringLiteral(", initial value ") + v.Value)
        + QLatin1Char('\n') + QStringLiteral("global ") + (numeric ? QStringLiteral("java.lang.Double ") : QStringLiteral("java.lang.String "))
        + FieldName(v.ShortName) + QStringLiteral(";\n");
}
