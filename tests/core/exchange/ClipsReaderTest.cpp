/*
 * Checks ClipsReader against ClipsWriter and against hand-written text. Bases with hostile names
 * or control characters go through the writer and come back from the reader with equal dumps and
 * identical rewritten text, once with template facts and once with ordered facts. Hand-written
 * CLIPS shows what the reader maps and what it counts as skipped. Windows-1251 and UTF-8 files
 * with a byte-order mark decode correctly. A missing file gives no base, while truncated or
 * randomly mangled text must still give one.
 */
#include "CodeFixtures.h"
#include "ModelDump.h"
#include "exchange/clips/ClipsReader.h"
#include "exchange/clips/ClipsWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using codefix::factOf;
using modeldump::dump;

// Same as the writer test's hostile base, with values the generator writes unchanged.
std::unique_ptr<TKnowledgeBase> oddNamesBase()
{
    // The base's short name contains text that would close a form and open a rule if it were
    // written unquoted.
    auto kb = fixture::base(QStringLiteral("x) (defrule evil"));
    kb->Name = QStringLiteral("Base \"odd\"\n; two lines");
    // Names cover a CLIPS keyword, a leading digit, quotes, parentheses, a variable prefix, an
    // empty name, Cyrillic with parentheses, a function name and connective characters. Each one
    // yields a template T<n> with String, Number and Symbol slots.
    const QStringList names = {QStringLiteral("and"), QStringLiteral("1st"), QStringLiteral("a b\"c"), QStringLiteral(")(deftemplate x"),
                               QStringLiteral("?v"),  QString(),            QStringLiteral("Давление (мм)"), QStringLiteral("max"),
                               QStringLiteral("x&y|z~w<q")};
    int n = 0;
    for (const QString& tn : names) {
        ++n;
        auto t = codefix::templ(QStringLiteral("T%1").arg(n), tn, tn + QStringLiteral(" ]["),
                                {{tn, QString(), QStringLiteral("String")},
                                 {QStringLiteral("n") + tn, QStringLiteral("5"), QStringLiteral("Number")},
                                 {QStringLiteral("s") + tn, QStringLiteral("p;q") + tn, QStringLiteral("Symbol")}});
        t->Slot(0)->Name = QStringLiteral("name ; of ") + tn;
        kb->Templates->Add(t);
        // The value mixes a quote, a parenthesis and a trailing backslash, all of which the writer
        // must escape inside strings.
        const QString value = QStringLiteral("\") (defrule evil2 => (halt)) (x \"") + tn + QStringLiteral("\\");
        kb->Facts->Add(factOf(*t, QStringLiteral("F%1").arg(n), {{tn, value}, {QStringLiteral("n") + tn, QStringLiteral("-2.5")}}));
        auto r = fixture::rule(QStringLiteral("R%1").arg(n), tn + QStringLiteral(" rule"),
                               {fixture::condition(factOf(*t, QStringLiteral("C001"),
                                                          {{tn, value, QStringLiteral(">")},
                                                           {QStringLiteral("n") + tn, QStringLiteral("1"), QStringLiteral("<=")}})),
                                fixture::condition(factOf(*t, QStringLiteral("C002"), {{QStringLiteral("s") + tn, QStringLiteral("p"), QStringLiteral("<>")}}),
                                                   QStringLiteral("or"))},
                               {fixture::action(factOf(*t, QStringLiteral("A001"), {{tn, value}}), QStringLiteral("rem")),
                                fixture::action(factOf(*t, QStringLiteral("A002"), {{QStringLiteral("s") + tn, QStringLiteral("p")}}))});
        // Each rule gets its own negative salience, and the certainty factor uses a decimal comma.
        r->Salience = QString::number(-n);
        r->CF = QStringLiteral("0,5");
        kb->Rules->Add(r);
        // Each name is also used for a global and for a function argument, so those writers meet
        // the same hostile names.
        auto g = std::make_shared<TGlobalVar>();
        g->ShortName = tn;
        g->Value = value;
        kb->Vars->Add(g);
        auto fn = New<TFunct>();
        fn->ShortName = tn;
        auto arg = std::make_shared<TArgument>();
        arg->Name = arg->ShortName = tn;
        fn->Args->Add(arg);
        // The body spans two lines, holds a quoted ")" and ends with a comment, and it must come
        // back unchanged.
        fn->Body = QStringLiteral("(bind ?x 1)\n(str-cat \"x\" \")\") ; end");
        kb->Functions->Add(fn);
    }
    return kb;
}

