// No text of a base can leave its literal, comment or symbol in any generated program:
// every field of every element kind, with every kind of hostile text, through every writer
// (CLIPS whole and per element, the ordered-facts form, FuzzyCLIPS, Drools, the task lines
// of an expert system), checked by lexing the result as its engine does and, for CLIPS, by
// loading and running it in the real clips shell.
#include "ClipsShell.h"
#include "HostileTextFixtures.h"
#include "ProgramLexers.h"
#include "exchange/clips/ClipsWriter.h"
#include "exchange/drools/DroolsWriter.h"
#include "util/OneLine.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

using hostile::Field;

// Symbols an injection would bring in: "(open ...)", "(printout ...)", "PWNED".
const QSet<QString> kInjectedSymbols = {QStringLiteral("open"), QStringLiteral("printout"), QStringLiteral("PWNED"),
                                        QStringLiteral("exit")};
const QSet<QString> kConstructs = {QStringLiteral("deftemplate"), QStringLiteral("deffacts"), QStringLiteral("defrule"),
                                   QStringLiteral("deffunction"), QStringLiteral("defglobal")};

QString firstControl(const QString& text, bool crAllowed)
{
    for (QChar c : text)
        if (c != QLatin1Char('\n') && !(crAllowed && c == QLatin1Char('\r')) && OneLine::IsControl(c))
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QString();
}

// What is wrong with a CLIPS text, empty when nothing: a raw control character, a literal or
// comment left open, a construct we did not write, an injected symbol. `whole`: a program
// of constructs (else one element's text, at most one form). `code`: the field is code.
QString clipsProblem(const QString& text, bool whole, bool code, bool crLineEnds = false)
{
    if (const QString c = firstControl(text, crLineEnds); !c.isEmpty())
        return QStringLiteral("raw control character ") + c;
    for (const bool orderedMarkIsCode : {false, true}) {
        const lexer::Lexed l = lexer::Clips(text, orderedMarkIsCode);
        const QString form = orderedMarkIsCode ? QStringLiteral(" (read as our reader reads ;@)") : QString();
        if (!l.ok)
            return l.why + form;
        for (const QString& head : l.heads)
            if (whole ? !kConstructs.contains(head) : kInjectedSymbols.contains(head))
                return QStringLiteral("a top-level form headed '%1'").arg(head) + form;
        if (!whole && l.heads.size() > 1)
            return QStringLiteral("%1 top-level forms").arg(l.heads.size()) + form;
        if (!code)
            for (const QString& s : l.symbols)
                if (kInjectedSymbols.contains(s))
                    return QStringLiteral("the symbol '%1' outside strings and comments").arg(s) + form;
    }
    return QString();
}

QString droolsProblem(const QString& text, int rules)
{
    if (const QString c = firstControl(text, false); !c.isEmpty())
        return QStringLiteral("raw control character ") + c;
    const lexer::Lexed l = lexer::Drools(text);
    if (!l.ok)
        return l.why;
    for (const QString& s : l.symbols)
        if (kInjectedSymbols.contains(s))
            return QStringLiteral("the identifier '%1' outside strings and comments").arg(s);
    if (rules >= 0) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto count = [&](const QString& pattern) {
            return static_cast<int>(lines.filter(QRegularExpression(pattern)).size());
        };
        if (count(QStringLiteral("^rule \"")) != rules || count(QStringLiteral("^then$")) != rules)
            return QStringLiteral("%1 rules instead of %2").arg(count(QStringLiteral("^rule \""))).arg(rules);
        if (count(QStringLiteral("^end$")) != rules + count(QStringLiteral("^declare ")))
            return QStringLiteral("rules and declarations do not all end");
    }
    return QString();
}

struct Generated {
    QString label;
    QString text;
    bool whole;
};

// Every text the writers make of the base: whole programs and each element alone.
std::vector<Generated> everyText(TKnowledgeBase& kb)
{
    std::vector<Generated> out;
    for (const char* mark : {"1", "0"}) {
        kb.FactOrderMark(QString::fromLatin1(mark));
        out.push_back({QStringLiteral("CLIPS mark ") + QLatin1String(mark), TClipsWriter().KnowledgeBase(kb), true});
    }
    out.push_back({QStringLiteral("FuzzyCLIPS"), TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(kb), true});
    TClipsWriter clips;
    TClipsWriter fuzzy(TClipsWriter::Dialect::FuzzyClips);
    for (TClipsWriter* w : {&clips, &fuzzy}) {
        const QString tag = w == &clips ? QStringLiteral("CLIPS ") : QStringLiteral("FuzzyCLIPS ");
        for (const auto& t : *kb.Templates) {
            out.push_back({tag + QStringLiteral("template"), w->Template(*t, &kb), false});
            for (const auto& s : *t->Slots) {
                out.push_back({tag + QStringLiteral("slot declaration"), w->Slot(QStringLiteral("2"), *s), false});
                out.push_back({tag + QStringLiteral("slot value"), w->Slot(QStringLiteral("1"), *s), false});
            }
        }
        for (const auto& f : *kb.Facts)
            out.push_back({tag + QStringLiteral("fact"), w->Fact(*f), false});
        for (const auto& r : *kb.Rules)
            out.push_back({tag + QStringLiteral("rule"), w->Rule(*r), false});
        for (const auto& f : *kb.Functions)
            out.push_back({tag + QStringLiteral("function"), w->Function(*f), false});
        for (const auto& v : *kb.Vars)
            out.push_back({tag + QStringLiteral("global"), w->GlobalVar(*v), false});
    }
    return out;
}

