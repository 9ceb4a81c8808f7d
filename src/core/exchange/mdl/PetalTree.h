#pragma once
// The text of a Rational Rose model file ("petal" format) as a tree: parenthesised nodes
// holding atoms (words, numbers, @references), quoted strings and "|" text blocks. Reading
// the structure, rather than scanning lines for words, finds every class wherever its
// package puts it and never mistakes a word of a diagram for a class's attribute.
//
// A model file has a few hundred thousand tokens, so the tree holds no heap block per token
// or node: the items lie in one array in the order of the file, each "(" as an item that
// names its node, and their texts are views of the parsed text itself. Only a string whose
// escapes had to be resolved and a text block of several lines get a text of their own. The
// whole tree goes in a few frees, and a walk over the nodes in order reads the array in order.
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <vector>

struct TPetalItem {
    enum Kind : unsigned char { Atom, String, Text, Node };
    Kind kind = Atom;
    int node = -1; // Node: index in TPetalTree::Nodes
    // Atoms, strings (escapes resolved) and text blocks (lines joined by "\n"); a view of the
    // parsed text or of the tree's own texts, valid as long as the tree.
    QStringView text;
};

struct TPetalNode {
    // Its items and those of the nodes within it, in file order: TPetalTree::Items[First, End).
    size_t First = 0;
    size_t End = 0;
    // An object's type, the atom after "object" when these are its first items; empty for
    // any other node.
    QStringView Type;
    int Line = 0; // where the node opens, for messages
};

class TPetalTree {
public:
    // Nodes in the order they open in the file; node 0 holds the top-level items of the file.
    std::vector<TPetalNode> Nodes;
    // The items of all nodes in file order; a Node item is followed by its node's items.
    std::vector<TPetalItem> Items;

    // Parses text (the tree keeps a reference to it). False with Error set (line number
    // included) when the text is not a well-formed sequence of nodes: an unterminated string,
    // an unbalanced parenthesis.
    bool Parse(const QString& text);
    QString Error;

    // The items of one node, stepping over the items of the nodes within it.
    class ItemRange {
    public:
        class Iterator {
        public:
            const TPetalItem& operator*() const { return tree_->Items[k_]; }
            Iterator& operator++()
            {
                k_ = tree_->after(k_);
                return *this;
            }
            bool operator!=(const Iterator& other) const { return k_ != other.k_; }

        private:
            friend class ItemRange;
            Iterator(const TPetalTree* tree, size_t k) : tree_(tree), k_(k) {}
            const TPetalTree* tree_;
            size_t k_;
        };
        ItemRange(const TPetalTree* tree, size_t first, size_t end) : tree_(tree), first_(first), end_(end) {}
        Iterator begin() const { return {tree_, first_}; }
        Iterator end() const { return {tree_, end_}; }

    private:
        const TPetalTree* tree_;
        size_t first_, end_;
    };
    // None for an index that is no node.
    ItemRange ItemsOf(int node) const;

    // (object TYPE "name" ... key value ...) helpers; all take a node index.
    bool IsObject(int node) const;
    QStringView ObjectType(int node) const;
    // The first quoted string after the type, empty when there is none.
    QStringView ObjectName(int node) const;
    // The value item that follows the attribute key, null when the object has no such key.
    const TPetalItem* Attribute(int node, QLatin1String key) const;
    // The text of an attribute given as a string, atom or text block; empty otherwise.
    QStringView AttributeText(int node, QLatin1String key) const;
    // The node indices of the items of a (list ...) attribute, or of the list node itself.
    std::vector<int> ListNodes(int node, QLatin1String key) const;
    std::vector<int> ListItems(int listNode) const;

    // A text of the tree as a string of its own; null when empty, so that "" in a file reads
    // the same as no text at all.
    static QString Copy(QStringView text) { return text.isEmpty() ? QString() : text.toString(); }

private:
    size_t after(size_t k) const;        // the next item of the node that holds item k
    size_t firstAttribute(int node) const; // where an object's key/value pairs start

    QString source_;                // the parsed text, which atoms and most strings view
    std::vector<QString> rewritten_; // texts that differ from their place in the file
};

namespace PetalText {
// s as a petal string literal: quoted, with backslashes, double quotes and line breaks
// escaped, so that any name reads back unchanged.
QString Quoted(const QString& s);
} // namespace PetalText
