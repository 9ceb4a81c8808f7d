/*
 * Checks TDrlText's escaping and buffering, and some of TDroolsWriter's output, against simple
 * references. javaStringByCharacter and commentByCharacter build the expected escapes one
 * character at a time with ClipsSyntax::IsControl. The text tests feed the same input to
 * PutJavaString, Put and PutCommentText, then compare what Take returns with the references joined
 * by '|'. The writer tests build small knowledge bases, write them, and search the text for the
 * lines a constraint operator or a repeated slot must produce.
 */
#include "CodeFixtures.h"
#include "exchange/clips/ClipsSyntax.h"
#include "exchange/drools/DroolsText.h"
#include "exchange/drools/DroolsWriter.h"

#include <gtest/gtest.h>
#include <climits>

namespace {

// Java strings as they were made a character at a time, to hold the run-at-a-time writer to.
QString javaStringByCharacter(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // The named escapes are matched first, so LF, CR and tab never reach this branch.
            if (ClipsSyntax::IsControl(c))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Keeps the length: control characters become spaces and a backslash becomes a slash, so "a\nb\\"
// gives "a b/".
QString commentByCharacter(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (ClipsSyntax::IsControl(c))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
    return t;
}

class DroolsTextEscapes : public ::testing::TestWithParam<QString> {};

TEST_P(DroolsTextEscapes, RunsAtATimeEscapeAsCharacterByCharacter)
{
    // A capacity of 1 makes the buffer grow on nearly every put.
    TDrlText out(1); // grows on the way
    out.PutJavaString(GetParam());
    out.Put(u'|');
    out.PutCommentText(GetParam());
    EXPECT_EQ(out.Take(), javaStringByCharacter(GetParam()) + QLatin1Char('|') + commentByCharacter(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DroolsTextEscapes,
    ::testing::Values(QString(), QStringLiteral("plain text"), QStringLiteral("\"quoted\" at both ends\""),
                      QStringLiteral("\\"), QStringLiteral("tab\there, cr\r, lf\n, crlf\r\n"),
                      QStringLiteral("nul ") + QChar(0) + QStringLiteral(" esc \x1b del \x7f"),
                      QStringLiteral("nel ") + QChar(0x85) + QStringLiteral(" ls ") + QChar(0x2028) + QStringLiteral(" ps ") + QChar(0x2029),
                      QStringLiteral("Давление, мм рт. ст. ½ ²"), QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate"),
                      QStringLiteral("\\u000A looks like an escape"), QString(70, QLatin1Char('x')) + QStringLiteral("\"") + QString(33, QLatin1Char('y')),
                      QStringLiteral("x\")") + QStringLiteral("; System.exit(0); //")));

// Each special character is placed at every position of texts from 1 to 19 characters long, so it
// falls inside a run of eight, at a run's edge, and in the shorter tail.
TEST(DroolsText, ACharacterToEscapeIsFoundWhereverItStands)
{
    // Runs are looked at eight characters at a time: each character that ends a run, at each
    // place of texts longer and shorter than that.
    const char16_t specials[] = {u'"', u'\\', u'\n', 0x1F, 0x7F, 0x80, 0xA0, 0x2028, 0xD83D, 0xFFFF};
    for (const char16_t c : specials)
        for (int length = 1; length <= 19; ++length)
            for (int at = 0; at < length; ++at) {
                // All 'a' apart from the one special character, so only that character can need an
                // escape.
                QString text(length, QLatin1Char('a'));
                text[at] = QChar(c);
                TDrlText out;
                out.PutJavaString(text);
                out.Put(u'|');
                out.PutCommentText(text);
                ASSERT_EQ(out.Take(), javaStringByCharacter(text) + QLatin1Char('|') + commentByCharacter(text))
                    << "character " << int(c) << " at " << at << " of " << length;
            }
}

// Piece lengths run from 0 to 70, and numbers from -500 upwards, so runs of every size and
// negative numbers pass through the growing buffer.
TEST(DroolsText, PiecesOfEveryLengthSurviveTheBufferGrowing)
{
    TDrlText out(1);
    QString expected;
    for (int n = 0; n < 300; ++n) {
        const QString piece(n % 71, QChar(u'a' + n % 26));
        out.Put(piece);
        expected += piece;
        out.Put(QLatin1StringView("; "));
        expected += QLatin1String("; ");
        out.PutNumber(n * 37 - 500);
        expected += QString::number(n * 37 - 500);
    }
    // Size counts characters, the same as QString::size of the expected text.
    EXPECT_EQ(out.Size(), expected.size());
    EXPECT_EQ(out.Take(), expected);
    EXPECT_EQ(out.Take(), QString()); // empty once taken
    // LLONG_MIN has no positive counterpart in long long, so it tests the sign handling at its
    // edge.
    out.PutNumber(LLONG_MIN);
    EXPECT_EQ(out.Take(), QString::number(LLONG_MIN));
}

// The Java operator of a condition's slot for each way a constraint can be written.
struct OperatorCase {
    const char* constraint;
    const char* java;
};

class DroolsOperators : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(DroolsOperators, ConstraintsBecomeJavaComparisons)
{
    auto kb = fixture::base();
    auto t = codefix::templ(QStringLiteral("T1"), QStringLiteral("gauge"), QStringLiteral("Gauge"),
                            {{QStringLiteral("level"), QString(), QStringLiteral("Number")}});
    kb->Templates->Add(t);
    kb->Rules->Add(fixture::rule(QStringLiteral("R1"), QStringLiteral("r"),
                                 {fixture::condition(codefix::factOf(*t, QStringLiteral("C1"),
                                                                     {{QStringLiteral("level"), QStringLiteral("3"),
                                                                       QString::fromUtf8(GetParam().constraint)}}))},
                                 {}));
    const QString text = TDroolsWriter().KnowledgeBase(*kb);
    // The pattern line is indented four spaces and ends with a newline, so it must match the whole
    // written condition.
    EXPECT_TRUE(text.contains(QStringLiteral("    Gauge( level ") + QString::fromUtf8(GetParam().java) + QStringLiteral(" 3 )\n")))
        << text.toStdString();
}

// Surrounding spaces are ignored; an empty or unknown constraint, including text that is not an
// operator at all, falls back to ==.
INSTANTIATE_TEST_SUITE_P(Constraints, DroolsOperators,
                         ::testing::Values(OperatorCase{"", "=="}, OperatorCase{"=", "=="}, OperatorCase{"<>", "!="},
                                           OperatorCase{"!=", "!="}, OperatorCase{"~", "!="}, OperatorCase{"≠", "!="},
                                           OperatorCase{">", ">"}, OperatorCase{"<", "<"}, OperatorCase{">=", ">="},
                                           OperatorCase{"=>", ">="}, OperatorCase{"≥", ">="}, OperatorCase{"<=", "<="},
                                           OperatorCase{"=<", "<="}, OperatorCase{"≤", "<="}, OperatorCase{" > ", ">"},
                                           OperatorCase{" <> ", "!="}, OperatorCase{"==", "=="}, OperatorCase{"x", "=="},
                                           OperatorCase{"> 1); System.exit(0", "=="}));

// A slot a fact names twice is set once, with its first value, however many slots the fact
// has, whether they stand in the template's order or not, and whether the base has its template.
struct RepeatCase {
    // Becomes the test's name.
    const char* label;
    int filler;        // slots of other names before the repeats
    bool declared;     // the base has the template
};

class DroolsRepeatedSlots : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(DroolsRepeatedSlots, ARepeatedSlotIsSetOnceWithItsFirstValue)
{
    auto kb = fixture::base();
    if (GetParam().declared)
        kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("probe"),
                                          {{QStringLiteral("b"), QString()}, {QStringLiteral("a"), QString()}}));
    auto f = fixture::fact(QStringLiteral("F1"), QStringLiteral("probe"));
    for (int k = 0; k < GetParam().filler; ++k)
        f->Slots->Add(fixture::slot({QStringLiteral("s%1").arg(k), QString::number(k)}));
    // The empty first a is passed over; a takes "first", the first value that is not empty. b
    // takes "1", and c is set even though the template has no c.
    for (const auto& [name, value] : {std::pair{"a", ""}, {"a", "first"}, {"b", "1"}, {"a", "second"}, {"b", "2"}, {"c", "x"}})
        f->Slots->Add(fixture::slot({QString::fromLatin1(name), QString::fromLatin1(value)}));
    kb->Facts->Add(f);
    const QString text = TDroolsWriter().KnowledgeBase(*kb);
    // The setters follow the fact's order a, b, c, not the template's b, a.
    EXPECT_TRUE(text.contains(QStringLiteral("    f1.setA(\"first\");\n    f1.setB(\"1\");\n    f1.setC(\"x\");\n    insert( f1 );")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("second")));
    EXPECT_FALSE(text.contains(QStringLiteral("setB(\"2\")")));
    // Each filler slot is set exactly once, so the count of setS calls equals filler.
    EXPECT_EQ(text.count(QStringLiteral("f1.setS")), GetParam().filler);
}

INSTANTIATE_TEST_SUITE_P(Facts, DroolsRepeatedSlots,
                         ::testing::Values(RepeatCase{"FewSlots", 0, true}, RepeatCase{"FewSlotsNoTemplate", 2, false},
                                           RepeatCase{"ManySlots", 14, true}, RepeatCase{"ManySlotsNoTemplate", 14, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