// The Drools texts, with the number of rules each must hold (-1: not a whole program).
std::vector<std::pair<Generated, int>> everyDroolsText(TKnowledgeBase& kb)
{
    std::vector<std::pair<Generated, int>> out;
    TDroolsWriter w;
    out.push_back({{QStringLiteral("Drools"), w.KnowledgeBase(kb), true}, kb.Rules->Count() + (kb.Facts->IsEmpty() ? 0 : 1)});
    for (const auto& t : *kb.Templates) {
        out.push_back({{QStringLiteral("Drools template"), w.Template(*t, &kb), false}, -1});
        for (const auto& s : *t->Slots)
            out.push_back({{QStringLiteral("Drools slot"), w.Slot(QStringLiteral("2"), *s), false}, -1});
    }
    for (const auto& f : *kb.Facts)
        out.push_back({{QStringLiteral("Drools fact"), w.Fact(*f), false}, -1});
    for (const auto& r : *kb.Rules)
        out.push_back({{QStringLiteral("Drools rule"), w.Rule(*r), false}, 1});
    for (const auto& f : *kb.Functions)
        out.push_back({{QStringLiteral("Drools function"), w.Function(*f), false}, -1});
    for (const auto& v : *kb.Vars)
        out.push_back({{QStringLiteral("Drools global"), w.GlobalVar(*v), false}, -1});
    return out;
}

// The program an expert system keeps: the task lines on top of the CLIPS text, CR LF.
QString expertSystemProgram(TKnowledgeBase& kb)
{
    TLineList lines;
    lines.SetText(TClipsWriter().KnowledgeBase(kb));
    (*kb.Tasks)[0]->SaveMetaInfotoFile(lines);
    QString text;
    for (int i = 0; i < lines.Count(); ++i)
        text += lines.Strings(i) + QStringLiteral("\r\n");
    return text;
}

// Every problem with every text the writers make of kb, one line each.
QStringList problemsOf(TKnowledgeBase& kb, bool code)
{
    QStringList problems;
    for (const Generated& g : everyText(kb))
        if (const QString p = clipsProblem(g.text, g.whole, code); !p.isEmpty())
            problems << g.label + QStringLiteral(": ") + p;
    for (const auto& [g, rules] : everyDroolsText(kb))
        if (const QString p = droolsProblem(g.text, rules); !p.isEmpty())
            problems << g.label + QStringLiteral(": ") + p;
    kb.FactOrderMark(QStringLiteral("1"));
    if (const QString p = clipsProblem(expertSystemProgram(kb), true, code, true); !p.isEmpty())
        problems << QStringLiteral("expert system program: ") + p;
    return problems;
}

class EveryFieldEveryWriter : public ::testing::TestWithParam<hostile::Payload> {};

