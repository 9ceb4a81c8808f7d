/*
 * Tokenises Rose petal text into one flat array of items and an array of nodes, where each node is
 * a parenthesised span [First, End) of that array and node 0 spans the whole text. Atoms,
 * single-line text blocks and strings without escapes are views into the tree's own copy of the
 * source. Strings with escapes and multi-line blocks are rebuilt and kept in rewritten_, so all
 * views stay valid until the next Parse. After Parse, the lookups walk a node's items, step over a
 * nested node in one move with after(), and read objects as (object Type "name" @ref key value
 * ...). Quoted writes strings in the escape form that Parse resolves back.
 */
#include "exchange/mdl/PetalTree.h"

#include <algorithm>

namespace {

// Upper bound on items reserved ahead, 4,194,304; nodes are given an eighth of it.
constexpr size_t kItemsAhead = size_t(1) << 22;

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// An atom stops at whitespace, a parenthesis or a quote, so "@12)" gives the atom "@12" followed
// by a closing parenthesis.
bool endsAtom(QChar c)
{
    return isSpace(c) || c == u'(' || c == u')' || c == u'"';
}

} // namespace

bool TPetalTree::Parse(const QString& text)
{
    // Everything is reset first. On failure Parse returns false with Error set, and the arrays
    // hold what was read up to that point.
    Nodes.clear();
    Items.clear();
    rewritten_.clear();
    Error.clear();
    source_ = text;
    // Model files hold a token in about every ten characters and a node in about every
    // hundred: room for that at once spares the copies of a growing array. The room asked
    // for ahead is bounded; a text that needs more grows the arrays as it goes.
    Items.reserve(std::min(static_cast<size_t>(text.size() / 8), kItemsAhead) + 16);
    Nodes.reserve(std::min(static_cast<size_t>(text.size() / 64), kItemsAhead / 8) + 16);
    Nodes.emplace_back();
    // Stack of open node indices with the root at its bottom, so a size of 1 means no parenthesis
    // is open.
    std::vector<int> open{0};
    auto add = [&](TPetalItem::Kind kind, QStringView view) { Items.push_back({kind, -1, view}); };
    auto addRewritten = [&](TPetalItem::Kind kind, QString own) {
        rewritten_.push_back(std::move(own));
        add(kind, rewritten_.back()); // a QString's characters stay put when the vector grows
    };
    const QChar* s = source_.constData();
    const qsizetype n = source_.size();
    int line = 1;
    // Skipped spaces and tabs leave lineStart unchanged, so a "|" block may be indented.
    bool lineStart = true;
    qsizetype i = 0;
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
            QStringView first;
            QString joined;
            int lines = 0;
            while (i < n && s[i] == u'|') {
                qsizetype end = i + 1;
                while (end < n && s[end] != u'\n')
                    ++end;
                qsizetype stop = end;
                // Drops a CR before the LF, so CRLF files give the same text as LF files.
                if (stop > i + 1 && s[stop - 1] == u'\r')
                    --stop;
                const QStringView part(s + i + 1, stop - i - 1);
                if (lines == 0) {
                    first = part;
                } else {
                    // The first line is copied into joined only when a second line arrives; a
                    // single-line block stays a view into the source.
                    if (lines == 1)
                        joined = first.toString();
                    joined += QLatin1Char('\n');
                    joined += part;
                }
                ++lines;
                i = end;
                if (i < n) {
                    ++i;
                    ++line;
                }
                // Blanks at the start of the next line are skipped. Only a "|" there continues the
                // block; otherwise the loop ends with i at that line's start, and the main loop
                // skips those blanks again.
                qsizetype k = i;
                while (k < n && (s[k] == u' ' || s[k] == u'\t'))
                    ++k;
                if (k < n && s[k] == u'|')
                    i = k;
                else
                    break;
            }
            if (lines > 1)
                addRewritten(TPetalItem::Text, std::move(joined));
            else
                add(TPetalItem::Text, first);
            lineStart = true;
            continue;
        }
        lineStart = false;
        if (c == u'(') {
            // The Node item comes before the node's own items, so First is the index right after
            // it. "(a b)" in an empty tree gives item 0 pointing to node 1, node 1 with First 1,
            // items 1 and 2 for a and b, and End 3.
            const int index = static_cast<int>(Nodes.size());
            Items.push_back({TPetalItem::Node, index, {}});
            Nodes.push_back({Items.size(), Items.size(), {}, line});
            open.push_back(index);
            ++i;
        } else if (c == u')') {
            if (open.size() == 1) {
                Error = QStringLiteral("line %1: a closing parenthesis without an opening one").arg(line);
                return false;
            }
            // End is one past the node's last item, and the items of nested nodes are included.
            Nodes[static_cast<size_t>(open.back())].End = Items.size();
            open.pop_back();
            ++i;
        } else if (c == u'"') {
            // The string's text is its place in the file unless an escape changes it; then
            // the characters up to each escape are copied with the escape resolved.
            const int startLine = line;
            const qsizetype start = ++i;
            QString own;
            bool escaped = false;
            qsizetype copiedTo = start;
            qsizetype end = -1;
            while (i < n) {
                const QChar d = s[i];
                if (d == u'"') {
                    end = i;
                    ++i;
                    break;
                }
                // A backslash as the last character stays literal. Unknown escapes such as \x are
                // kept as both characters, since resolved stays null and the backslash is read as
                // ordinary text.
                if (d == u'\\' && i + 1 < n) {
                    const QChar e = s[i + 1];
                    QChar resolved;
                    if (e == u'"' || e == u'\\')
                        resolved = e;
                    else if (e == u'n')
                        resolved = u'\n';
                    else if (e == u'r')
                        resolved = u'\r';
                    else if (e == u't')
                        resolved = u'\t';
                    if (!resolved.isNull()) {
                        own.append(s + copiedTo, i - copiedTo);
                        own += resolved;
                        escaped = true;
                        i += 2;
                        copiedTo = i;
                        continue;
                    }
                }
                // Newlines inside a string are counted so that later error messages report the
                // right line.
                if (d == u'\n')
                    ++line;
                ++i;
            }
            if (end < 0) {
                Error = QStringLiteral("line %1: a quoted text is not closed").arg(startLine);
                return false;
            }
            if (escaped) {
                own.append(s + copiedTo, end - copiedTo);
                addRewritten(TPetalItem::String, std::move(own));
            } else {
                add(TPetalItem::String, QStringView(s + start, end - start));
            }
        } else {
            const qsizetype start = i;
            while (i < n && !endsAtom(s[i]))
                ++i;
            add(TPetalItem::Atom, QStringView(s + start, i - start));
            // (object TYPE ...): told here, while its first words are at hand, rather than
            // by every later look at the node.
            TPetalNode& node = Nodes[static_cast<size_t>(open.back())];
            // The type is set only when this atom is the node's second item and the first is the
            // atom "object"; a node whose second item is a string gets no type, and IsObject is
            // false for it.
            if (Items.size() == node.First + 2 && Items[node.First].kind == TPetalItem::Atom
                && Items[node.First].text == QLatin1String("object"))
                node.Type = Items.back().text;
        }
    }
    if (open.size() > 1) {
        Error = QStringLiteral("line %1: the file ends inside a node opened here")
                    .arg(Nodes[static_cast<size_t>(open.back())].Line);
        return false;
    }
    // The root's End is set only once the whole text has parsed.
    Nodes[0].End = Items.size();
    return true;
}

