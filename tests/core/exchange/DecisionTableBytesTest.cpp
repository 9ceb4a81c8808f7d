// The decision tables' bytes against the plain way of making them: every row and header
// built as text with DecisionTableText::Field's quoting, every fact's template looked up
// by itself, the lines turned into bytes by ExportFiles::Lines.
#include "ExportFixtures.h"
#include "exchange/common/ExportFiles.h"
#include "exchange/dtables/DecisionTables.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using Files = std::vector<std::pair<QString, QByteArray>>;

// Quotes a field only when it holds a semicolon, a double quote, CR or LF. Each quote inside is
// doubled and the whole is wrapped in quotes: say "hi" becomes "say ""hi""". Any other text comes
// back unchanged, including empty text, tabs and lone surrogates.
QString plainField(const QString& s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString out = s;
    // Quotes are doubled before wrapping, so the wrapping quotes stay single: a lone " becomes
    // four quote characters.
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Tables in order of first appearance; the first row first, the later ones newest first.
struct PlainTables {
    // One entry for each distinct header, in the order it was first added; rows[n] holds the rows
    // of headers[n], so both lists always have the same length.
    QStringList headers;
    QList<QStringList> rows;
    void Add(const QString& header, const QString& row)
    {
        // Headers match only when their QStrings are exactly equal, so headers that would give the
        // same bytes but differ in characters still make two tables.
        qsizetype n = headers.indexOf(header);
        if (n < 0) {
            headers << header;
            rows.append(QStringList());
            n = headers.size() - 1;
        }
        rows[n].append(row);
    }
    // Writes one file per table, named X-kind-n.csv after the table's index. The lines are the
    // header, the first row, then the remaining rows from last to second: rows r1, r2, r3 give
    // header, r1, r3, r2.
    void Files(const QString& kind, ::Files& out) const
    {
        for (qsizetype n = 0; n < headers.size(); ++n) {
            QStringList lines{headers[n], rows[n].first()};
            for (qsizetype i = rows[n].size() - 1; i > 0; --i)
                lines << rows[n][i];
            out.emplace_back(QStringLiteral("X-%1-%2.csv").arg(kind).arg(n), ExportFiles::Lines(lines));
        }
    }
};

// Facts come first, then rules, each grouped into tables by header text. A fact's header columns
// are named after the stem of its template's name, with slots in the fact's own order. A rule's
// header starts with RuleName; condition slots take the stem of the fact's name as prefix and
// action slots take '#' plus the fact's name.
Files plainFiles(const TKnowledgeBase& kb, bool valuesOnly)
{
    using DecisionTableText::NameStem;
    PlainTables facts, rules;
    for (const auto& f : *kb.Facts) {
        // A negative index means no template was found for the fact, and then it adds no row at
        // all.
        const int t = kb.IndexOfTemplateV3(f.get());
        if (t < 0)
            continue;
        const QString e = NameStem((*kb.Templates)[t]->Name);
        QString header = plainField(e + QStringLiteral("::Name"));
        QString row = plainField(f->Name);
        for (const auto& s : *f->Slots) {
            header += QLatin1Char(';') + plainField(e + QStringLiteral("::") + s->Name);
            row += QLatin1Char(';') + plainField(s->Value);
        }
        facts.Add(header, row);
    }
    for (const auto& r : *kb.Rules) {
        QString header = QStringLiteral("RuleName");
        QString row = plainField(r->Name);
        auto part = [&](const TFact* f, const QString& prefix) {
            for (const auto& s : *f->Slots) {
                // valuesOnly drops only rule slots, never fact slots; a value that is blank after
                // trimming, such as " ", counts as empty.
                if (valuesOnly && s->Value.trimmed().isEmpty())
                    continue;
                header += QLatin1Char(';') + plainField(prefix + QStringLiteral("::") + s->Name);
                row += QLatin1Char(';') + plainField(s->Value);
            }
        };
        // Conditions and actions with no fact add no columns.
        for (const auto& c : *r->Conditions)
            if (c->Fact)
                part(c->Fact.get(), NameStem(c->Fact->Name));
        for (const auto& a : *r->Actions)
            if (a->Fact)
                part(a->Fact.get(), QLatin1Char('#') + a->Fact->Name);
        rules.Add(header, row);
    }
    Files out;
    facts.Files(QStringLiteral("facts"), out);
    rules.Files(QStringLiteral("rules"), out);
    return out;
}

// Compares both ways, with and without valuesOnly. The size check is an ASSERT, so the loop never
// indexes past the end of either list.
void expectPlainBytes(const TKnowledgeBase& kb)
{
    for (const bool valuesOnly : {false, true}) {
        const Files made = DecisionTableFiles(kb, QStringLiteral("X.csv"), valuesOnly);
        const Files plain = plainFiles(kb, valuesOnly);
        ASSERT_EQ(made.size(), plain.size()) << "values only: " << valuesOnly;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].first, plain[i].first);
            EXPECT_EQ(made[i].second, plain[i].second) << made[i].first.toStdString() << ", values only: " << valuesOnly;
        }
    }
}