// Control characters in every kind of place the writer escapes them: strings, comments,
// symbols. The reader gives every one of them back.
std::unique_ptr<TKnowledgeBase> controlCharactersBase()
{
    auto kb = codefix::carBase();
    // The set holds LF, CRLF, CR, tab, NUL, ESC and the Unicode line separator.
    const QString controls = QStringLiteral("a\nb\r\nc\rd\te") + QChar(0) + QStringLiteral("\x1b") + QChar(0x2028);
    kb->Name += controls;
    kb->Description = controls;
    TTemplate& engine = *(*kb->Templates)[0];
    engine.Name += controls;
    engine.Description = controls;
    // The slot's name as the template and every fact of it have it.
    const auto renameTemperature = [&](TFact& f) {
        if (f.ShortName == engine.ShortName)
            f.Slot(1)->Name += controls;
    };
    engine.Slot(1)->Name += controls;
    for (const auto& f : *kb->Facts)
        renameTemperature(*f);
    // A rule's facts carry their template's name, as the reader gives it back.
    const auto renameRuleFact = [&](TFact& f) {
        renameTemperature(f);
        if (f.ShortName == engine.ShortName)
            f.Name = engine.Name;
    };
    for (const auto& r : *kb->Rules) {
        for (const auto& c : *r->Conditions)
            renameRuleFact(*c->Fact);
        for (const auto& a : *r->Actions)
            renameRuleFact(*a->Fact);
    }
    (*kb->Facts)[0]->Slot(2)->Value = controls;
    (*kb->Facts)[0]->Name += controls;
    (*(*kb->Rules)[0]->Actions)[0]->Fact->Slot(0)->Value = controls;
    (*kb->Vars)[0]->Description = controls;
    return kb;
}

// mark is passed to FactOrderMark. "1" cases write template facts and "0" cases write ordered
// facts.
struct RoundTripCase {
    const char* name;
    std::unique_ptr<TKnowledgeBase> (*make)();
    const char* mark;
};

// Ordered facts cannot be modified in CLIPS: a modify of one is written as retract and
// assert, and reads back as those two actions. The ordered cases leave modify out.
void withoutModify(TKnowledgeBase& kb)
{
    // Every "mdf" action becomes "add", so an ordered-fact base has nothing that would read back
    // as two actions.
    for (const auto& r : *kb.Rules)
        for (const auto& a : *r->Actions)
            if (a->Operator == QLatin1String("mdf"))
                a->Operator = QStringLiteral("add");
}

class ClipsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The reader must skip nothing and rebuild an equal dump. Writing the read base again must give
// the same text, so the round trip is a fixed point.
TEST_P(ClipsRoundTrip, TheReaderGivesBackAnEqualBase)
{
    auto kb = GetParam().make();
    kb->FactOrderMark(QString::fromLatin1(GetParam().mark));
    if (GetParam().mark[0] == '0')
        withoutModify(*kb);
    const QString text = TClipsWriter().KnowledgeBase(*kb);
    const TClipsReadResult back = ClipsReader::ReadText(text);
    ASSERT_TRUE(back.Base);
    EXPECT_EQ(back.Skipped, 0) << back.SkippedWhat.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(dump(*back.Base).toStdString(), dump(*kb).toStdString()) << text.toStdString();
    // And the text of the read base is the same text.
    EXPECT_EQ(TClipsWriter().KnowledgeBase(*back.Base).toStdString(), text.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Bases, ClipsRoundTrip,
                         ::testing::Values(RoundTripCase{"CarTemplateFacts", &codefix::carBase, "1"},
                                           RoundTripCase{"CarOrderedFacts", &codefix::carBase, "0"},
                                           RoundTripCase{"OddNamesTemplateFacts", &oddNamesBase, "1"},
                                           RoundTripCase{"OddNamesOrderedFacts", &oddNamesBase, "0"},
                                           RoundTripCase{"ControlCharactersTemplateFacts", &controlCharactersBase, "1"},
                                           RoundTripCase{"ControlCharactersOrderedFacts", &controlCharactersBase, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text mixes constructs the reader maps with some it skips: defmodule, printout, a rule
// joining variables across patterns, a negated pattern and defclass.
const char* const kHandWritten = R"CLIPS(
(defmodule MAIN (export ?ALL))
; People and what we conclude about them
(deftemplate person "A person"
   (slot name (type STRING))
   (slot age (type INTEGER) (default 0))
   (multislot hobbies))
(deftemplate verdict (slot text))
(deffacts people
   (person (name "Ann") (age 30) (hobbies chess go))
   (person (name "Bob"))
   (goal find))
(defrule adult "Grown-ups"
   (declare (salience 5))
   ?p <- (person (name ?n) (age ?a&:(>= ?a 18)))
   (test (neq ?n "Bob"))
   =>
   (retract ?p)
   (assert (verdict (text "adult")))
   (printout t "adult" crlf))
(defrule either
   (or (person (age 0))
       (and (goal find) (person (name "Ann"))))
   =>
   (assert (verdict (text x))))
(defrule join (person (name ?n)) (verdict (text ?n)) => (halt))
(defrule negation (not (person)) => (halt))
(defclass A (is-a USER))
(defglobal ?*x* = 3 ?*y* = "s")
(deffunction twice (?x) (* ?x 2))
)CLIPS";

TEST(ClipsReader, ReadsHandWrittenClipsAndCountsWhatItSkips)
{
    const TClipsReadResult r = ClipsReader::ReadText(QString::fromUtf8(kHandWritten), QStringLiteral("people"));
    ASSERT_TRUE(r.Base);
    EXPECT_EQ(r.Skipped, 5) << r.SkippedWhat.join(QStringLiteral(", ")).toStdString(); // defmodule, printout, join, not, defclass
    // The ordered fact (goal find) makes template T003 with a single slot field-1 and is stored in
    // mode 0. INTEGER becomes Number and untyped slots get no type. The ?p binding and retract
    // become a "rem" action on the matched pattern. The test (neq ...) and the age predicate fold
    // into that pattern's slot operators. The nested or/and is flattened into conditions tagged
    // "and" or "or". Globals take Number or String from their values.
    EXPECT_EQ(dump(*r.Base).toStdString(),
              "KB [" + r.Base->ID.toStdString() + "] people|people|\n"
              "T [T001] person|person|A person {name||name|String|=; age||age|Number|=0; hobbies||hobbies||=}\n"
              "T [T002] verdict|verdict| {text||text||=}\n"
              "T [T003] goal|goal| {field-1||field-1||=}\n"
              "F [F001] person||person mode 1 {name||name|String|=Ann; age||age|Number|=30; hobbies||hobbies||=chess go}\n"
              "F [F002] person||person mode 1 {name||name|String|=Bob; age||age|Number|=; hobbies||hobbies||=}\n"
              "F [F003] goal||goal mode 0 {field-1||field-1||=find}\n"
              "R [R001] adult|adult|Grown-ups| salience 5 cf 1\n"
              "  IF and person mode 1 {name|String|<>=Bob; age|Number|>==18; hobbies||=}\n"
              "  THEN rem person mode 1 {name|String|<>=Bob; age|Number|>==18; hobbies||=}\n"
              "  THEN add verdict mode 1 {text||=adult}\n"
              "R [R002] either|either|| salience 0 cf 1\n"
              "  IF and person mode 1 {name|String|=; age|Number|=0; hobbies||=}\n"
              "  IF or goal mode 0 {field-1||=find}\n"
              "  IF and person mode 1 {name|String|=Ann; age|Number|=; hobbies||=}\n"
              "  THEN add verdict mode 1 {text||=x}\n"
              "U [U001] twice|twice|(x) (* ?x 2)\n"
              "V [V001] x|x|Number=3\n"
              "V [V002] y|y|String=s");
}

// The file name itself is Cyrillic, and the base takes it as its name without the extension.
TEST(ClipsReader, FilesMadeOnWindowsInCp1251ReadCorrectly)
{
    const QString text = QStringLiteral("(deftemplate машина (slot цвет (type STRING)))\n(deffacts f (машина (цвет \"красный\")))\n");
    QStringEncoder cp1251("windows-1251");
    ASSERT_TRUE(cp1251.isValid());
    const QByteArray bytes = cp1251.encode(text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("авто.clp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const TClipsReadResult r = ClipsReader::ReadFile(path);
    ASSERT_TRUE(r.Base);
    ASSERT_EQ(r.Base->Facts->Count(), 1);
    EXPECT_EQ((*r.Base->Templates)[0]->ShortName, QStringLiteral("машина"));
    EXPECT_EQ((*r.Base->Facts)[0]->Slot(0)->Value, QStringLiteral("красный"));
    EXPECT_EQ(r.Base->Name, QStringLiteral("авто"));
    // UTF-8 with a byte-order mark stays UTF-8.
    EXPECT_EQ(ClipsReader::DecodeBytes(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
}

// Without a file there is no base at all, and the error text is not empty.
TEST(ClipsReader, AMissingFileGivesNoBase)
{
    const TClipsReadResult r = ClipsReader::ReadFile(QStringLiteral("/nonexistent/x.clp"));
    EXPECT_FALSE(r.Base);
    EXPECT_FALSE(r.Error.isEmpty());
}

TEST(ClipsReader, TruncatedAndMangledTextNeverFails)
{
    auto kb = codefix::carBase();
    kb->FactOrderMark(QStringLiteral("1"));
    const QString text = TClipsWriter().KnowledgeBase(*kb);
    // Half of the written text must still give a base with at least one skip. The test expects all
    // three templates of the car base to lie within that half.
    const TClipsReadResult cut = ClipsReader::ReadText(text.left(text.size() / 2));
    ASSERT_TRUE(cut.Base);
    EXPECT_GE(cut.Skipped, 1);
    EXPECT_EQ(cut.Base->Templates->Count(), 3);

    // Mutations: characters that matter to CLIPS dropped, doubled or put anywhere.
    QRandomGenerator rng(20250611);
    const QString specials = QStringLiteral("()\";?&~|:$<= \n%\\");
    // A fixed seed makes all 400 rounds repeat exactly. Each round makes 1 to 6 edits: delete up
    // to 20 characters, insert one special character, or paste up to 30 characters copied from
    // elsewhere.
    for (int round = 0; round < 400; ++round) {
        QString m = text;
        const int edits = 1 + static_cast<int>(rng.bounded(6));
        for (int e = 0; e < edits; ++e) {
            const int pos = static_cast<int>(rng.bounded(static_cast<quint32>(m.size())));
            switch (rng.bounded(3)) {
            case 0:
                m.remove(pos, 1 + static_cast<int>(rng.bounded(20)));
                break;
            case 1:
                m.insert(pos, specials.at(static_cast<int>(rng.bounded(static_cast<quint32>(specials.size())))));
                break;
            default:
                m.insert(pos, m.mid(static_cast<int>(rng.bounded(static_cast<quint32>(m.size()))), 30));
            }
        }
        // The only demand on mangled text is that a base comes back; its contents and skip count
        // are left unchecked.
        const TClipsReadResult r = ClipsReader::ReadText(m);
        ASSERT_TRUE(r.Base);
    }
}

} // namespace
