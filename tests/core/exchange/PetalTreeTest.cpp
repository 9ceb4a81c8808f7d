// The petal tree of Rose model files: what a text parses to, item by item, or the message it
// is refused with; the object helpers the reader asks; and the texts that are views of the
// parsed text, which must stay valid whatever the caller does with its own string.
#include "exchange/mdl/PetalTree.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A UTF-16 literal with the NULs inside it kept.
template <size_t N>
QString text16(const char16_t (&s)[N])
{
    return QString(reinterpret_cast<const QChar*>(s), static_cast<qsizetype>(N - 1));
}

// The items of a node as one line: atoms as they are, strings quoted, text blocks after a
// "|", nodes in parentheses.
QString dump(const TPetalTree& tree, int node)
{
    QStringList out;
    for (const TPetalItem& item : tree.ItemsOf(node)) {
        switch (item.kind) {
        case TPetalItem::Atom:
            out << item.text.toString();
            break;
        case TPetalItem::String:
            out << PetalText::Quoted(item.text.toString());
            break;
        case TPetalItem::Text:
            out << QLatin1Char('|') + PetalText::Quoted(item.text.toString());
            break;
        case TPetalItem::Node:
            out << QLatin1Char('(') + dump(tree, item.node) + QLatin1Char(')');
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

QString parsed(const QString& text)
{
    TPetalTree tree;
    return tree.Parse(text) ? dump(tree, 0) : QStringLiteral("ERROR ") + tree.Error;
}

TEST(PetalTree, TextsParseToTheirItemsOrAreRefusedWithTheLine)
{
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"atoms and nodes", QStringLiteral("(object Class \"A\" @12\n    quid \"Q1\"\n    list (list x (object Y) z))"),
         QString::fromUtf16(u"(object Class \"A\" @12 quid \"Q1\" list (list x (object Y) z))")},
        {"escapes", QStringLiteral("(a \"q\\\"uote\" \"back\\\\slash\" \"nl\\nx\" \"cr\\rx\" \"tab\\tx\" \"other\\qx\" \"\\\\\\\"\")"),
         QString::fromUtf16(u"(a \"q\\\"uote\" \"back\\\\slash\" \"nl\\nx\" \"cr\\rx\" \"tab\tx\" \"other\\\\qx\" \"\\\\\\\"\")")},
        {"escape at the start and end", QStringLiteral("(\"\\\"\" \"\\\\\" \"x\\\"\")"),
         QString::fromUtf16(u"(\"\\\"\" \"\\\\\" \"x\\\"\")")},
        {"empty string", QStringLiteral("(object Class \"\" quid \"\")"),
         QString::fromUtf16(u"(object Class \"\" quid \"\")")},
        {"string over lines", QStringLiteral("(a \"one\ntwo\r\nthree\" b)"),
         QString::fromUtf16(u"(a \"one\\ntwo\\r\\nthree\" b)")},
        {"text block of one line", QStringLiteral("(a b\n|single line\n)"),
         QString::fromUtf16(u"(a b |\"single line\")")},
        {"text block of lines", QStringLiteral("(a doc\n|first\n|second\r\n   |indented third\n\t|\n)"),
         QString::fromUtf16(u"(a doc |\"first\\nsecond\\nindented third\\n\")")},
        {"text block at the end", QStringLiteral("x\n|last line without end"),
         QString::fromUtf16(u"x |\"last line without end\"")},
        {"empty text block", QStringLiteral("(a\n|\n)"),
         QString::fromUtf16(u"(a |\"\")")},
        {"bar inside a line", QStringLiteral("(a b|c |d)"),
         QString::fromUtf16(u"(a b|c |d)")},
        {"bar after a node on its line", QStringLiteral("(a)|x\n"),
         QString::fromUtf16(u"(a) |x")},
        {"unterminated string", QStringLiteral("(object Class \"A)\n"),
         QString::fromUtf16(u"ERROR line 1: a quoted text is not closed")},
        {"unterminated string over lines", QStringLiteral("(a\n\"b\nc\nd"),
         QString::fromUtf16(u"ERROR line 2: a quoted text is not closed")},
        {"backslash before the end", QStringLiteral("(a \"b\\"),
         QString::fromUtf16(u"ERROR line 1: a quoted text is not closed")},
        {"escaped quote before the end", QStringLiteral("(a \"b\\\""),
         QString::fromUtf16(u"ERROR line 1: a quoted text is not closed")},
        {"closing without opening", QStringLiteral("\n\n)"),
         QString::fromUtf16(u"ERROR line 3: a closing parenthesis without an opening one")},
        {"closing after balance", QStringLiteral("(a)\n(b))"),
         QString::fromUtf16(u"ERROR line 2: a closing parenthesis without an opening one")},
        {"ends inside nodes", QStringLiteral("(object Design\n(list\n"),
         QString::fromUtf16(u"ERROR line 2: the file ends inside a node opened here")},
        {"ends inside a node after lines", QStringLiteral("(a\n(b)\n(c\n\n"),
         QString::fromUtf16(u"ERROR line 3: the file ends inside a node opened here")},
        {"empty", QStringLiteral(""),
         QString::fromUtf16(u"")},
        {"only space", QStringLiteral(" \t\r\n\f\v "),
         QString::fromUtf16(u"")},
        {"atoms glued to parentheses", QStringLiteral("(a(b)c\"d\"e)"),
         QString::fromUtf16(u"(a (b) c \"d\" e)")},
        {"nul and other characters", text16(u"(a\u0000b \"c\u0000\" \u0416\u0436 \U0001F600 \"\xFFFD\")"),
         text16(u"(a\u0000b \"c\u0000\" \u0416\u0436 \U0001F600 \"\uFFFD\")")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.name;
}

// Nesting and token sizes far beyond a real model: nodes are kept without recursion and a
// token's text is never cut.
TEST(PetalTree, DeepNestingAndHugeTokens)
{
    const int depth = 200000;
    const QString open(depth, QLatin1Char('('));
    const QString close(depth, QLatin1Char(')'));
    const qsizetype huge = qsizetype(1) << 21;
    const QString word(huge, QLatin1Char('w'));
    QString escaped, unescaped;
    for (int i = 0; i < 100000; ++i) {
        escaped += QStringLiteral("ab\\\"\\n");
        unescaped += QStringLiteral("ab\"\n");
    }
    QString block, joined;
    for (int i = 0; i < 50000; ++i) {
        block += QStringLiteral("|line %1\r\n").arg(i);
        joined += (i ? QStringLiteral("\n") : QString()) + QStringLiteral("line %1").arg(i);
    }
    const struct {
        const char* name;
        QString text;
        QString error; // empty: parses
        size_t nodes;
        QString firstText; // of the innermost or only token
    } cases[] = {
        {"balanced", open + QStringLiteral("x") + close, {}, size_t(depth) + 1, QStringLiteral("x")},
        {"never closed", open + QStringLiteral("\nx"), QStringLiteral("line 1: the file ends inside a node opened here"), 0, {}},
        {"closed once too often", open + close + QStringLiteral("\n)"),
         QStringLiteral("line 2: a closing parenthesis without an opening one"), 0, {}},
        {"huge atom", QStringLiteral("(") + word + QStringLiteral(")"), {}, 2, word},
        {"huge string", QStringLiteral("(\"") + word + QStringLiteral("\")"), {}, 2, word},
        {"huge string of escapes", QStringLiteral("(\"") + escaped + QStringLiteral("\")"), {}, 2, unescaped},
        {"huge unterminated string", QStringLiteral("(\n\"") + word, QStringLiteral("line 2: a quoted text is not closed"), 0, {}},
        {"huge text block", QStringLiteral("(\n") + block + QStringLiteral(")"), {}, 2, joined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPetalTree tree;
        const bool ok = tree.Parse(c.text);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(tree.Error, c.error);
            continue;
        }
        ASSERT_TRUE(ok) << tree.Error.toStdString();
        ASSERT_EQ(tree.Nodes.size(), c.nodes);
        const int innermost = static_cast<int>(c.nodes) - 1;
        EXPECT_EQ(tree.Nodes[size_t(innermost)].Line, 1);
        int count = 0;
        for (const TPetalItem& item : tree.ItemsOf(innermost)) {
            ++count;
            EXPECT_TRUE(item.text == c.firstText);
        }
        EXPECT_EQ(count, 1);
        // Every node but the innermost holds just the next one.
        for (int n = 0; n < innermost; ++n) {
            int items = 0;
            for (const TPetalItem& item : tree.ItemsOf(n)) {
                ++items;
                EXPECT_EQ(item.node, n + 1);
            }
            ASSERT_EQ(items, 1) << "node " << n;
        }
    }
}

// Objects, their names and their key/value pairs: pairs are counted from after the type, the
// names and an @reference, whatever kind each item is, and a key without a value is none.
TEST(PetalTree, ObjectHelpersReadTypesNamesAndAttributes)
{
    const struct {
        const char* text;
        int node;
        const char* key;
        const char* expected;
    } cases[] = {
        {"(object Class \"A\" \"B\" @7 quid \"Q\" type (x) initv\n|v\n key)", 1, "quid", "text Q | object 1 type 'Class' name 'A' name null 0 text 'Q' list []"},
        {"(object Class \"A\" \"B\" @7 quid \"Q\" type (x) initv\n|v\n key)", 1, "type", "node 0 | object 1 type 'Class' name 'A' name null 0 text '' list []"},
        {"(object Class \"A\" \"B\" @7 quid \"Q\" type (x) initv\n|v\n key)", 1, "initv", "text v | object 1 type 'Class' name 'A' name null 0 text 'v' list []"},
        {"(object Class \"A\" \"B\" @7 quid \"Q\" type (x) initv\n|v\n key)", 1, "key", "none | object 1 type 'Class' name 'A' name null 0 text '' list []"},
        {"(object Class \"A\" \"B\" @7 quid \"Q\" type (x) initv\n|v\n key)", 1, "Q", "none | object 1 type 'Class' name 'A' name null 0 text '' list []"},
        {"(object C \"n\" (k) quid \"Q2\")", 1, "quid", "none | object 1 type 'C' name 'n' name null 0 text '' list []"},
        {"(object C \"n\" (k v) quid \"Q2\" t u)", 1, "t", "none | object 1 type 'C' name 'n' name null 0 text '' list []"},
        {"(object C quid (list l (a) (b) c (d)) x y)", 1, "quid", "node 3 | object 1 type 'C' name '' name null 1 text '' list [3,4,5]"},
        {"(object C quid (list l (a) (b) c (d)) x y)", 1, "x", "text y | object 1 type 'C' name '' name null 1 text 'y' list []"},
        {"(object C @1 @2 x y)", 1, "@2", "text x | object 1 type 'C' name '' name null 1 text 'x' list []"},
        {"(object C @1 @2 x y)", 1, "x", "none | object 1 type 'C' name '' name null 1 text '' list []"},
        {"(object (C) quid \"Q\")", 1, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
        {"(object \"C\" quid \"Q\")", 1, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
        {"(Object C quid \"Q\")", 1, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
        {"(object)", 1, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
        {"(object C)", 1, "quid", "none | object 1 type 'C' name '' name null 1 text '' list []"},
        {"(x (object C \"\" quid \"\"))", 2, "quid", "text  | object 1 type 'C' name '' name null 1 text '' list []"},
        {"object C quid \"top\"", 0, "quid", "text top | object 1 type 'C' name '' name null 1 text 'top' list []"},
        {"(object C quid \"Q\")", 5, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
        {"(object C quid \"Q\")", -1, "quid", "none | object 0 type '' name '' name null 1 text '' list []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        TPetalTree tree;
        tree.Parse(QString::fromUtf8(c.text));
        const QLatin1String key(c.key);
        const TPetalItem* v = tree.Attribute(c.node, key);
        QString got = !v                              ? QStringLiteral("none")
                      : v->kind == TPetalItem::Node ? QStringLiteral("node %1").arg(tree.ListItems(v->node).size())
                                                    : QStringLiteral("text ") + v->text.toString();
        QStringList list;
        for (int n : tree.ListNodes(c.node, key))
            list << QString::number(n);
        const QString name = TPetalTree::Copy(tree.ObjectName(c.node));
        got += QStringLiteral(" | object %1 type '%2' name '%3' name null %4 text '%5' list [%6]")
                   .arg(tree.IsObject(c.node))
                   .arg(tree.ObjectType(c.node).toString(), name)
                   .arg(name.isNull())
                   .arg(tree.AttributeText(c.node, key).toString(), list.join(QLatin1Char(',')));
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }
}

// Texts are views of the parsed text, or of the tree's own copies where escapes or joined
// lines changed them: they must outlive whatever the caller does with its string, and a tree
// parsed again forgets the first text.
TEST(PetalTree, TextsStayValidWhenTheCallersStringChangesOrGoes)
{
    TPetalTree tree;
    {
        QString text = QStringLiteral("(object Class \"Na\\\"me\" quid \"Q1\"\n|doc\n|more\n)");
        ASSERT_TRUE(tree.Parse(text));
        text[1] = QLatin1Char('X');
        text.append(QString(1000, QLatin1Char('y')));
    }
    EXPECT_EQ(dump(tree, 0), QStringLiteral("(object Class \"Na\\\"me\" quid \"Q1\" |\"doc\\nmore\")"));
    EXPECT_TRUE(tree.ObjectName(1) == QStringLiteral("Na\"me"));
    EXPECT_TRUE(tree.AttributeText(1, QLatin1String("quid")) == QStringLiteral("Q1"));
    ASSERT_TRUE(tree.Parse(QStringLiteral("(a)")));
    EXPECT_EQ(tree.Nodes.size(), 2u);
    EXPECT_EQ(dump(tree, 0), QStringLiteral("(a)"));
    EXPECT_FALSE(tree.Parse(QStringLiteral("(")));
    EXPECT_TRUE(TPetalTree::Copy(QStringView()).isNull());
    EXPECT_TRUE(TPetalTree::Copy(QStringView(u"")).isNull());
    EXPECT_EQ(TPetalTree::Copy(QStringView(u"q")), QStringLiteral("q"));
}

} // namespace
