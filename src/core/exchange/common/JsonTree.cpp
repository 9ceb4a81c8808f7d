/*
 * Parses strict JSON into TJsonTree's flat node vector without recursion: Parser::Run keeps a
 * stack of open containers, each remembering its last child, so each new node is linked as its
 * parent's first child or as the next sibling of the one before. Nodes hold offsets into the text
 * rather than copies; strings are only checked while parsing, and decode turns a span into a
 * QString later, when Text, Key or a comparison asks for it. Parse keeps a pointer to the caller's
 * byte array, so that array must outlive the tree and stay unchanged. KeyIs, TextIs and
 * TextEndsWith compare raw bytes when a span has no escapes and decode only otherwise.
 */
#include "exchange/common/JsonTree.h"

#include <cstring>

namespace {

// Only the four whitespace bytes JSON allows; any other byte between tokens is reported as an
// error by whichever step meets it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(const QByteArray& text, std::vector<TJsonTree::Node>& nodes) : p_(text.constData()), n_(text.size()), nodes_(nodes) {}
    bool Run(QString* error);

private:
    using Node = TJsonTree::Node;
    using Kind = TJsonTree::Kind;

    // Records the message with the current offset and returns false, so callers can write return
    // fail(...) or ok = fail(...).
    bool fail(const char* what)
    {
        error_ = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(i_);
        return false;
    }
    void skipSpace()
    {
        while (i_ < n_ && isSpace(p_[i_]))
            ++i_;
    }
    // A string at i_ (on its opening quote): its text's position and length, and whether it
    // holds escapes; i_ ends after the closing quote.
    bool string(int& pos, int& len, bool& escaped)
    {
        // Steps past the opening quote. For "ab" at offset 0: pos 1, len 2, and i_ ends at 4.
        ++i_;
        pos = static_cast<int>(i_);
        escaped = false;
        while (i_ < n_) {
            const unsigned char c = static_cast<unsigned char>(p_[i_]);
            if (c == '"') {
                len = static_cast<int>(i_) - pos;
                ++i_;
                return true;
            }
            // Raw bytes below 0x20 are refused; bytes of 0x80 and above pass through as they are.
            if (c < 0x20)
                return fail("control character in a string");
            if (c == '\\') {
                escaped = true;
                // A backslash as the last byte leaves the loop and is reported as an unterminated
                // string.
                if (++i_ >= n_)
                    break;
                const char e = p_[i_];
                if (e == 'u') {
                    for (int k = 1; k <= 4; ++k)
                        if (i_ + k >= n_ || hexValue(p_[i_ + k]) < 0)
                            return fail("bad \\u escape");
                    i_ += 4;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
                    return fail("bad escape");
                }
            }
            ++i_;
        }
        return fail("unterminated string");
    }
    bool number()
    {
        // A lone 0 is taken, so "01" stops after the 0 and is refused by the caller, as text after
        // the document at top level or as a missing comma inside a container.
        const qsizetype start = i_;
        if (i_ < n_ && p_[i_] == '-')
            ++i_;
        if (i_ < n_ && p_[i_] == '0')
            ++i_;
        else if (i_ < n_ && p_[i_] >= '1' && p_[i_] <= '9')
            while (i_ < n_ && p_[i_] >= '0' && p_[i_] <= '9')
                ++i_;
        else
            return fail("bad number");
        if (i_ < n_ && p_[i_] == '.') {
            // digits marks the byte after the dot; "1." leaves i_ there and is refused.
            const qsizetype digits = ++i_;
            while (i_ < n_ && p_[i_] >= '0' && p_[i_] <= '9')
                ++i_;
            if (i_ == digits)
                return fail("bad number");
        }
        if (i_ < n_ && (p_[i_] == 'e' || p_[i_] == 'E')) {
            ++i_;
            if (i_ < n_ && (p_[i_] == '+' || p_[i_] == '-'))
                ++i_;
            const qsizetype digits = i_;
            while (i_ < n_ && p_[i_] >= '0' && p_[i_] <= '9')
                ++i_;
            if (i_ == digits)
                return fail("bad number");
        }
        return i_ > start;
    }
    bool word(const char* w)
    {
        const size_t len = std::strlen(w);
        // The full literal must be present, so "tru" at the end of the text fails.
        if (static_cast<size_t>(n_ - i_) < len || std::memcmp(p_ + i_, w, len) != 0)
            return fail("unexpected character");
        i_ += static_cast<qsizetype>(len);
        return true;
    }

