#pragma once
// A JSON document read into one flat array of nodes that point into the text: no string is
// decoded until asked for, so a large project file of a modelling tool is read in one pass
// with a few allocations. Strict JSON (RFC 8259) of UTF-8 text; anything else is refused with
// the byte offset of the fault.
#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

class TJsonTree {
public:
    enum class Kind : unsigned char { Null, False, True, Number, String, Array, Object };

    // Parses the UTF-8 text (kept by reference while the tree is used). false with *error set
    // on malformed text or nesting deeper than kMaxDepth.
    bool Parse(const QByteArray& utf8, QString* error = nullptr);
    static constexpr int kMaxDepth = 1000;

    // Nodes are numbered; -1 is "none". Children of arrays and objects are linked in order.
    int Root() const { return nodes_.empty() ? -1 : 0; }
    Kind KindOf(int n) const { return nodes_[static_cast<size_t>(n)].kind; }
    int First(int n) const { return nodes_[static_cast<size_t>(n)].first; }
    int Next(int n) const { return nodes_[static_cast<size_t>(n)].next; }
    // The member of an object named key (the first of that name), -1 when none or n is no object.
    int Member(int n, std::string_view key) const;
    // The key of an object member, decoded.
    QString Key(int n) const;
    // Whether the key of an object member is exactly key.
    bool KeyIs(int n, std::string_view key) const;
    // A string's text, decoded; empty for other kinds.
    QString Text(int n) const;
    // The text of a member that is a string, empty when there is none.
    QString MemberText(int n, std::string_view key) const;
    // Whether a string node holds exactly s (compared without decoding when it has no escapes).
    bool TextIs(int n, std::string_view s) const;
    bool TextEndsWith(int n, std::string_view s) const;

    // One value of the document (public for the parser only).
    struct Node {
        Kind kind = Kind::Null;
        bool escaped = false;    // the string value holds escapes
        bool keyEscaped = false; // the key holds escapes
        int first = -1, next = -1;
        int keyPos = -1, keyLen = 0; // the key inside its quotes, in the text
        int pos = 0, len = 0;        // a string's text inside its quotes
    };

private:
    static QString decode(const char* p, int len, bool escaped);

    const QByteArray* text_ = nullptr;
    std::vector<Node> nodes_;
};
