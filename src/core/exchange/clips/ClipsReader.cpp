// Constructs other than rules: deftemplate, deffacts, deffunction, defglobal; the base's own
// notes; decoding of the file.
#include "exchange/clips/ClipsReader.h"

#include "exchange/clips/ClipsAnnotations.h"
#include "exchange/clips/ClipsReaderImpl.h"
#include "exchange/clips/ClipsSyntax.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/TextFile.h"
#include "util/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace ClipsAnnotations;

namespace {

QString stripModule(const QString& name)
{
    const qsizetype i = name.indexOf(QLatin1String("::"));
    return i < 0 ? name : name.mid(i + 2);
}

QString dataTypeOfClipsType(const QString& type)
{
    if (type == QLatin1String("STRING") || type == QLatin1String("LEXEME"))
        return QStringLiteral("String");
    if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER") || type == QLatin1String("FLOAT"))
        return QStringLiteral("Number");
    if (type == QLatin1String("SYMBOL"))
        return QStringLiteral("Symbol");
    if (type == QLatin1String("FUZZY-VALUE"))
        return QStringLiteral("Fuzzy");
    return QString();
}

QString dataTypeOfAtom(const TClipsNode& atom)
{
    switch (atom.kind) {
    case TClipsNode::Number:
        return QStringLiteral("Number");
    case TClipsNode::Symbol:
        return QStringLiteral("Symbol");
    default:
        return QStringLiteral("String");
    }
}

} // namespace

// --- notes and helpers

TClipsNotes TClipsReaderImpl::Notes(const TClipsNode& node, bool baseNotes)
{
    static const QRegularExpression baseHeader(QStringLiteral("^; Knowledge base \\[((?:[^\\]\\\\]|\\\\.)*)\\] ?(.*)$"));
    TClipsNotes notes;
    bool inBase = false;
    for (const QString& c : node.leading) {
        const auto m = baseHeader.match(c);
        if (m.hasMatch()) {
            if (baseNotes) {
                kb_.ID = ClipsSyntax::UncommentText(m.captured(1));
                kb_.Name = ClipsSyntax::UncommentText(m.captured(2));
            }
            inBase = true;
            continue;
        }
        QString id, name, key, value;
        if (ParseHeader(c, id, name)) {
            notes = TClipsNotes();
            notes.hasHeader = true;
            notes.id = id;
            notes.name = name;
            inBase = false;
        } else if (ParseKeyed(c, key, value)) {
            if (!inBase)
                notes.keyed.insert(key, value);
            else if (baseNotes && key == kShortName)
                kb_.ShortName = value;
            else if (baseNotes && key == kDescription)
                kb_.Description = value;
        }
    }
    return notes;
}

void TClipsReaderImpl::Skip(const QString& what)
{
    ++Skipped;
    SkippedWhat << what;
}

QString TClipsReaderImpl::Symbol(const TClipsNode& atom)
{
    return stripModule(atom.text);
}

QString TClipsReaderImpl::ValueText(const TClipsNode& atom)
{
    return atom.text;
}

TTemplate* TClipsReaderImpl::TemplateOf(const QString& relation, bool ordered, int fields)
{
    TTemplate* t = templates_.value(relation);
    if (!t) {
        auto made = New<TTemplate>();
        made->ID = kb_.NewID(QStringLiteral("T"));
        made->ShortName = ClipsSyntax::DecodeSymbol(relation);
        made->Name = made->ShortName;
        t = made.get();
        kb_.Templates->Add(std::move(made));
        templates_.insert(relation, t);
        if (ordered)
            ordered_.insert(relation);
    }
    // An ordered fact longer than its template: the template takes the further fields.
    while (ordered && t->SlotCount() < fields) {
        auto s = std::make_shared<TSlot>();
        s->ShortName = QStringLiteral("field-%1").arg(t->SlotCount() + 1);
        s->Name = s->ShortName;
        t->Slots->Add(std::move(s));
    }
    return t;
}

// --- constraints

