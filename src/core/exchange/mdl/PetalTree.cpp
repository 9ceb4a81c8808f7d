#include "exchange/mdl/PetalTree.h"

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

bool endsAtom(QChar c)
{
    return isSpace(c) || c == u'(' || c == u')' || c == u'"';
}

} // namespace

bool TPetalTree::Parse(const QString& text)
{
    Nodes.clear();
    Error.clear();
    Nodes.emplace_back();
    std::vector<int> open{0};
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    int line = 1;
    bool lineStart = true;
    qsizetype i = 0;
    auto add = [&](TPetalItem item) { Nodes[static_cast<size_t>(open.back())].Items.push_back(std::move(item)); };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == u'|' && lineStart) {
            // A text block: this and the following lines that begin with "|".
            QString block;
            bool first = true;
            while (i < n && s[i] == u'|') {
                qsizetype end = i + 1;
                while (end < n && s[end] != u'\n')
                    ++end;
                qsizetype stop = end;
                if (stop > i + 1 && s[stop - 1] == u'\r')
                    --stop;
                if (!first)
                    block += QLatin1Char('\n');
                block.append(s + i + 1, stop - i - 1);
                first = false;
                i = end;
                if (i < n) {
                    ++i;
                    ++line;
                }
                qsizetype k = i;
                while (k < n && (s[k] == u' ' || s[k] == u'\t'))
                    ++k;
                if (k < n && s[k] == u'|')
                    i = k;
                else
                    break;
            }
            add({TPetalItem::Text, std::move(block), -1});
            lineStart = true;
            continue;
        }
        lineStart = false;
        if (c == u'(') {
            const int index = static_cast<int>(Nodes.size());
            add({TPetalItem::Node, {}, index});
            Nodes.emplace_back();
            Nodes.back().Line = line;
            open.push_back(index);
            ++i;
        } else if (c == u')') {
            if (open.size() == 1) {
                Error = QStringLiteral("line %1: a closing parenthesis without an opening one").arg(line);
                return false;
            }
            open.pop_back();
            ++i;
        } else if (c == u'"') {
            const int startLine = line;
            QString str;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = s[i];
                if (d == u'"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == u'\\' && i + 1 < n) {
                    const QChar e = s[i + 1];
                    if (e == u'"' || e == u'\\') {
                        str += e;
                        i += 2;
                        continue;
                    }
                    if (e == u'n' || e == u'r' || e == u't') {
                        str += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : QChar(u'\t');
                        i += 2;
                        continue;
                    }
                }
                if (d == u'\n')
                    ++line;
                str += d;
                ++i;
            }
            if (!closed) {
                Error = QStringLiteral("line %1: a quoted text is not closed").arg(startLine);
                return false;
            }
            add({TPetalItem::String, std::move(str), -1});
        } else {
            const qsizetype start = i;
            while (i < n && !endsAtom(s[i]))
                ++i;
            add({TPetalItem::Atom, QString(s + start, i - start), -1});
        }
    }
    if (open.size() > 1) {
        Error = QStringLiteral("line %1: the file ends inside a node opened here")
                    .arg(Nodes[static_cast<size_t>(open.back())].Line);
        return false;
    }
    return true;
}

bool TPetalTree::IsObject(int node) const
{
    if (node < 0 || node >= static_cast<int>(Nodes.size()))
        return false;
    const auto& items = Nodes[static_cast<size_t>(node)].Items;
    return items.size() >= 2 && items[0].kind == TPetalItem::Atom && items[0].text == QLatin1String("object")
           && items[1].kind == TPetalItem::Atom;
}

QString TPetalTree::ObjectType(int node) const
{
    return IsObject(node) ? Nodes[static_cast<size_t>(node)].Items[1].text : QString();
}

QString TPetalTree::ObjectName(int node) const
{
    if (!IsObject(node))
        return QString();
    const auto& items = Nodes[static_cast<size_t>(node)].Items;
    return items.size() > 2 && items[2].kind == TPetalItem::String ? items[2].text : QString();
}

int TPetalTree::firstAttribute(int node) const
{
    const auto& items = Nodes[static_cast<size_t>(node)].Items;
    size_t k = 2;
    while (k < items.size() && items[k].kind == TPetalItem::String)
        ++k;
    if (k < items.size() && items[k].kind == TPetalItem::Atom && items[k].text.startsWith(QLatin1Char('@')))
        ++k;
    return static_cast<int>(k);
}

const TPetalItem* TPetalTree::Attribute(int node, const QString& key) const
{
    if (!IsObject(node))
        return nullptr;
    const auto& items = Nodes[static_cast<size_t>(node)].Items;
    for (size_t k = static_cast<size_t>(firstAttribute(node)); k + 1 < items.size(); k += 2)
        if (items[k].kind == TPetalItem::Atom && items[k].text == key)
            return &items[k + 1];
    return nullptr;
}

QString TPetalTree::AttributeText(int node, const QString& key) const
{
    const TPetalItem* v = Attribute(node, key);
    return v && v->kind != TPetalItem::Node ? v->text : QString();
}

std::vector<int> TPetalTree::ListItems(int listNode) const
{
    std::vector<int> out;
    if (listNode < 0 || listNode >= static_cast<int>(Nodes.size()))
        return out;
    for (const TPetalItem& item : Nodes[static_cast<size_t>(listNode)].Items)
        if (item.kind == TPetalItem::Node)
            out.push_back(item.node);
    return out;
}

std::vector<int> TPetalTree::ListNodes(int node, const QString& key) const
{
    const TPetalItem* v = Attribute(node, key);
    if (!v || v->kind != TPetalItem::Node)
        return {};
    return ListItems(v->node);
}

namespace PetalText {

QString Quoted(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace PetalText
