// The inference library's texts of facts and firings, made from CLIPS's structures, against
// CLIPS's own print forms of the same facts and activations: equal wherever they are made,
// left to CLIPS (nothing made) where a value is of another kind or the text would be cut.
#include "FactText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// CLIPS's headers define short macros; they come last.
extern "C" {
#include <clips/clips.h>
#include <clips/prntutil.h>
}

namespace {

// A fresh environment with the program's constructs, reset.
class Program {
public:
    explicit Program(const char* constructs)
        : env_(CreateEnvironment())
    {
        EXPECT_EQ(OpenStringSource(env_, "program", constructs, 0), 1);
        EXPECT_EQ(LoadConstructsFromLogicalName(env_, "program"), 1) << constructs;
        CloseStringSource(env_, "program");
        EnvReset(env_);
    }
    ~Program() { DestroyEnvironment(env_); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    void* env() const { return env_; }

    std::vector<void*> facts() const
    {
        std::vector<void*> out;
        for (void* f = EnvGetNextFact(env_, nullptr); f; f = EnvGetNextFact(env_, f))
            out.push_back(f);
        return out;
    }

    // CLIPS's text of the fact after its identifier, from a buffer of size bytes.
    std::string printed(void* fact, size_t size) const
    {
        std::string buffer(size, '\0');
        EnvGetFactPPForm(env_, buffer.data(), buffer.size(), fact);
        const char* text = buffer.c_str();
        const char* open = std::strchr(text, '(');
        return open ? open : text;
    }

private:
    void* env_;
};

struct FactCase {
    const char* name;
    const char* constructs;
    bool made; // whether every fact's text is made here
};

class FactTextOf : public ::testing::TestWithParam<FactCase> {};

TEST_P(FactTextOf, IsCLIPSsPrintFormOrNothing)
{
    const FactCase& c = GetParam();
    Program program(c.constructs);
    const auto facts = program.facts();
    ASSERT_GT(facts.size(), 1u); // initial-fact and the case's own
    for (void* f : facts) {
        const std::string expected = program.printed(f, 1024);
        std::string made = "kept ";
        const bool wasMade = FactText::AppendFact(program.env(), f, made, 1024);
        if (wasMade)
            EXPECT_EQ(made, "kept " + expected);
        else
            EXPECT_EQ(made, "kept ");
        if (expected != "(initial-fact)")
            EXPECT_EQ(wasMade, c.made) << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FactTextOf,
    ::testing::Values(
        FactCase{"Symbols", "(deftemplate t (slot a) (slot b)) (deffacts d (t (a x) (b y-z)) (t (a =>) (b nil)))", true},
        FactCase{"Strings",
                 R"c((deftemplate t (slot a)) (deffacts d (t (a "two words")) (t (a "")) (t (a "q\"u\\o")) (t (a "(paren)"))))c",
                 true},
        FactCase{"Numbers",
                 "(deftemplate t (slot a)) (deffacts d (t (a 0)) (t (a -12)) (t (a 9223372036854775807)) (t (a 1.5)) "
                 "(t (a 3.0)) (t (a -0.0)) (t (a 1e20)) (t (a 1.0e-7)) (t (a 0.1)) (t (a 123456789012345678.0)) "
                 "(t (a 2.5e300)) (t (a 100.0)))",
                 true},
        FactCase{"NotASCII", "(deftemplate т (slot имя)) (deffacts d (т (имя Давление)) (т (имя \"ß σ\")))", true},
        FactCase{"InstanceNames", "(deftemplate t (slot a)) (deffacts d (t (a [one])) (t (a [x-y])))", true},
        FactCase{"Multislots",
                 "(deftemplate t (slot s) (multislot m)) (deffacts d (t (s 1) (m)) (t (s 2) (m a \"b c\" 3 4.5 [i])) "
                 "(t (m only)))",
                 true},
        FactCase{"NoSlots", "(deftemplate empty) (deffacts d (empty))", true},
        FactCase{"Ordered", "(deffacts d (a) (a b \"c d\" 1 2.5 [e]) (b))", true},
        FactCase{"Defaults", "(deftemplate t (slot a (default 7)) (multislot m (default x y)) (slot n)) (deffacts d (t))",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The fact address is only there after the rule fired: a value of a kind left to CLIPS.
TEST(FactText, FactAddressIsLeftToCLIPS)
{
    Program program("(deftemplate t (slot a)) (defrule r ?f <- (x) => (assert (t (a ?f)))) (deffacts d (x))");
    EnvRun(program.env(), -1);
    int leftToClips = 0;
    for (void* f : program.facts()) {
        std::string made;
        if (FactText::AppendFact(program.env(), f, made, 1024))
            EXPECT_EQ(made, program.printed(f, 1024));
        else
            ++leftToClips;
    }
    EXPECT_EQ(leftToClips, 1);
}

// Texts about the size of the buffer: made only where CLIPS's text is whole in it.
TEST(FactText, MadeOnlyWhereCLIPSsTextIsWhole)
{
    std::string constructs = "(deftemplate t (slot a)) (deffacts d";
    for (int n = 990; n <= 1030; ++n)
        constructs += " (t (a \"" + std::string(size_t(n), 'x') + "\"))";
    constructs += ")";
    Program program(constructs.c_str());
    int made = 0, left = 0;
    for (void* f : program.facts()) {
        const std::string whole = program.printed(f, 1 << 16);
        const bool fits = program.printed(f, 1024) == whole;
        std::string text;
        const bool wasMade = FactText::AppendFact(program.env(), f, text, 1024);
        if (wasMade) {
            EXPECT_EQ(text, whole);
            EXPECT_TRUE(fits);
        }
        // "f-N     " comes first: eight characters
        EXPECT_EQ(wasMade, whole.size() + 8 + 1 < 1024) << whole.size();
        ++(wasMade ? made : left);
    }
    EXPECT_GT(made, 10);
    EXPECT_GT(left, 10);
}

// Where CLIPS keeps escapes, a string with a quote or a backslash is left to it.
TEST(FactText, KeptEscapesAreLeftToCLIPS)
{
    Program program(R"c((deftemplate t (slot a)) (deffacts d (t (a "plain")) (t (a "q\"u")) (t (a "b\\s"))))c");
    PrintUtilityData(program.env())->PreserveEscapedCharacters = TRUE;
    std::vector<std::string> made;
    for (void* f : program.facts()) {
        std::string text;
        if (FactText::AppendFact(program.env(), f, text, 1024)) {
            EXPECT_EQ(text, program.printed(f, 1024));
            made.push_back(text);
        }
    }
    EXPECT_EQ(made, (std::vector<std::string>{"(initial-fact)", "(t (a \"plain\"))"}));
}

