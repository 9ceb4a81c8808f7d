// The JSON reader of the StarUML import: strict JSON, strings decoded only when asked for.
#include "exchange/common/JsonTree.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

struct Valid {
    const char* json;
    const char* key; // a member of the root object to read as text
    QString text;
};

void PrintTo(const Valid& v, std::ostream* os)
{
    *os << v.json;
}

class JsonValid : public ::testing::TestWithParam<Valid> {};

TEST_P(JsonValid, ReadsTheMemberText)
{
    // The JSON is taken as raw bytes, so the non-ASCII case below reaches the parser as UTF-8
    // bytes rather than as text that Qt has already decoded.
    const QByteArray json(GetParam().json);
    TJsonTree tree;
    QString error;
    ASSERT_TRUE(tree.Parse(json, &error)) << error.toStdString();
    EXPECT_EQ(tree.MemberText(tree.Root(), GetParam().key), GetParam().text);
    // This cross-check with Qt's own parser keeps the table limited to texts that are strict JSON
    // by a second opinion, so a case cannot pass only because TJsonTree is lenient.
    EXPECT_FALSE(QJsonDocument::fromJson(json).isNull()) << "Qt's parser agrees the text is JSON";
}

INSTANTIATE_TEST_SUITE_P(
    Json, JsonValid,
    ::testing::Values(Valid{R"({"name":"Client"})", "name", QStringLiteral("Client")},
                      Valid{" \r\n\t{ \"a\" : [1, -2.5e+3, 0, true, false, null, {}, []], \"name\" : \"x\" } ", "name", QStringLiteral("x")},
                      Valid{R"({"name":"q\"b\\s\/n\nt\tu\u0041\u00e9\u0416\ud83d\ude00"})", "name",
                            QStringLiteral("q\"b\\s/n\nt\tuA") + QString::fromUtf16(u"éЖ\U0001F600")},
                      Valid{"{\"name\":\"\xD0\x9A\xD0\xBB\xD0\xB0\xD1\x81\xD1\x81\"}", "name", QString::fromUtf16(u"Класс")},
                      Valid{R"({"na\u006de":"escaped key","name":"second"})", "name", QStringLiteral("escaped key")},
                      Valid{R"({"other":"x"})", "name", QString()},
                      Valid{R"({"name":5})", "name", QString()}));

class JsonInvalid : public ::testing::TestWithParam<const char*> {};

// Each refusal must name a byte offset in its message and leave Root() at -1, so no half-built
// tree is visible after a failed Parse.
TEST_P(JsonInvalid, IsRefusedWithTheOffset)
{
    TJsonTree tree;
    QString error;
    EXPECT_FALSE(tree.Parse(QByteArray(GetParam()), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("at byte"))) << error.toStdString();
    EXPECT_EQ(tree.Root(), -1);
}

// These cover trailing commas, single quotes, a leading zero, a bare decimal point, exponent or
// minus without digits, a truncated literal, bad escapes, a raw tab inside a string, an
// unterminated string, two top-level values, missing commas and mismatched brackets.
INSTANTIATE_TEST_SUITE_P(Json, JsonInvalid,
                         ::testing::Values("", "{", "{\"a\":1,}", "[1,]", "{\"a\" 1}", "{'a':1}", "[01]", "[1.]", "[1e]", "[-]",
                                           "[tru]", "[\"a\\x\"]", "[\"a\\u12g4\"]", "[\"tab\there\"]", "[\"open]", "{} {}",
                                           "[1 2]", "{\"a\":1]", "[}", "nul"));

TEST(JsonTree, NestingDeeperThanTheLimitIsRefusedWithoutRecursion)
{
    TJsonTree tree;
    QString error;
    const int depth = TJsonTree::kMaxDepth;
    // Exactly kMaxDepth nested arrays still parse and one more level is refused, which pins the
    // limit as inclusive. The last case is 200000 unclosed brackets, which must fail and return
    // rather than exhaust the stack.
    EXPECT_TRUE(tree.Parse(QByteArray(depth, '[') + QByteArray(depth, ']'), &error)) << error.toStdString();
    EXPECT_FALSE(tree.Parse(QByteArray(depth + 1, '[') + QByteArray(depth + 1, ']'), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("deep")));
    EXPECT_FALSE(tree.Parse(QByteArray(200000, '['), &error));
}

TEST(JsonTree, ChildrenAreLinkedInDocumentOrder)
{
    const QByteArray json(R"({"z":[{"_type":"A"},{"_type":"B"},3],"a":{}})");
    TJsonTree tree;
    ASSERT_TRUE(tree.Parse(json));
    QStringList keys;
    // First/Next give children in document order, so the keys come out as "z" then "a" rather than
    // sorted.
    for (int c = tree.First(tree.Root()); c >= 0; c = tree.Next(c))
        keys << tree.Key(c);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("z"), QStringLiteral("a")}));
    const int z = tree.Member(tree.Root(), "z");
    QStringList types;
    for (int c = tree.First(z); c >= 0; c = tree.Next(c))
        types << tree.MemberText(c, "_type");
    EXPECT_EQ(types, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}));
    EXPECT_TRUE(tree.TextEndsWith(tree.Member(tree.First(z), "_type"), "A"));
    EXPECT_EQ(tree.Member(z, "x"), -1) << "an array has no members";
}

} // namespace
