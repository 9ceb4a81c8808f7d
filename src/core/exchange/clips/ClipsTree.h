#pragma once
// CLIPS text read into a tree of lists and atoms, with the comments that stand before each
// node and the comment that ends a line. The reader (ClipsReader) interprets the constructs.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

struct TClipsNode {
    enum Kind {
        List,
        Symbol,
        String,     // text holds the content, escapes resolved
        Number,
        Variable,   // "?" or "?name" (also "?f:slot")
        MultiVariable, // "$?" or "$?name"
        Global,     // "?*name*"
        Connective, // "&", "|", "~"
    };
    Kind kind = List;
    QString text;
    std::vector<TClipsNode> items;
    int startLine = 0;
    int endLine = 0;
    qsizetype startPos = 0;
    qsizetype endPos = 0;        // one past the node's last character
    QStringList leading;         // full-line comments directly before the node
    bool ordered = false;        // a top-level node written after the ";@" mark

    bool IsList() const { return kind == List; }
    bool IsAtom() const { return kind != List; }
    // The head symbol of a list, empty otherwise.
    QString Head() const;
    bool IsSymbol(const char* s) const { return kind == Symbol && text == QLatin1String(s); }
    // An atom that is a value: symbol, string or number.
    bool IsConstant() const { return kind == Symbol || kind == String || kind == Number; }
};

struct TClipsComment {
    QString text;         // with its ";"
    qsizetype endPos = 0;
};

class TClipsTree {
public:
    // Reads the whole text; unbalanced parentheses close at the end of the text, and a
    // stray ")" is counted in Stray.
    explicit TClipsTree(const QString& source);

    const std::vector<TClipsNode>& TopLevel() const { return top_; }
    const QString& Source() const { return source_; }
    // The comment that ends the given line after code, if any.
    const TClipsComment* TrailingComment(int line) const;
    int Stray() const { return stray_; }
    bool Unterminated() const { return unterminated_; }

private:
    QString source_;
    std::vector<TClipsNode> top_;
    QHash<int, TClipsComment> trailing_;
    int stray_ = 0;
    bool unterminated_ = false;
};