    const char* p_;
    qsizetype n_;
    qsizetype i_ = 0;
    std::vector<Node>& nodes_;
    QString error_;
};

bool Parser::Run(QString* error)
{
    struct Open {
        int node;
        int last = -1; // last child so far
    };
    std::vector<Open> stack;
    nodes_.clear();
    // A guess of one node per 16 bytes, to avoid most regrowth; it is only a reservation.
    nodes_.reserve(static_cast<size_t>(n_ / 16 + 16));
    bool ok = true;
    // The key just read is carried into the next node, then reset to -1, so array elements and the
    // root have no key.
    int keyPos = -1, keyLen = 0;
    bool keyEscaped = false;
    skipSpace();
    while (ok) {
        // Inside an object a member starts with its key.
        if (!stack.empty() && nodes_[static_cast<size_t>(stack.back().node)].kind == Kind::Object) {
            if (i_ >= n_ || p_[i_] != '"') {
                ok = fail("expected a key");
                break;
            }
            if (!(ok = string(keyPos, keyLen, keyEscaped)))
                break;
            skipSpace();
            if (i_ >= n_ || p_[i_] != ':') {
                ok = fail("expected ':'");
                break;
            }
            ++i_;
            skipSpace();
        }
        if (i_ >= n_) {
            ok = fail("unexpected end");
            break;
        }
        Node node;
        node.keyPos = keyPos;
        node.keyLen = keyLen;
        node.keyEscaped = keyEscaped;
        keyPos = -1;
        const char c = p_[i_];
        bool opens = false;
        // A container becomes a node before its children, so nodes are numbered in document order
        // and the root is node 0.
        if (c == '{' || c == '[') {
            node.kind = c == '{' ? Kind::Object : Kind::Array;
            ++i_;
            opens = true;
        } else if (c == '"') {
            node.kind = Kind::String;
            ok = string(node.pos, node.len, node.escaped);
        } else if (c == 't') {
            node.kind = Kind::True;
            ok = word("true");
        } else if (c == 'f') {
            node.kind = Kind::False;
            ok = word("false");
        } else if (c == 'n') {
            node.kind = Kind::Null;
            ok = word("null");
        } else {
            node.kind = Kind::Number;
            ok = number();
        }
        if (!ok)
            break;
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
        if (!stack.empty()) {
            Open& parent = stack.back();
            if (parent.last < 0)
                nodes_[static_cast<size_t>(parent.node)].first = index;
            else
                nodes_[static_cast<size_t>(parent.last)].next = index;
            parent.last = index;
        }
        if (opens) {
            // The depth check counts containers already open: the 1000th nested one still fits,
            // and the 1001st fails. Its node has been pushed, but a failure clears the whole
            // vector.
            if (static_cast<int>(stack.size()) >= TJsonTree::kMaxDepth) {
                ok = fail("nesting too deep");
                break;
            }
            stack.push_back({index});
            skipSpace();
            const char close = node.kind == Kind::Object ? '}' : ']';
            // An empty container closes at once and goes on to the after-value step; otherwise
            // continue reads its first member.
            if (i_ < n_ && p_[i_] == close) {
                ++i_;
                stack.pop_back();
            } else {
                continue;
            }
        }
        // After a value: a comma goes on, closing brackets end their containers.
        for (;;) {
            skipSpace();
            if (stack.empty())
                break;
            const char close = nodes_[static_cast<size_t>(stack.back().node)].kind == Kind::Object ? '}' : ']';
            if (i_ < n_ && p_[i_] == ',') {
                ++i_;
                skipSpace();
                // A trailing comma, as in [1,], fails on the next pass: ']' is taken for a number
                // and refused as a bad number.
                break;
            }
            if (i_ < n_ && p_[i_] == close) {
                ++i_;
                stack.pop_back();
                continue;
            }
            ok = fail("expected ',' or a closing bracket");
            break;
        }
        // With no container left open, the document is complete, and only whitespace, already
        // skipped, may follow.
        if (ok && stack.empty()) {
            if (i_ != n_)
                ok = fail("text after the document");
            break;
        }
    }
    if (!ok && error)
        *error = error_;
    // On failure the tree is emptied, so Root returns -1.
    if (!ok)
        nodes_.clear();
    return ok;
}

