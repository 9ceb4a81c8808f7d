// defrule: slot patterns, tests, or/and runs, and the actions assert, retract, modify, halt
// and the fact-set retraction the generator writes.
#include "exchange/clips/ClipsAnnotations.h"
#include "exchange/clips/ClipsReaderImpl.h"
#include "exchange/clips/ClipsSyntax.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

using namespace ClipsAnnotations;

namespace {

QString mirrored(const QString& op)
{
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    return op;
}

// The model's operator for a CLIPS function name; false when it is no comparison.
bool operatorOf(const QString& fn, QString& op)
{
    if (fn == QLatin1String("eq") || fn == QLatin1String("="))
        op.clear();
    else if (fn == QLatin1String("neq") || fn == QLatin1String("<>"))
        op = QStringLiteral("<>");
    else if (fn == QLatin1String(">") || fn == QLatin1String("<") || fn == QLatin1String(">=") || fn == QLatin1String("<="))
        op = fn;
    else
        return false;
    return true;
}

bool subjectOf(const TClipsNode& n, QString& subject)
{
    if (n.kind == TClipsNode::Variable && n.text != QLatin1String("?")) {
        subject = n.text;
        return true;
    }
    // (nth$ k ?f:implied): field k of an ordered fact in a fact-set query.
    if (n.Head() == QLatin1String("nth$") && n.items.size() == 3 && n.items[1].kind == TClipsNode::Number
        && n.items[2].kind == TClipsNode::Variable && n.items[2].text.endsWith(QLatin1String(":implied"))) {
        subject = QLatin1Char('#') + n.items[1].text;
        return true;
    }
    return false;
}

} // namespace

bool ClipsComparison(const TClipsNode& expr, QString& subject, QString& op, QString& value)
{
    const QString fn = expr.Head();
    if (fn == QLatin1String("and") && expr.items.size() == 3) {
        // A type guard before the comparison itself.
        const TClipsNode& guard = expr.items[1];
        const QString g = guard.Head();
        if ((g == QLatin1String("numberp") || g == QLatin1String("lexemep")) && guard.items.size() == 2)
            return ClipsComparison(expr.items[2], subject, op, value);
        return false;
    }
    if (!operatorOf(fn, op) || expr.items.size() != 3)
        return false;
    const TClipsNode& a = expr.items[1];
    const TClipsNode& b = expr.items[2];
    // (op (str-compare S L) 0)
    if (a.Head() == QLatin1String("str-compare") && a.items.size() == 3 && b.kind == TClipsNode::Number
        && b.text == QLatin1String("0") && a.items[2].IsConstant() && subjectOf(a.items[1], subject)) {
        value = a.items[2].text;
        return true;
    }
    if (b.IsConstant() && subjectOf(a, subject)) {
        value = b.text;
        return true;
    }
    if (a.IsConstant() && subjectOf(b, subject)) {
        value = a.text;
        op = mirrored(op);
        return true;
    }
    return false;
}