TPetalTree::ItemRange TPetalTree::ItemsOf(int node) const
{
    // An index out of range yields an empty range rather than an error.
    if (node < 0 || node >= static_cast<int>(Nodes.size()))
        return {this, 0, 0};
    const TPetalNode& n = Nodes[static_cast<size_t>(node)];
    return {this, n.First, n.End};
}

size_t TPetalTree::after(size_t k) const
{
    const TPetalItem& item = Items[k];
    return item.kind == TPetalItem::Node ? Nodes[static_cast<size_t>(item.node)].End : k + 1;
}

bool TPetalTree::IsObject(int node) const
{
    return node >= 0 && node < static_cast<int>(Nodes.size()) && !Nodes[static_cast<size_t>(node)].Type.isEmpty();
}

// An object begins with two atoms, "object" and its type, so its first items are neighbours.
QStringView TPetalTree::ObjectType(int node) const
{
    return node >= 0 && node < static_cast<int>(Nodes.size()) ? Nodes[static_cast<size_t>(node)].Type : QStringView();
}

QStringView TPetalTree::ObjectName(int node) const
{
    if (!IsObject(node))
        return QStringView();
    const TPetalNode& n = Nodes[static_cast<size_t>(node)];
    const size_t k = n.First + 2;
    // The name is set only when the third item is a string: (object Class "A" ...) gives A, and
    // (object Font size 10) gives an empty view.
    return k < n.End && Items[k].kind == TPetalItem::String ? Items[k].text : QStringView();
}

size_t TPetalTree::firstAttribute(int node) const
{
    const TPetalNode& n = Nodes[static_cast<size_t>(node)];
    // Assumes a valid object node; Attribute checks IsObject before calling this.
    size_t k = n.First + 2; // past "object" and the type, both atoms
    // Skips every string after the type, then one optional "@n" view reference, to reach the first
    // key.
    while (k < n.End && Items[k].kind == TPetalItem::String)
        ++k;
    if (k < n.End && Items[k].kind == TPetalItem::Atom && Items[k].text.startsWith(QLatin1Char('@')))
        ++k;
    return k;
}

const TPetalItem* TPetalTree::Attribute(int node, QLatin1String key) const
{
    if (!IsObject(node))
        return nullptr;
    const size_t end = Nodes[static_cast<size_t>(node)].End;
    // Walks key and value pairs: the key sits at k, its value at after(k), and the next key after
    // that value. In (object Role "r" @5 quid "Q") the walk starts at quid and returns the item
    // "Q". A trailing key with no value ends the search.
    for (size_t k = firstAttribute(node); k < end;) {
        const size_t value = after(k);
        if (value >= end)
            break;
        if (Items[k].kind == TPetalItem::Atom && Items[k].text == key)
            return &Items[value];
        k = after(value);
    }
    return nullptr;
}

QStringView TPetalTree::AttributeText(int node, QLatin1String key) const
{
    const TPetalItem* v = Attribute(node, key);
    // A node value gives an empty view; Attribute or ListNodes reach such values.
    return v && v->kind != TPetalItem::Node ? v->text : QStringView();
}

std::vector<int> TPetalTree::ListItems(int listNode) const
{
    std::vector<int> out;
    for (const TPetalItem& item : ItemsOf(listNode))
        if (item.kind == TPetalItem::Node)
            out.push_back(item.node);
    return out;
}

std::vector<int> TPetalTree::ListNodes(int node, QLatin1String key) const
{
    const TPetalItem* v = Attribute(node, key);
    if (!v || v->kind != TPetalItem::Node)
        return {};
    return ListItems(v->node);
}

namespace PetalText {

// Quote and backslash get a backslash in front, newline and CR become \n and \r, and tabs stay
// literal; Parse resolves every one of these, so a"b is written as "a\"b" and reads back as a"b.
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