namespace {

struct Term {
    bool negated = false;
    const TClipsNode* atom = nullptr; // constant or variable
    const TClipsNode* predicate = nullptr; // the list after ":"
};

} // namespace

std::vector<TClipsConstraint> TClipsReaderImpl::Fields(const TClipsNode& list, size_t from)
{
    std::vector<TClipsConstraint> fields;
    const auto& items = list.items;
    size_t i = from;
    while (i < items.size()) {
        // One field: terms joined by "&" ("|" is more than the model can hold).
        std::vector<Term> terms;
        TClipsConstraint c;
        for (;;) {
            Term t;
            if (i < items.size() && items[i].kind == TClipsNode::Connective && items[i].text == QLatin1String("~")) {
                t.negated = true;
                ++i;
            }
            if (i >= items.size()) {
                c.ok = false;
                break;
            }
            const TClipsNode& n = items[i];
            if (n.IsSymbol(":") && i + 1 < items.size() && items[i + 1].IsList()) {
                t.predicate = &items[i + 1];
                i += 2;
            } else if (n.IsConstant() || n.kind == TClipsNode::Variable || n.kind == TClipsNode::MultiVariable) {
                t.atom = &n;
                ++i;
            } else {
                c.ok = false;
                ++i;
                break;
            }
            terms.push_back(t);
            if (i < items.size() && items[i].kind == TClipsNode::Connective && items[i].text == QLatin1String("&")) {
                ++i;
                continue;
            }
            if (i < items.size() && items[i].kind == TClipsNode::Connective && items[i].text == QLatin1String("|"))
                c.ok = false;
            break;
        }
        for (const Term& t : terms) {
            if (!c.ok)
                break;
            if (t.predicate) {
                QString subject, op, value;
                if (t.negated || !ClipsComparison(*t.predicate, subject, op, value) || subject != c.var || c.hasValue) {
                    c.ok = false;
                    break;
                }
                c.op = op;
                c.value = value;
                c.hasValue = true;
            } else if (t.atom->kind == TClipsNode::Variable || t.atom->kind == TClipsNode::MultiVariable) {
                if (t.negated || !c.var.isEmpty() || c.hasValue) {
                    c.ok = false;
                    break;
                }
                if (t.atom->text != QLatin1String("?") && t.atom->text != QLatin1String("$?"))
                    c.var = t.atom->text;
            } else {
                if (c.hasValue) {
                    c.ok = false;
                    break;
                }
                c.value = ValueText(*t.atom);
                c.op = t.negated ? QStringLiteral("<>") : QString();
                c.hasValue = true;
            }
        }
        fields.push_back(c);
    }
    return fields;
}