void TClipsReaderImpl::ReadRule(const TClipsNode& node)
{
    const auto& items = node.items;
    if (items.size() < 2 || items[1].kind != TClipsNode::Symbol) {
        Skip(QStringLiteral("defrule without a name"));
        return;
    }
    const TClipsNotes notes = Notes(node, true);
    auto r = New<TRule>();
    r->ShortName = ClipsSyntax::DecodeSymbol(Symbol(items[1]));
    r->ID = notes.hasHeader ? notes.id : kb_.NewID(QStringLiteral("R"));
    r->Name = notes.hasHeader ? notes.name : r->ShortName;
    r->Salience = QStringLiteral("0"); // CLIPS's own default
    r->CF = notes.Has(kCF) ? notes.Value(kCF) : QStringLiteral("1");
    const QString what = QStringLiteral("defrule ") + r->ShortName;
    size_t k = 2;
    QString comment;
    if (k < items.size() && items[k].kind == TClipsNode::String)
        comment = items[k++].text;
    r->Description = notes.Has(kDescription) ? notes.Value(kDescription) : (notes.hasHeader ? QString() : comment);
    if (k < items.size() && items[k].Head() == QLatin1String("declare")) {
        for (size_t d = 1; d < items[k].items.size(); ++d) {
            const TClipsNode& p = items[k].items[d];
            if (p.items.size() == 2 && p.items[1].IsAtom()) {
                if (p.Head() == QLatin1String("salience"))
                    r->Salience = p.items[1].text;
                else if (p.Head() == QLatin1String("CF"))
                    r->CF = p.items[1].text;
            }
        }
        ++k;
    }

    // --- conditions
    QHash<QString, QString> varSlots;     // variable -> slot of the condition that binds it
    QHash<QString, int> varCondition;     // variable -> condition index
    QHash<QString, int> addressCondition; // ?f of "?f <- pattern" -> condition index
    bool ok = true;
    auto addPattern = [&](const TClipsNode& pattern, const QString& address, bool startsOr) {
        QHash<QString, QString> vars;
        auto fact = ReadFact(pattern, true, &vars);
        if (!fact)
            return false;
        for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
            if (varSlots.contains(it.key()))
                return false; // the same variable in two patterns: a join
            varSlots.insert(it.key(), it.value());
            varCondition.insert(it.key(), r->Conditions->Count());
        }
        fact->ID = r->NewID(QStringLiteral("C"));
        auto c = std::make_shared<TCondition>();
        c->Operator = startsOr ? QStringLiteral("or") : QStringLiteral("and");
        c->Fact = std::move(fact);
        if (!address.isEmpty())
            addressCondition.insert(address, r->Conditions->Count());
        r->Conditions->Add(std::move(c));
        return true;
    };
    auto addTest = [&](const TClipsNode& test) {
        QString subject, op, value;
        if (test.items.size() != 2 || !ClipsComparison(test.items[1], subject, op, value) || !varSlots.contains(subject))
            return false;
        TFact* f = (*r->Conditions)[varCondition.value(subject)]->Fact.get();
        TSlot* s = f->Slot(f->GetSlotByName(varSlots.value(subject)));
        if (!s->Value.isEmpty())
            return false;
        s->Value = value;
        s->Constraint = op;
        return true;
    };
    // Reads the elements of one run of conditions; the first pattern of a later run is
    // joined by "or".
    auto readRun = [&](const std::vector<TClipsNode>& ces, size_t from, size_t to, bool orRun) {
        bool first = orRun;
        for (size_t i = from; i < to && ok; ++i) {
            const TClipsNode& ce = ces[i];
            const QString head = ce.Head();
            if (ce.kind == TClipsNode::Variable && i + 2 < to && ces[i + 1].IsSymbol("<-")) {
                ok = addPattern(ces[i + 2], ce.text, first);
                first = false;
                i += 2;
            } else if (head == QLatin1String("test")) {
                ok = addTest(ce);
            } else if (ce.IsList() && ce.items.front().kind == TClipsNode::Symbol && head != QLatin1String("and")
                       && head != QLatin1String("or") && head != QLatin1String("not") && head != QLatin1String("exists")
                       && head != QLatin1String("forall") && head != QLatin1String("logical")
                       && head != QLatin1String("object")) {
                ok = addPattern(ce, QString(), first);
                first = false;
            } else {
                ok = false;
            }
        }
    };

    size_t arrow = k;
    while (arrow < items.size() && !items[arrow].IsSymbol("=>"))
        ++arrow;
    if (arrow == items.size()) {
        Skip(what);
        return;
    }
    std::vector<TClipsNode> lhs(items.begin() + static_cast<long>(k), items.begin() + static_cast<long>(arrow));
    // Top-level "and" elements are flattened; one "or" whose branches are runs gives the runs.
    std::vector<TClipsNode> flat;
    for (const TClipsNode& ce : lhs) {
        if (ce.Head() == QLatin1String("and"))
            flat.insert(flat.end(), ce.items.begin() + 1, ce.items.end());
        else
            flat.push_back(ce);
    }
    bool seenOr = false;
    for (size_t i = 0; i < flat.size() && ok; ++i) {
        const TClipsNode& ce = flat[i];
        if (ce.Head() == QLatin1String("or")) {
            if (seenOr || r->Conditions->Count() > 0) {
                ok = false;
                break;
            }
            seenOr = true;
            bool firstRun = true;
            for (size_t b = 1; b < ce.items.size() && ok; ++b) {
                const TClipsNode& branch = ce.items[b];
                if (branch.Head() == QLatin1String("and"))
                    readRun(branch.items, 1, branch.items.size(), !firstRun);
                else
                    readRun(ce.items, b, b + 1, !firstRun);
                firstRun = false;
            }
        } else {
            if (seenOr) {
                ok = false; // conditions after an "or" belong to every run: not a form the model holds
                break;
            }
            size_t j = i;
            while (j < flat.size() && flat[j].Head() != QLatin1String("or"))
                ++j;
            readRun(flat, i, j, false);
            i = j - 1;
        }
    }
    if (!ok) {
        Skip(what);
        return;
    }

    // --- actions
    auto newAction = [&](const QString& op, std::shared_ptr<TFact> f) {
        f->ID = r->NewID(QStringLiteral("A"));
        auto a = std::make_shared<TRAction>();
        a->Operator = op;
        a->Fact = std::move(f);
        r->Actions->Add(std::move(a));
    };
    auto copyOfCondition = [&](int ci) {
        const TFact& src = *(*r->Conditions)[ci]->Fact;
        auto f = New<TFact>();
        f->Name = src.Name;
        f->ShortName = src.ShortName;
        f->Mode = src.Mode;
        for (const auto& s : *src.Slots) {
            auto c = std::make_shared<TSlot>(*s);
            f->Slots->Add(std::move(c));
        }
        return f;
    };
    for (size_t i = arrow + 1; i < items.size() && ok; ++i) {
        const TClipsNode& act = items[i];
        const QString head = act.Head();
        if (head == QLatin1String("assert")) {
            for (size_t j = 1; j < act.items.size(); ++j) {
                auto f = ReadFact(act.items[j], false, nullptr);
                if (!f) {
                    ok = false;
                    break;
                }
                newAction(QStringLiteral("add"), std::move(f));
            }
        } else if (head == QLatin1String("retract")) {
            for (size_t j = 1; j < act.items.size(); ++j) {
                if (!addressCondition.contains(act.items[j].text)) {
                    ok = false;
                    break;
                }
                auto f = copyOfCondition(addressCondition.value(act.items[j].text));
                for (const auto& s : *f->Slots)
                    if (s->Constraint == QLatin1String("="))
                        s->Constraint.clear();
                newAction(QStringLiteral("rem"), std::move(f));
            }
        } else if (head == QLatin1String("modify") && act.items.size() >= 2 && addressCondition.contains(act.items[1].text)) {
            auto f = copyOfCondition(addressCondition.value(act.items[1].text));
            for (const auto& s : *f->Slots) {
                s->Value.clear();
                s->Constraint.clear();
            }
            for (size_t j = 2; j < act.items.size() && ok; ++j) {
                const TClipsNode& change = act.items[j];
                const auto cs = Fields(change, 1);
                const int si = change.items.empty() ? -1 : f->GetSlotByName(ClipsSyntax::DecodeSymbol(change.items.front().text));
                if (si < 0 || cs.size() != 1 || !cs.front().ok || !cs.front().var.isEmpty() || !cs.front().op.isEmpty())
                    ok = false;
                else
                    f->Slot(si)->Value = cs.front().value;
            }
            if (ok)
                newAction(QStringLiteral("mdf"), std::move(f));
        } else if ((head == QLatin1String("delayed-do-for-all-facts") || head == QLatin1String("do-for-all-facts"))
                   && act.items.size() == 4 && act.items[1].items.size() == 1 && act.items[1].items[0].items.size() == 2
                   && act.items[3].Head() == QLatin1String("retract")) {
            // (delayed-do-for-all-facts ((?f name)) query (retract ?f))
            const TClipsNode& binding = act.items[1].items[0];
            const QString var = binding.items[0].text;
            TClipsNode pattern;
            pattern.kind = TClipsNode::List;
            pattern.items.push_back(binding.items[1]);
            auto f = ReadFact(pattern, true, nullptr);
            if (!f) {
                ok = false;
                break;
            }
            const TClipsNode& query = act.items[2];
            std::vector<const TClipsNode*> tests;
            QString s1, s2, s3;
            if (query.Head() == QLatin1String("and") && !ClipsComparison(query, s1, s2, s3))
                for (size_t j = 1; j < query.items.size(); ++j)
                    tests.push_back(&query.items[j]);
            else if (!query.IsSymbol("TRUE"))
                tests.push_back(&query);
            for (const TClipsNode* t : tests) {
                QString subject, op, value;
                if (!ClipsComparison(*t, subject, op, value)) {
                    ok = false;
                    break;
                }
                int si = -1;
                if (subject.startsWith(QLatin1Char('#')))
                    si = subject.mid(1).toInt() - 1;
                else if (subject.startsWith(var + QLatin1Char(':')))
                    si = f->GetSlotByName(ClipsSyntax::DecodeSymbol(subject.mid(var.size() + 1)));
                if (si < 0 || si >= f->SlotCount()) {
                    ok = false;
                    break;
                }
                f->Slot(si)->Value = value;
                f->Slot(si)->Constraint = op;
            }
            if (ok)
                newAction(QStringLiteral("rem"), std::move(f));
        } else if (head == QLatin1String("halt")) {
            newAction(QStringLiteral("halt"), New<TFact>());
        } else {
            Skip(QStringLiteral("action ") + (head.isEmpty() ? QStringLiteral("?") : head) + QStringLiteral(" in ") + what);
        }
    }
    if (!ok) {
        Skip(what);
        return;
    }
    kb_.Rules->Add(std::move(r));
}