TEST_P(EveryFieldEveryWriter, KeepsThePayloadInItsPlace)
{
    // The benign base itself passes, or the checks below would prove nothing.
    {
        auto kb = hostile::AllKindsBase();
        ASSERT_EQ(problemsOf(*kb, false), QStringList());
    }
    for (const Field& field : hostile::Fields()) {
        auto kb = hostile::AllKindsBase();
        field.set(*kb, GetParam().text);
        const QStringList problems = problemsOf(*kb, field.code);
        EXPECT_TRUE(problems.isEmpty()) << field.label << ":\n" << problems.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Payloads, EveryFieldEveryWriter, ::testing::ValuesIn(hostile::Payloads()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ExpertSystemTaskLines, KeepEveryValueOnItsLineAndReadItBack)
{
    for (const hostile::Payload& p : hostile::Payloads()) {
        auto kb = hostile::AllKindsBase();
        for (const Field& f : hostile::Fields())
            if (QByteArray(f.label).startsWith("Task"))
                f.set(*kb, p.text);
        const QString program = expertSystemProgram(*kb);
        QStringList lines = program.split(QStringLiteral("\r\n"));
        ASSERT_TRUE(lines.size() > 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(lines[i].startsWith(QStringLiteral(";Task_"))) << p.label << ": " << lines[i].toStdString();
        TTask back;
        back.LoadMetaInfo(lines);
        const TTask& task = *(*kb->Tasks)[0];
        EXPECT_EQ(back.Name, task.Name) << p.label;
        EXPECT_EQ(back.Description, task.Description) << p.label;
        EXPECT_EQ(back.Platfotm, task.Platfotm) << p.label;
    }
}

// Random mixes of hostile fragments in random fields, a bounded number of them.
QString mixedPayload(std::mt19937& rng)
{
    static const QStringList fragments = {
        QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral(";"),
        QStringLiteral(";@"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QString(QChar(0)),
        QStringLiteral("\\u000A"), QStringLiteral("%0A"), QStringLiteral("?x"), QStringLiteral("$?"), QStringLiteral("*"),
        QStringLiteral("&|~<"), QStringLiteral(" "), QStringLiteral("Жук"), QString(QChar(0x2028)), QStringLiteral("\x7f"),
        QStringLiteral("//"), QStringLiteral("*/"), QStringLiteral("1,5"), hostile::kInjected};
    QString out;
    const int n = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i)
        out += fragments[static_cast<int>(rng() % fragments.size())];
    return out;
}

TEST(HostileMixes, NeverBreakOutOfAnyWriter)
{
    std::mt19937 rng(20240611);
    const auto& fields = hostile::Fields();
    for (int round = 0; round < 150; ++round) {
        auto kb = hostile::AllKindsBase();
        bool code = false;
        QStringList touched;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) {
            const Field& f = fields[rng() % fields.size()];
            f.set(*kb, mixedPayload(rng));
            code = code || f.code;
            touched << QString::fromLatin1(f.label);
        }
        const QStringList problems = problemsOf(*kb, code);
        EXPECT_TRUE(problems.isEmpty()) << "round " << round << " (" << touched.join(QStringLiteral(", ")).toStdString()
                                        << "):\n"
                                        << problems.join(QLatin1Char('\n')).toStdString();
    }
}

// --- the real CLIPS shell

// The base with every field set to the payload at once; a number in front keeps names apart
// (two slots of one name would be an error of their own).
std::unique_ptr<TKnowledgeBase> allFieldsHostile(const QString& payload)
{
    auto kb = hostile::AllKindsBase();
    int n = 0;
    for (const Field& f : hostile::Fields())
        f.set(*kb, QString::number(++n) + payload);
    return kb;
}

class HostileInTheClipsShell : public ::testing::TestWithParam<hostile::Payload> {
protected:
    void SetUp() override
    {
        if (!ClipsShellPresent())
            GTEST_SKIP() << "the clips shell is not installed";
    }
};

TEST_P(HostileInTheClipsShell, LoadsRunsAndRunsNothingInjected)
{
    auto kb = allFieldsHostile(GetParam().text);
    for (const char* mark : {"1", "0"}) {
        kb->FactOrderMark(QString::fromLatin1(mark));
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const ClipsRun run = RunClips(TClipsWriter().KnowledgeBase(*kb),
                                      QStringLiteral("(run 100)\n"
                                                     "(printout t \"RULES \" (length$ (get-defrule-list)) crlf)\n"
                                                     "(printout t \"FUNCTIONS \" (length$ (get-deffunction-list)) crlf)\n"
                                                     "(printout t \"GLOBALS \" (length$ (get-defglobal-list)) crlf)"),
                                      work.path());
        ASSERT_TRUE(run.ran);
        EXPECT_FALSE(run.HasErrors()) << "mark " << mark << ":\n" << run.output.toStdString();
        // The shell echoes construct names, which hold the payload %-encoded; a printout that
        // ran would stand as a word of its own.
        static const QRegularExpression printed(QStringLiteral("(^|[\\s>])PWNED(\\s|$)"),
                                                QRegularExpression::MultilineOption);
        EXPECT_FALSE(printed.match(run.output).hasMatch()) << "mark " << mark << ":\n" << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("PWNED")))) << "mark " << mark;
        EXPECT_TRUE(run.output.contains(QStringLiteral("RULES %1\n").arg(kb->Rules->Count()))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("FUNCTIONS %1\n").arg(kb->Functions->Count())));
        EXPECT_TRUE(run.output.contains(QStringLiteral("GLOBALS %1\n").arg(kb->Vars->Count())));
    }
}

INSTANTIATE_TEST_SUITE_P(Payloads, HostileInTheClipsShell, ::testing::ValuesIn(hostile::Payloads()),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