std::shared_ptr<TFact> TClipsReaderImpl::ReadFact(const TClipsNode& node, bool pattern, QHash<QString, QString>* varSlots)
{
    if (!node.IsList() || node.items.empty() || node.items.front().kind != TClipsNode::Symbol)
        return nullptr;
    const QString relation = Symbol(node.items.front());
    const bool ordered = !templates_.contains(relation) || ordered_.contains(relation);
    auto f = New<TFact>();
    f->Mode = ordered ? QStringLiteral("0") : QStringLiteral("1");

    auto setSlot = [&](TSlot* s, const TClipsConstraint& c) {
        if (!c.ok || (!pattern && (!c.var.isEmpty() || !c.op.isEmpty())))
            return false;
        if (!c.var.isEmpty() && varSlots) {
            if (varSlots->contains(c.var))
                return false; // a join between patterns: the model has no place for it
            varSlots->insert(c.var, s->ShortName);
        }
        if (c.hasValue) {
            s->Value = c.value;
            s->Constraint = c.op;
        }
        return true;
    };

    std::vector<TClipsConstraint> fields;
    if (ordered)
        fields = Fields(node, 1);
    const TTemplate* t = TemplateOf(relation, ordered, static_cast<int>(fields.size()));
    f->ShortName = t->ShortName;
    f->Name = t->Name;
    for (const auto& ts : *t->Slots) {
        auto s = std::make_shared<TSlot>();
        s->Name = ts->Name;
        s->ShortName = ts->ShortName;
        s->DataType = ts->DataType;
        f->Slots->Add(std::move(s));
    }
    if (ordered) {
        for (size_t k = 0; k < fields.size(); ++k)
            if (!setSlot(f->Slot(static_cast<int>(k)), fields[k]))
                return nullptr;
        return f;
    }
    for (size_t k = 1; k < node.items.size(); ++k) {
        const TClipsNode& slotNode = node.items[k];
        if (!slotNode.IsList() || slotNode.items.empty() || slotNode.items.front().kind != TClipsNode::Symbol)
            return nullptr;
        const QString sn = ClipsSyntax::DecodeSymbol(slotNode.items.front().text);
        int i = f->GetSlotByName(sn);
        if (i < 0) {
            auto s = std::make_shared<TSlot>();
            s->Name = s->ShortName = sn;
            i = f->Slots->Add(std::move(s));
        }
        const auto cs = Fields(slotNode, 1);
        if (pattern) {
            if (cs.size() != 1 || !setSlot(f->Slot(i), cs.front()))
                return nullptr;
        } else {
            // A multislot's values are kept as one text.
            QStringList values;
            for (const auto& c : cs) {
                if (!c.ok || !c.var.isEmpty() || !c.op.isEmpty())
                    return nullptr;
                values << c.value;
            }
            f->Slot(i)->Value = values.join(QLatin1Char(' '));
        }
    }
    return f;
}

// --- constructs

void TClipsReaderImpl::readTemplate(const TClipsNode& node)
{
    const auto& items = node.items;
    if (items.size() < 2 || items[1].kind != TClipsNode::Symbol) {
        Skip(QStringLiteral("deftemplate without a name"));
        return;
    }
    const QString relation = Symbol(items[1]);
    if (templates_.contains(relation)) {
        Skip(QStringLiteral("deftemplate ") + relation + QStringLiteral(" again"));
        return;
    }
    const TClipsNotes notes = Notes(node, true);
    auto t = New<TTemplate>();
    t->ShortName = ClipsSyntax::DecodeSymbol(relation);
    t->ID = notes.hasHeader ? notes.id : kb_.NewID(QStringLiteral("T"));
    size_t k = 2;
    QString comment;
    if (k < items.size() && items[k].kind == TClipsNode::String)
        comment = items[k++].text;
    t->Name = notes.hasHeader ? notes.name : t->ShortName;
    t->Description = notes.Has(kDescription) ? notes.Value(kDescription) : (notes.hasHeader ? QString() : comment);
    for (; k < items.size(); ++k) {
        const TClipsNode& sn = items[k];
        const QString head = sn.Head();
        if ((head != QLatin1String("slot") && head != QLatin1String("multislot")) || sn.items.size() < 2
            || sn.items[1].kind != TClipsNode::Symbol) {
            Skip(QStringLiteral("part of deftemplate ") + relation);
            continue;
        }
        const TClipsNotes slotNotes = Notes(sn, false);
        auto s = std::make_shared<TSlot>();
        s->ShortName = ClipsSyntax::DecodeSymbol(sn.items[1].text);
        s->Name = s->ShortName;
        if (sn.startLine == sn.endLine)
            if (const TClipsComment* c = tree_.TrailingComment(sn.startLine); c && c->text.startsWith(QLatin1String("; ")))
                s->Name = ClipsSyntax::UncommentText(c->text.mid(2));
        s->Description = slotNotes.Value(kDescription);
        for (size_t f = 2; f < sn.items.size(); ++f) {
            const TClipsNode& facet = sn.items[f];
            const QString fh = facet.Head();
            QStringList values;
            for (size_t v = 1; v < facet.items.size(); ++v)
                if (facet.items[v].IsConstant())
                    values << ValueText(facet.items[v]);
            if (fh == QLatin1String("type") && facet.items.size() > 1) {
                s->DataType = dataTypeOfClipsType(facet.items[1].text);
                if (s->DataType == QLatin1String("Fuzzy") && facet.items.size() > 2)
                    s->Value = ClipsSyntax::DecodeSymbol(facet.items[2].text);
            } else if (fh.startsWith(QLatin1String("allowed-"))) {
                s->Value = values.join(QLatin1Char(';'));
            } else if (fh == QLatin1String("default") && s->Value.isEmpty()) {
                s->Value = values.join(QLatin1Char(' '));
            }
        }
        if (slotNotes.Has(kDataType))
            s->DataType = slotNotes.Value(kDataType);
        if (slotNotes.Has(kAllowedValues))
            s->Value = slotNotes.Value(kAllowedValues);
        if (t->GetSlotByName(s->ShortName) >= 0) {
            Skip(QStringLiteral("slot ") + s->ShortName + QStringLiteral(" again"));
            continue;
        }
        t->Slots->Add(std::move(s));
    }
    templates_.insert(relation, t.get());
    if (node.ordered)
        ordered_.insert(relation);
    kb_.Templates->Add(std::move(t));
}

