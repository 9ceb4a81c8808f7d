// The program text made a piece at a time (as the code page makes it) joins up to exactly
// the text made at once, wherever the pieces happen to break.
#include "CodeFixtures.h"
#include "exchange/clips/ClipsWriter.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using codefix::factOf;

// The car base with many more facts and rules, so that the text comes in many pieces.
std::unique_ptr<TKnowledgeBase> grownCarBase(int copies)
{
    auto kb = codefix::carBase();
    const TTemplate& engine = *(*kb->Templates)[0];
    const TTemplate& alarm = *(*kb->Templates)[1];
    for (int i = 0; i < copies; ++i) {
        kb->Facts->Add(factOf(engine, QStringLiteral("F1%1").arg(i),
                              {{QStringLiteral("state"), QStringLiteral("warm")},
                               {QStringLiteral("temperature"), QString::number(i)}}));
        kb->Rules->Add(fixture::rule(
            QStringLiteral("R1%1").arg(i), QStringLiteral("rule-%1").arg(i),
            {fixture::condition(factOf(engine, QStringLiteral("C001"),
                                       {{QStringLiteral("temperature"), QString::number(i), QStringLiteral(">=")}})),
             fixture::condition(factOf(alarm, QStringLiteral("C002"), {{QStringLiteral("level"), QStringLiteral("x")}}),
                                QStringLiteral("or"))},
            {fixture::action(factOf(alarm, QStringLiteral("A001"), {{QStringLiteral("level"), QStringLiteral("x")}}),
                             QStringLiteral("rem"))}));
    }
    return kb;
}

// Steps with a deadline already passed: every step stops at its first look at the clock.
QString piecewise(TClipsWriter& w, const TKnowledgeBase& kb, int* pieces)
{
    w.Begin(kb);
    QString text;
    *pieces = 0;
    for (bool done = false; !done;) {
        done = w.Step(QDeadlineTimer(0));
        text += w.TakeText();
        ++*pieces;
    }
    return text;
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<TKnowledgeBase>()> make;
    const char* factMark;
    TClipsWriter::Dialect dialect;
    int leastPieces;
};

class ClipsPiecewise : public ::testing::TestWithParam<Case> {};

TEST_P(ClipsPiecewise, PiecesJoinToTheWholeText)
{
    const Case& c = GetParam();
    auto kb = c.make();
    kb->FactOrderMark(QString::fromLatin1(c.factMark));
    const QString whole = TClipsWriter(c.dialect).KnowledgeBase(*kb);
    int pieces = 0;
    TClipsWriter w(c.dialect);
    EXPECT_EQ(piecewise(w, *kb, &pieces).toStdString(), whole.toStdString());
    EXPECT_GE(pieces, c.leastPieces);
    // The same writer begins again from scratch.
    EXPECT_EQ(piecewise(w, *kb, &pieces), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, ClipsPiecewise,
    ::testing::Values(
        Case{"Small", [] { return codefix::carBase(); }, "1", TClipsWriter::Dialect::Clips, 1},
        Case{"Grown", [] { return grownCarBase(700); }, "1", TClipsWriter::Dialect::Clips, 20},
        // Ordered facts: template declarations kept as ";@" comments, the deffacts closed last.
        Case{"GrownOrdered", [] { return grownCarBase(300); }, "0", TClipsWriter::Dialect::Clips, 10},
        Case{"GrownFuzzy", [] { return grownCarBase(300); }, "1", TClipsWriter::Dialect::FuzzyClips, 10},
        Case{"Empty", [] { return fixture::base(QStringLiteral("Empty")); }, "1", TClipsWriter::Dialect::Clips, 1},
        // No facts: no deffacts, and the last code line is a rule's.
        Case{"RulesOnly",
             [] {
                 auto kb = grownCarBase(200);
                 while (!kb->Facts->IsEmpty())
                     kb->Facts->Delete(0);
                 return kb;
             },
             "1", TClipsWriter::Dialect::Clips, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