void appendUtf16(QString& out, unsigned u)
{
    // Writes one UTF-16 unit; two escaped surrogates appended in turn form one character.
    out += QChar(static_cast<char16_t>(u));
}

} // namespace

bool TJsonTree::Parse(const QByteArray& utf8, QString* error)
{
    text_ = &utf8;
    return Parser(utf8, nodes_).Run(error);
}

QString TJsonTree::decode(const char* p, int len, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(p, len);
    QString out;
    out.reserve(len);
    int start = 0;
    for (int i = 0; i < len; ++i) {
        if (p[i] != '\\')
            continue;
        // Flushes the plain bytes before the backslash. Reading p[++i] and the four hex digits
        // relies on the parser having accepted the escape.
        out += QString::fromUtf8(p + start, i - start);
        const char e = p[++i];
        switch (e) {
        case 'b': out += QChar(u'\b'); break;
        case 'f': out += QChar(u'\f'); break;
        case 'n': out += QChar(u'\n'); break;
        case 'r': out += QChar(u'\r'); break;
        case 't': out += QChar(u'\t'); break;
        case 'u': {
            unsigned u = 0;
            for (int k = 1; k <= 4; ++k)
                u = u * 16 + static_cast<unsigned>(hexValue(p[i + k]));
            appendUtf16(out, u); // a pair of escaped surrogates makes one character in UTF-16
            i += 4;
            break;
        }
        default: out += QLatin1Char(e); break; // " \ /
        }
        start = i + 1;
    }
    out += QString::fromUtf8(p + start, len - start);
    return out;
}

bool TJsonTree::KeyIs(int n, std::string_view key) const
{
    const Node& m = nodes_[static_cast<size_t>(n)];
    if (m.keyPos < 0)
        return false;
    const char* base = text_->constData();
    if (!m.keyEscaped)
        return static_cast<size_t>(m.keyLen) == key.size() && std::memcmp(base + m.keyPos, key.data(), key.size()) == 0;
    return decode(base + m.keyPos, m.keyLen, true) == QLatin1String(key.data(), static_cast<qsizetype>(key.size()));
}

int TJsonTree::Member(int n, std::string_view key) const
{
    if (n < 0 || KindOf(n) != Kind::Object)
        return -1;
    // A linear scan of the members in order, so with duplicate keys the earlier member wins.
    for (int c = First(n); c >= 0; c = Next(c))
        if (KeyIs(c, key))
            return c;
    return -1;
}

QString TJsonTree::Key(int n) const
{
    const Node& m = nodes_[static_cast<size_t>(n)];
    // keyPos < 0 marks a node that is not an object member, which gets an empty key.
    return m.keyPos < 0 ? QString() : decode(text_->constData() + m.keyPos, m.keyLen, m.keyEscaped);
}

QString TJsonTree::Text(int n) const
{
    // A -1 from Member gives an empty text here, which is how MemberText handles a missing member.
    if (n < 0 || KindOf(n) != Kind::String)
        return {};
    const Node& s = nodes_[static_cast<size_t>(n)];
    return decode(text_->constData() + s.pos, s.len, s.escaped);
}

QString TJsonTree::MemberText(int n, std::string_view key) const
{
    return Text(Member(n, key));
}

bool TJsonTree::TextIs(int n, std::string_view s) const
{
    if (n < 0 || KindOf(n) != Kind::String)
        return false;
    const Node& v = nodes_[static_cast<size_t>(n)];
    if (v.escaped)
        return Text(n) == QLatin1String(s.data(), static_cast<qsizetype>(s.size()));
    return static_cast<size_t>(v.len) == s.size() && std::memcmp(text_->constData() + v.pos, s.data(), s.size()) == 0;
}

bool TJsonTree::TextEndsWith(int n, std::string_view s) const
{
    if (n < 0 || KindOf(n) != Kind::String)
        return false;
    const Node& v = nodes_[static_cast<size_t>(n)];
    if (v.escaped)
        return Text(n).endsWith(QLatin1String(s.data(), static_cast<qsizetype>(s.size())));
    // The length is checked first, so the start of the compared tail never falls before pos: a
    // text of 3 bytes against a suffix of 5 is false.
    return static_cast<size_t>(v.len) >= s.size() &&
           std::memcmp(text_->constData() + v.pos + v.len - s.size(), s.data(), s.size()) == 0;
}