void TClipsReaderImpl::readFacts(const TClipsNode& node)
{
    Notes(node, true);
    const auto& items = node.items;
    size_t k = 2;
    if (k < items.size() && items[k].kind == TClipsNode::String)
        ++k;
    for (; k < items.size(); ++k) {
        const TClipsNotes notes = Notes(items[k], false);
        auto f = ReadFact(items[k], false, nullptr);
        if (!f) {
            Skip(QStringLiteral("fact in deffacts"));
            continue;
        }
        f->ID = notes.hasHeader ? notes.id : kb_.NewID(QStringLiteral("F"));
        if (notes.hasHeader)
            f->Name = notes.name;
        f->Description = notes.Value(kDescription);
        kb_.Facts->Add(std::move(f));
    }
}

void TClipsReaderImpl::readFunction(const TClipsNode& node)
{
    const auto& items = node.items;
    if (items.size() < 3 || items[1].kind != TClipsNode::Symbol) {
        Skip(QStringLiteral("deffunction"));
        return;
    }
    const TClipsNotes notes = Notes(node, true);
    auto fn = New<TFunct>();
    fn->ShortName = ClipsSyntax::DecodeSymbol(Symbol(items[1]));
    fn->ID = notes.hasHeader ? notes.id : kb_.NewID(QStringLiteral("U"));
    fn->Name = notes.hasHeader ? notes.name : fn->ShortName;
    fn->DataType = notes.Value(kDataType);
    size_t k = 2;
    QString comment;
    if (items[k].kind == TClipsNode::String)
        comment = items[k++].text;
    fn->Description = notes.Has(kDescription) ? notes.Value(kDescription) : comment;
    if (k >= items.size() || !items[k].IsList()) {
        Skip(QStringLiteral("deffunction ") + fn->ShortName);
        return;
    }
    for (const TClipsNode& p : items[k].items) {
        QString var = p.text.mid(p.kind == TClipsNode::MultiVariable ? 2 : 1);
        // A name that is not plain stands after "x" in its encoded form.
        if (var.contains(QLatin1Char('%')))
            var = ClipsSyntax::DecodeSymbol(var.mid(1));
        auto a = std::make_shared<TArgument>();
        a->Name = a->ShortName = var;
        fn->Args->Add(std::move(a));
    }
    ++k;
    if (notes.Has(kBody)) {
        fn->Body = notes.Value(kBody);
    } else if (k < items.size()) {
        qsizetype end = items.back().endPos;
        if (const TClipsComment* c = tree_.TrailingComment(items.back().endLine))
            end = c->endPos;
        const QString raw = tree_.Source().mid(items[k].startPos, end - items[k].startPos);
        QStringList lines = raw.split(QLatin1Char('\n'));
        for (QString& line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        // The generator indents every body line by three spaces; the first starts at the code.
        for (int i = 1; i < lines.size(); ++i) {
            int strip = 0;
            while (strip < 3 && strip < lines[i].size() && lines[i].at(strip) == QLatin1Char(' '))
                ++strip;
            lines[i].remove(0, strip);
        }
        fn->Body = lines.join(QLatin1Char('\n')).trimmed();
    }
    kb_.Functions->Add(std::move(fn));
}

void TClipsReaderImpl::readGlobals(const TClipsNode& node)
{
    const TClipsNotes notes = Notes(node, true);
    const auto& items = node.items;
    size_t k = 1;
    if (k < items.size() && items[k].kind == TClipsNode::Symbol)
        ++k; // module name
    bool first = true;
    for (; k < items.size(); k += 3) {
        if (k + 2 >= items.size() || items[k].kind != TClipsNode::Global || !items[k + 1].IsSymbol("=")) {
            Skip(QStringLiteral("defglobal"));
            return;
        }
        auto v = std::make_shared<TGlobalVar>();
        const QString name = items[k].text.mid(2, items[k].text.size() - 3);
        v->ShortName = ClipsSyntax::DecodeSymbol(name);
        v->ID = first && notes.hasHeader ? notes.id : QStringLiteral("V%1").arg(kb_.Vars->Count() + 1, 3, 10, QLatin1Char('0'));
        v->Name = first && notes.hasHeader ? notes.name : v->ShortName;
        v->Description = first ? notes.Value(kDescription) : QString();
        const TClipsNode& value = items[k + 2];
        if (value.IsConstant()) {
            v->Value = ValueText(value);
            // Our own text names the data type whenever there is one.
            v->DataType = first && notes.hasHeader ? notes.Value(kDataType) : dataTypeOfAtom(value);
        } else {
            // An expression: kept as its text.
            v->Value = tree_.Source().mid(value.startPos, value.endPos - value.startPos);
            v->DataType = first ? notes.Value(kDataType) : QString();
        }
        kb_.Vars->Add(std::move(v));
        first = false;
    }
}

void TClipsReaderImpl::Read()
{
    const auto& top = tree_.TopLevel();
    for (size_t i = 0; i < top.size(); ++i) {
        const TClipsNode& node = top[i];
        if (tree_.Unterminated() && i + 1 == top.size()) {
            Skip(QStringLiteral("the text ends inside a construct"));
            break;
        }
        const QString head = node.Head();
        if (head == QLatin1String("deftemplate"))
            readTemplate(node);
        else if (head == QLatin1String("deffacts"))
            readFacts(node);
        else if (head == QLatin1String("defrule"))
            ReadRule(node);
        else if (head == QLatin1String("deffunction"))
            readFunction(node);
        else if (head == QLatin1String("defglobal"))
            readGlobals(node);
        else
            Skip(head.isEmpty() ? QStringLiteral("text outside a construct") : head);
    }
    if (tree_.Stray() > 0)
        Skip(QStringLiteral("unmatched \")\""));
}

// --- entry points

namespace ClipsReader {

QString DecodeBytes(const QByteArray& bytes)
{
    return TextFile::Decode(bytes);
}

TClipsReadResult ReadText(const QString& text, const QString& name)
{
    TClipsReadResult r;
    r.Base = std::make_unique<TKnowledgeBase>();
    r.Base->Init();
    r.Base->Name = name;
    const TClipsTree tree(text);
    TClipsReaderImpl reader(tree, *r.Base);
    reader.Read();
    if (r.Base->ShortName.isEmpty())
        r.Base->ShortName = TTranslit::ToLatin(r.Base->Name);
    r.Skipped = reader.Skipped;
    r.SkippedWhat = reader.SkippedWhat;
    return r;
}

TClipsReadResult ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TClipsReadResult r;
        r.Error = LS(QStringLiteral("Cannot open the file")) + QStringLiteral(": ") + path;
        return r;
    }
    return ReadText(DecodeBytes(file.readAll()), QFileInfo(path).completeBaseName());
}

} // namespace ClipsReader
