// The format table: lookup, replacement by a later format of the same key, file names, and
// the test run taking its program text from the table's CLIPS entry.
#include "FormatScope.h"
#include "ModelBuilders.h"
#include "reasoning/RuleRun.h"

#include <gtest/gtest.h>

namespace {

// Find ignores letter case: "CLIPS", "Clips" and "clips" reach the same entry, while an unknown
// key such as "cobol" gives nullptr. The clips entry reports that it can read; the drools one
// reports that it cannot.
TEST(Formats, KeysAreFoundWhateverTheirLetterCase)
{
    ASSERT_NE(Formats::Find(QStringLiteral("CLIPS")), nullptr);
    EXPECT_EQ(Formats::Find(QStringLiteral("Clips"))->Library, QStringLiteral("cs"));
    EXPECT_EQ(Formats::Find(QStringLiteral("drools"))->Library, QStringLiteral("drls"));
    EXPECT_EQ(Formats::Find(QStringLiteral("fuzzyclips"))->Library, QStringLiteral("fzcs"));
    EXPECT_EQ(Formats::Find(QStringLiteral("cobol")), nullptr);
    EXPECT_TRUE(Formats::Find(QStringLiteral("clips"))->CanRead());
    EXPECT_FALSE(Formats::Find(QStringLiteral("drools"))->CanRead());
}

// While the FormatScope lives, the fake under "CLIPS" sits at the very address Find gave before,
// and the table size stays the same. After the scope ends, Find shows the caption CLIPS again.
TEST(Formats, ALaterFormatOfTheSameKeyReplacesTheEntryInPlace)
{
    const size_t before = Formats::All().size();
    const TFormat* clips = Formats::Find(QStringLiteral("clips"));
    {
        FormatScope fake(FakeProgramFormat(QStringLiteral("CLIPS"), QStringLiteral("x")));
        EXPECT_EQ(Formats::All().size(), before);
        EXPECT_EQ(Formats::Find(QStringLiteral("clips")), clips) << "the entry stays where it was";
        EXPECT_EQ(clips->Caption, QStringLiteral("Fake CLIPS"));
    }
    EXPECT_EQ(Formats::Find(QStringLiteral("clips"))->Caption, QStringLiteral("CLIPS"));
    EXPECT_EQ(Formats::All().size(), before);
}

// The extension check ignores case and looks only at the name's end. So "base.clp.txt" still gains
// .clp, and a .clp in a folder name does not count.
TEST(Formats, TheExtensionIsAddedOnlyWhenTheNameLacksIt)
{
    const TFormat& clips = *Formats::Find(QStringLiteral("clips"));
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"base", "base.clp"},
        {"base.clp", "base.clp"},
        {"BASE.CLP", "BASE.CLP"},
        {"base.clp.txt", "base.clp.txt.clp"},
        {"dir.clp/base", "dir.clp/base.clp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clips.WithExtension(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

// ProgramText asks the clips entry for the text, so the fake's program comes back and its counter
// reaches 1. An empty library path gives an empty text without calling the format, so the counter
// stays at 1.
TEST(Formats, TheTestRunTakesItsProgramFromTheClipsEntry)
{
    auto kb = fixture::base();
    int calls = 0;
    FormatScope fake(FakeProgramFormat(QStringLiteral("clips"), QStringLiteral("(defrule fake =>)"), &calls));
    EXPECT_EQ(RuleRun::ProgramText(*kb, QStringLiteral("/any/cs.so")), QStringLiteral("(defrule fake =>)"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RuleRun::ProgramText(*kb, QString()), QString()) << "no language chosen: no program";
    EXPECT_EQ(calls, 1);
}

} // namespace