// Every activation's basis as the rules fire, against CLIPS's own.
struct Firings {
    std::vector<std::string> made, printed;
    int leftToClips = 0;
};
Firings* firings = nullptr;

void recordBasis(void* env, void* activation)
{
    char buffer[512];
    EnvGetActivationBasisPPForm(env, buffer, sizeof buffer, activation);
    std::string text;
    if (FactText::AppendBasis(env, activation, text, sizeof buffer)) {
        firings->made.push_back(text);
        firings->printed.push_back(buffer);
    } else
        ++firings->leftToClips;
}

struct BasisCase {
    const char* name;
    const char* constructs;
    int leftToClips; // firings whose basis is left to CLIPS
};

class BasisOf : public ::testing::TestWithParam<BasisCase> {};

TEST_P(BasisOf, IsCLIPSsPrintFormOrNothing)
{
    Firings seen;
    firings = &seen;
    Program program(GetParam().constructs);
    EnvAddBeforeRunFunction(program.env(), "basis", recordBasis, 0);
    EnvRun(program.env(), -1);
    firings = nullptr;
    EXPECT_EQ(seen.made, seen.printed);
    EXPECT_EQ(seen.leftToClips, GetParam().leftToClips);
    EXPECT_FALSE(seen.made.empty() && seen.leftToClips == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, BasisOf,
    ::testing::Values(
        BasisCase{"OneFact", "(deffacts d (a 1) (a 2)) (defrule r (a ?) =>)", 0},
        BasisCase{"Joins", "(deffacts d (a 1) (a 2) (b 1) (b 2)) (defrule r (a ?x) (b ?x) (a ?y&~?x) =>)", 0},
        BasisCase{"NotAndExists",
                  "(deffacts d (a 1) (b 2)) (defrule r (a ?x) (not (b ?x)) (exists (b ?)) =>) "
                  "(defrule s (not (c)) =>)",
                  0},
        BasisCase{"Test", "(deffacts d (a 1) (a 5)) (defrule r (a ?x) (test (> ?x 2)) =>)", 0},
        BasisCase{"ManyFacts",
                  "(deffacts d (a 1) (a 2) (a 3) (a 4) (a 5) (a 6) (a 7) (a 8) (a 9) (a 10)) "
                  "(defrule r (a 1) (a 2) (a 3) (a 4) (a 5) (a 6) (a 7) (a 8) (a 9) (a 10) =>)",
                  0},
        BasisCase{"Instances",
                  "(defclass C (is-a USER)) (definstances i (one of C)) (deffacts d (a 1)) "
                  "(defrule r (object (is-a C)) (a ?) =>) (defrule s (a ?) =>)",
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