// what becomes the test's name, so it must be a valid test name: letters, digits and underscores.
struct Awkward {
    const char* what;
    QString text;
};

class DecisionTableBytes : public testing::TestWithParam<Awkward> {};

// The text as a fact's and a rule's name, a slot's name, the values and a template's name.
TEST_P(DecisionTableBytes, AsThePlainWay)
{
    // Checks the quoting on its own before the whole files are compared.
    const QString v = GetParam().text;
    EXPECT_EQ(DecisionTableText::Field(v), plainField(v));
    auto kb = fixture::base();
    // The template's display name carries the text, so the text reaches the fact headers through
    // NameStem.
    kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("car"),
                                      {{QStringLiteral("colour"), QString()}, {QStringLiteral("odd"), QString()}},
                                      QStringLiteral("Car-1 ") + v));
    // Every fact made here names template car and has the text as the value of its second slot;
    // that slot is then renamed to slotName, which for most facts differs from the template's odd.
    auto fact = [&](const QString& name, const QString& value, const QString& slotName) {
        auto f = fixture::fact(name, QStringLiteral("car"),
                               {{QStringLiteral("colour"), value}, {QStringLiteral("odd"), v}}, name);
        f->Slot(1)->Name = slotName;
        return f;
    };
    kb->Facts->Add(fact(v, v, v));
    kb->Facts->Add(fact(QStringLiteral("F2"), QStringLiteral("x") + v, v));
    kb->Facts->Add(fact(QStringLiteral("F3"), v + QStringLiteral("y"), QStringLiteral("odd")));
    // A value of one space is kept in fact rows but is the kind valuesOnly drops from rules.
    kb->Facts->Add(fact(v + QStringLiteral("F4"), QStringLiteral(" "), v));
    // The action fact's empty value leaves its column out when valuesOnly is set, so the two rules
    // may fall into different tables.
    kb->Rules->Add(fixture::rule(QStringLiteral("R1"), v, {fixture::condition(fact(v + QStringLiteral("-2"), v, v))},
                                 {fixture::action(fact(v, QString(), QStringLiteral("odd")))}));
    kb->Rules->Add(fixture::rule(QStringLiteral("R2"), QStringLiteral("r2"), {fixture::condition(fact(QStringLiteral("C-3"), v, v))},
                                 {fixture::action(fact(v, QStringLiteral("z"), QStringLiteral("odd")))}));
    expectPlainBytes(*kb);
}

// Each case's what names the generated test.
INSTANTIATE_TEST_SUITE_P(
    Awkward, DecisionTableBytes,
    testing::Values(Awkward{"empty", QString()}, Awkward{"plain", QStringLiteral("plain")},
                    Awkward{"semicolon", QStringLiteral("a;b")}, Awkward{"quotes", QStringLiteral("say \"hi\"")},
                    Awkward{"lone_quote", QStringLiteral("\"")}, Awkward{"cr", QStringLiteral("a\rb")},
                    Awkward{"lf", QStringLiteral("a\nb")}, Awkward{"crlf", QStringLiteral("a\r\nb")},
                    Awkward{"blank_lines", QStringLiteral(" \r\n\t")},
                    Awkward{"lone_high", QString(QChar(0xD800))},
                    Awkward{"high_at_end", QStringLiteral("x") + QChar(0xD83D)},
                    Awkward{"lone_low", QString(QChar(0xDC00)) + QStringLiteral("x")},
                    Awkward{"pair", QString::fromUtf8("\xF0\x9F\x98\x80")},
                    Awkward{"pair_quoted", QString::fromUtf8("\"\xF0\x9F\x98\x80;\"")},
                    Awkward{"high_before_quote", QString(QChar(0xD83D)) + QStringLiteral("\"") + QChar(0xDE00)},
                    Awkward{"low_high_swapped", QString(QChar(0xDE00)) + QChar(0xD83D)},
                    Awkward{"non_ascii", QString::fromUtf8("Ωмш€ß")},
                    Awkward{"long_ascii", QStringLiteral("0123456789abcdefghijklmnopq")},
                    Awkward{"ascii_then_pair", QString::fromUtf8("abcdefgh\xF0\x9F\x98\x80ijkl")},
                    Awkward{"ascii_then_lone_high", QStringLiteral("abcdefg") + QChar(0xD800)},
                    Awkward{"ascii_edges", QString(QChar(0x7F)) + QChar(0x80) + QStringLiteral("abc") + QChar(0xFF)
                                               + QStringLiteral("wxyz") + QChar(0x100) + QStringLiteral("tail")},
                    Awkward{"everything", QString::fromUtf8("тест;\"\r\n") + QChar(0xD800) + QStringLiteral("\n\"")}),
    [](const testing::TestParamInfo<Awkward>& info) { return std::string(info.param.what); });

