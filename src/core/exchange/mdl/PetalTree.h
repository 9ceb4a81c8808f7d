#pragma once
// The text of a Rational Rose model file ("petal" format) as a tree: parenthesised nodes
// holding atoms (words, numbers, @references), quoted strings and "|" text blocks. Reading
// the structure, rather than scanning lines for words, finds every class wherever its
// package puts it and never mistakes a word of a diagram for a class's attribute.
#include <QString>
#include <vector>

struct TPetalItem {
    enum Kind { Atom, String, Text, Node };
    Kind kind = Atom;
    QString text; // atoms, strings (escapes resolved) and text blocks (lines joined by "\n")
    int node = -1; // Node: index in TPetalTree::Nodes
};

struct TPetalNode {
    std::vector<TPetalItem> Items;
    int Line = 0; // where the node opens, for messages
};

class TPetalTree {
public:
    // Node 0 holds the top-level items of the file.
    std::vector<TPetalNode> Nodes;

    // Parses text. False with Error set (line number included) when the text is not a
    // well-formed sequence of nodes: an unterminated string, an unbalanced parenthesis.
    bool Parse(const QString& text);
    QString Error;

    // (object TYPE "name" ... key value ...) helpers; all take a node index.
    bool IsObject(int node) const;
    QString ObjectType(int node) const;
    // The first quoted string after the type, empty when there is none.
    QString ObjectName(int node) const;
    // The value item that follows the attribute key, null when the object has no such key.
    const TPetalItem* Attribute(int node, const QString& key) const;
    // The text of an attribute given as a string, atom or text block; empty otherwise.
    QString AttributeText(int node, const QString& key) const;
    // The node indices of the items of a (list ...) attribute, or of the list node itself.
    std::vector<int> ListNodes(int node, const QString& key) const;
    std::vector<int> ListItems(int listNode) const;

private:
    int firstAttribute(int node) const; // index in Items where key/value pairs start
};

namespace PetalText {
// s as a petal string literal: quoted, with backslashes, double quotes and line breaks
// escaped, so that any name reads back unchanged.
QString Quoted(const QString& s);
} // namespace PetalText
