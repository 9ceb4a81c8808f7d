#include "exchange/clips/ClipsTree.h"

#include "exchange/clips/ClipsAnnotations.h"
#include "exchange/clips/ClipsSyntax.h"

QString TClipsNode::Head() const
{
    return kind == List && !items.empty() && items.front().kind == Symbol ? items.front().text : QString();
}

namespace {

bool isDelimiter(QChar c)
{
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('(') || c == QLatin1Char(')')
        || c == QLatin1Char('&') || c == QLatin1Char('|') || c == QLatin1Char('~') || c == QLatin1Char(';')
        || c == QLatin1Char('<');
}

} // namespace

TClipsTree::TClipsTree(const QString& source)
    : source_(source)
{
    const QString& s = source_;
    const qsizetype n = s.size();
    qsizetype i = 0;
    int line = 1;
    int lastTokenLine = 0;
    QStringList pending;
    bool markPending = false;
    std::vector<TClipsNode> stack; // open lists

    auto place = [&](TClipsNode&& node) {
        if (stack.empty())
            top_.push_back(std::move(node));
        else
            stack.back().items.push_back(std::move(node));
    };
    auto begin = [&](TClipsNode& node, qsizetype pos) {
        node.startLine = line;
        node.startPos = pos;
        node.leading = std::move(pending);
        pending.clear();
        if (stack.empty() && markPending)
            node.ordered = true;
        markPending = false;
        lastTokenLine = line;
    };

    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (s.mid(i, ClipsAnnotations::kOrderedMark.size()) == ClipsAnnotations::kOrderedMark) {
                // The rest of the line is code kept as a comment: read it as code.
                markPending = markPending || stack.empty();
                i += ClipsAnnotations::kOrderedMark.size();
                continue;
            }
            qsizetype e = i;
            while (e < n && s.at(e) != QLatin1Char('\n'))
                ++e;
            QString text = s.mid(i, e - i);
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            if (lastTokenLine == line) {
                if (!trailing_.contains(line))
                    trailing_.insert(line, {text, e});
            } else {
                pending << text;
            }
            i = e;
            continue;
        }
        if (c == QLatin1Char('(')) {
            TClipsNode node;
            node.kind = TClipsNode::List;
            begin(node, i);
            stack.push_back(std::move(node));
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            ++i;
            lastTokenLine = line;
            pending.clear();
            if (stack.empty()) {
                ++stray_;
                continue;
            }
            TClipsNode node = std::move(stack.back());
            stack.pop_back();
            node.endLine = line;
            node.endPos = i;
            place(std::move(node));
            continue;
        }
        TClipsNode atom;
        begin(atom, i);
        if (c == QLatin1Char('"')) {
            atom.kind = TClipsNode::String;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = s.at(i);
                if (const int escaped = ClipsSyntax::StringEscapeAt(s, i); escaped >= 0) {
                    atom.text += QChar(static_cast<char16_t>(escaped)); // a control character our writer escaped
                    i += 6;
                    continue;
                }
                if (d == QLatin1Char('\\') && i + 1 < n) {
                    atom.text += s.at(i + 1);
                    i += 2;
                    continue;
                }
                if (d == QLatin1Char('\n'))
                    ++line;
                ++i;
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                atom.text += d;
            }
            if (!closed)
                unterminated_ = true;
        } else if (c == QLatin1Char('&') || c == QLatin1Char('|') || c == QLatin1Char('~')) {
            atom.kind = TClipsNode::Connective;
            atom.text = c;
            ++i;
        } else {
            qsizetype e = i + 1;
            while (e < n && !isDelimiter(s.at(e)))
                ++e;
            atom.text = s.mid(i, e - i);
            i = e;
            if (atom.text.startsWith(QLatin1String("?*")) && atom.text.size() > 3 && atom.text.endsWith(QLatin1Char('*')))
                atom.kind = TClipsNode::Global;
            else if (atom.text.startsWith(QLatin1Char('?')))
                atom.kind = TClipsNode::Variable;
            else if (atom.text.startsWith(QLatin1String("$?")))
                atom.kind = TClipsNode::MultiVariable;
            else if (ClipsSyntax::IsNumberToken(atom.text))
                atom.kind = TClipsNode::Number;
            else
                atom.kind = TClipsNode::Symbol;
        }
        atom.endLine = line;
        atom.endPos = i;
        place(std::move(atom));
    }
    // Lists left open close at the end of the text.
    while (!stack.empty()) {
        TClipsNode node = std::move(stack.back());
        stack.pop_back();
        node.endLine = line;
        node.endPos = n;
        unterminated_ = true;
        place(std::move(node));
    }
}

const TClipsComment* TClipsTree::TrailingComment(int line) const
{
    const auto it = trailing_.constFind(line);
    return it == trailing_.constEnd() ? nullptr : &*it;
}