TEST(DecisionTableBytesBases, HostileAndSampleBasesAsThePlainWay)
{
    // The hostile base first, then each sample file, traced by its path so a failure names the
    // file.
    expectPlainBytes(*exportfix::HostileBase());
    for (const QString& path : exportfix::SampleFiles()) {
        SCOPED_TRACE(path.toStdString());
        expectPlainBytes(*exportfix::ReadSample(path));
    }
}

// Facts of several templates in turn, facts whose slots match no template, slots named
// twice, and facts whose slots have the service names of the fact before but other names.
TEST(DecisionTableBytesBases, TemplatesFoundForFactsInAnyOrder)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("car"),
                                      {{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QString()}}, QStringLiteral("Car")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T2"), QStringLiteral("boat"),
                                      {{QStringLiteral("b"), QString()}, {QStringLiteral("c"), QString()}}, QStringLiteral("Boat")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T3"), QStringLiteral("twice"),
                                      {{QStringLiteral("d"), QString()}, {QStringLiteral("d"), QString()}}, QStringLiteral("Twice")));
    int n = 0;
    // n numbers the facts in order, giving F1, F2 and so on; a non-empty renamed replaces the
    // first slot's name.
    auto add = [&](std::initializer_list<fixture::SlotSpec> slots, const QString& renamed = QString()) {
        const int k = ++n;
        auto f = fixture::fact(QStringLiteral("F%1").arg(k), QStringLiteral("f"), slots, QStringLiteral("f%1").arg(k));
        if (!renamed.isEmpty())
            f->Slot(0)->Name = renamed;
        kb->Facts->Add(f);
    };
    // Slot sets alternate between orders and templates: a,b then b,a then b,c then a,b again.
    add({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
    add({{QStringLiteral("b"), QStringLiteral("3")}, {QStringLiteral("a"), QStringLiteral("4")}});
    add({{QStringLiteral("b"), QStringLiteral("5")}, {QStringLiteral("c"), QStringLiteral("6")}});
    add({{QStringLiteral("a"), QStringLiteral("7")}, {QStringLiteral("b"), QStringLiteral("8")}});
    // The first slot renamed to other, so this fact's slots no longer match the ones before it.
    add({{QStringLiteral("a"), QStringLiteral("9")}, {QStringLiteral("b"), QStringLiteral("10")}}, QStringLiteral("other"));
    add({{QStringLiteral("a"), QStringLiteral("11")}, {QStringLiteral("b"), QStringLiteral("12")}});
    // Slot x is in no template.
    add({{QStringLiteral("x"), QStringLiteral("13")}, {QStringLiteral("b"), QStringLiteral("14")}});
    add({{QStringLiteral("x"), QStringLiteral("15")}, {QStringLiteral("b"), QStringLiteral("16")}});
    // Two slots of one name, as template twice declares them.
    add({{QStringLiteral("d"), QStringLiteral("17")}, {QStringLiteral("d"), QStringLiteral("18")}});
    add({{QStringLiteral("d"), QStringLiteral("19")}, {QStringLiteral("d"), QStringLiteral("20")}});
    // A single slot, fewer than any template has.
    add({{QStringLiteral("a"), QStringLiteral("21")}});
    add({{QStringLiteral("b"), QStringLiteral("22")}, {QStringLiteral("c"), QStringLiteral("23")}});
    expectPlainBytes(*kb);
}

// Headers that differ only where one has a lone surrogate and the other the "?" it is written
// as are two tables, as they have always been.
TEST(DecisionTableBytesBases, HeadersAlikeOnlyInTheirBytesStayApart)
{
    // Two rules whose condition slot names differ only in a lone high surrogate against a literal
    // "?".
    auto kb = fixture::base();
    for (const QString& slotName : {QStringLiteral("a") + QChar(0xD800), QStringLiteral("a?")})
        kb->Rules->Add(fixture::rule(QStringLiteral("R"), QStringLiteral("r"),
                                     {fixture::condition(fixture::fact(QStringLiteral("C"), QStringLiteral("c"),
                                                                       {{slotName, QStringLiteral("v")}}))}));
    // Two files, one for each header, even though the two headers may be written as the same
    // bytes.
    EXPECT_EQ(DecisionTableFiles(*kb, QStringLiteral("X.csv"), false).size(), 2u);
    expectPlainBytes(*kb);
}

} // namespace
