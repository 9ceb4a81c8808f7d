/*
 * Checks the FuzzyCLIPS dialect of TClipsWriter against a small temperature base. feverBase builds
 * one fuzzy scale with terms of each membership-function kind, two templates, one fact and two
 * rules. The tests write the base and look for exact fragments with contains, so the order of the
 * rest of the output does not matter. The later tests each change one thing in a fresh base (a
 * scale name, a fuzzy slot's value or a bound) and check the scale name chosen, a writer reused
 * across bases, and the fallback universe.
 */
#include "CodeFixtures.h"
#include "exchange/clips/ClipsWriter.h"

#include <gtest/gtest.h>

namespace {

using codefix::factOf;

// Points are given as "x=membership" lines, one per line. Len is taken from the count ListOfValues
// reports after SetText, and FScaleName ties the term back to its scale by name.
void addTerm(TFScale& scale, const QString& name, const QString& type, const QString& points)
{
    auto t = New<TFVar>();
    t->Name = name;
    t->FScaleName = scale.Name;
    t->FType = type;
    t->ListOfValues->SetText(points);
    t->Len = t->ListOfValues->Count();
    scale.AddTerm(t);
}

// A temperature scale with one term of every kind of membership function, and a rule on it.
std::unique_ptr<TKnowledgeBase> feverBase()
{
    auto kb = fixture::base(QStringLiteral("fever"));
    auto scale = New<TFScale>();
    scale->ID = QStringLiteral("S001");
    scale->Name = QStringLiteral("Temperature");
    scale->Min = QStringLiteral("0");
    scale->Max = QStringLiteral("100");
    scale->UnitsName = QStringLiteral("C");
    scale->FType = QStringLiteral("Tabular");
    // The cold points are listed out of x order, 26 first, but the expected output has them
    // sorted: (0 1) (10 1) (26 0).
    addTerm(*scale, QStringLiteral("cold"), QStringLiteral("Tabular"), QStringLiteral("26=0\n0=1\n10=1"));
    addTerm(*scale, QStringLiteral("cool"), QStringLiteral("Analytical linear Z-shaped"), QStringLiteral("20=1\n40=0"));
    addTerm(*scale, QStringLiteral("warm"), QStringLiteral("Analytical linear S-shaped"), QStringLiteral("20=0\n40=1"));
    addTerm(*scale, QStringLiteral("mild"), QStringLiteral("Analytical trapezoid"), QStringLiteral("10=0\n20=1\n30=1\n40=0"));
    addTerm(*scale, QStringLiteral("normal"), QStringLiteral("Analytical triangle"), QStringLiteral("30=0\n50=1\n70=0"));
    // The two points 40 and 60 become (PI 10 50) in the expected text: 10 is half their distance,
    // (60 - 40) / 2, and 50 is their midpoint.
    addTerm(*scale, QStringLiteral("fever"), QStringLiteral("Analytical P-shaped"), QStringLiteral("40=0\n60=0"));
    addTerm(*scale, QStringLiteral("hot"), QStringLiteral("Analytical S-shaped"), QStringLiteral("37=0\n60=1"));
    // The comma in 26,5 is a decimal separator, and the expected text writes it as 26.5.
    addTerm(*scale, QStringLiteral("chill"), QStringLiteral("Analytical Z-shaped"), QStringLiteral("10=1\n26,5=0"));
    // Neither term has points. The expected text places none at (80 0) (85 1) (90 0) and spares 90
    // to 100 for spare, with its inner points at thirds: 93.33333333 and 96.66666667.
    addTerm(*scale, QStringLiteral("none"), QString(), QString());
    addTerm(*scale, QStringLiteral("spare"), QStringLiteral("Analytical trapezoid"), QString());
    scale->Len = scale->TermCount();
    kb->FScales->Add(scale);

    // The temp slot carries the scale's name and the kind Fuzzy, which the expected text turns
    // into (type FUZZY-VALUE Temperature); name is a plain String slot.
    auto patient = codefix::templ(QStringLiteral("T001"), QStringLiteral("patient"), QStringLiteral("Patient"),
                                  {{QStringLiteral("temp"), QStringLiteral("Temperature"), QStringLiteral("Fuzzy")},
                                   {QStringLiteral("name"), QString(), QStringLiteral("String")}});
    auto diagnosis = codefix::templ(QStringLiteral("T002"), QStringLiteral("diagnosis"), QStringLiteral("Diagnosis"),
                                    {{QStringLiteral("text"), QString(), QStringLiteral("String")}});
    kb->Templates->Add(patient);
    kb->Templates->Add(diagnosis);
    // A fuzzy value is written bare, as (temp very hot), while the string Ann is quoted.
    kb->Facts->Add(factOf(*patient, QStringLiteral("F001"), {{QStringLiteral("temp"), QStringLiteral("very hot")},
                                                             {QStringLiteral("name"), QStringLiteral("Ann")}}));
    auto flu = fixture::rule(QStringLiteral("R001"), QStringLiteral("flu"),
                             {fixture::condition(factOf(*patient, QStringLiteral("C001"), {{QStringLiteral("temp"), QStringLiteral("hot")}}))},
                             {fixture::action(factOf(*diagnosis, QStringLiteral("A001"), {{QStringLiteral("text"), QStringLiteral("flu")}}))});
    // Salience 10 and the comma CF 0,7 are expected as (salience 10) (CF 0.7). The rule done sets
    // neither, and the text is expected to hold (salience 1) (CF 1).
    flu->Salience = QStringLiteral("10");
    flu->CF = QStringLiteral("0,7");
    kb->Rules->Add(flu);
    auto done = fixture::rule(QStringLiteral("R002"), QStringLiteral("done"),
                              {fixture::condition(factOf(*diagnosis, QStringLiteral("C001"), {{QStringLiteral("text"), QStringLiteral("flu")}}))},
                              {fixture::action(factOf(*patient, QStringLiteral("A001"), {{QStringLiteral("name"), QStringLiteral("Ann")}}),
                                               QStringLiteral("rem"))});
    kb->Rules->Add(done);
    kb->FactOrderMark(QStringLiteral("1"));
    return kb;
}

TEST(FuzzyClipsWriter, ScalesBecomeFuzzyTemplatesWithEveryKindOfMembershipFunction)
{
    auto kb = feverBase();
    const QString text = TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(*kb);
    const QString scale = QStringLiteral(
        "; [S001] Temperature\n"
        "(deftemplate Temperature\n"
        "   0 100 C\n"
        "   ((cold (0 1) (10 1) (26 0))\n"
        "    (cool (20 1) (40 0))\n"
        "    (warm (20 0) (40 1))\n"
        "    (mild (10 0) (20 1) (30 1) (40 0))\n"
        "    (normal (30 0) (50 1) (70 0))\n"
        "    (fever (PI 10 50))\n"
        "    (hot (s 37 60))\n"
        "    (chill (z 10 26.5))\n"
        "    (none (80 0) (85 1) (90 0))\n"
        "    (spare (90 0) (93.33333333 1) (96.66666667 1) (100 0))))\n");
    EXPECT_TRUE(text.contains(scale)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("   (slot temp (type FUZZY-VALUE Temperature))\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(patient (temp very hot) (name \"Ann\"))")));
    EXPECT_TRUE(text.contains(QStringLiteral("   (declare (salience 10) (CF 0.7))\n   (patient (temp hot))\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   (declare (salience 1) (CF 1))\n")));
    // No fact-set queries in FuzzyCLIPS: the fact to retract is matched by a pattern.
    EXPECT_TRUE(text.contains(QStringLiteral("   ; the fact the rule retracts\n   ?r1 <- (patient (name \"Ann\"))\n   =>\n   (retract ?r1))")))
        << text.toStdString();
}

TEST(FuzzyClipsWriter, AScaleNamedLikeATemplateGetsItsOwnName)
{
    // Renaming the scale to patient makes it collide with the patient template. With the slot now
    // naming the term hot, the slot must also reach the renamed scale, expected as patient-scale.
    auto kb = feverBase();
    (*kb->FScales)[0]->Name = QStringLiteral("patient");
    (*kb->Templates)[0]->Slot(0)->Value = QStringLiteral("hot"); // a term names its scale too
    const QString text = TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("(deftemplate patient-scale\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("(slot temp (type FUZZY-VALUE patient-scale))")));
}

// The scale a fuzzy slot names is looked up once per value and remembered: a writer used for
// one base and then another, or for a single template after a whole base, answers for the base
// it writes now.
TEST(FuzzyClipsWriter, AWriterUsedAgainNamesTheScalesOfTheBaseItWritesNow)
{
    auto first = feverBase();
    (*first->Templates)[0]->Slot(0)->Value = QStringLiteral("hot");
    auto second = feverBase();
    (*second->FScales)[0]->Name = QStringLiteral("patient"); // now named like a template,
    (*second->Templates)[0]->Slot(0)->Value = QStringLiteral("hot"); // found by a term of it
    // In the third base the slot names neither a scale nor a term of one, so the last check
    // expects no FUZZY-VALUE anywhere in its text.
    auto third = feverBase();
    (*third->Templates)[0]->Slot(0)->Value = QStringLiteral("nowhere"); // no scale at all
    // One writer is reused for all three bases in turn and then for the first again. Each answer
    // must equal a fresh writer's, so a scale lookup remembered from an earlier base would show up
    // as a mismatch.
    TClipsWriter writer(TClipsWriter::Dialect::FuzzyClips);
    for (const TKnowledgeBase* kb : {first.get(), second.get(), third.get(), first.get()}) {
        EXPECT_EQ(writer.Template(*(*kb->Templates)[0], kb),
                  TClipsWriter(TClipsWriter::Dialect::FuzzyClips).Template(*(*kb->Templates)[0], kb));
        EXPECT_EQ(writer.KnowledgeBase(*kb), TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(*kb));
    }
    EXPECT_TRUE(writer.KnowledgeBase(*second).contains(QStringLiteral("(slot temp (type FUZZY-VALUE patient-scale))")));
    EXPECT_FALSE(writer.KnowledgeBase(*third).contains(QStringLiteral("FUZZY-VALUE")));
}

TEST(FuzzyClipsWriter, BoundsThatGiveNoUniverseAreReplacedAndSaidSo)
{
    // A Max of zero is not a number, so the bounds give no universe. The expected text says so in
    // a comment line and uses 0 .. 1 while keeping the units C.
    auto kb = feverBase();
    (*kb->FScales)[0]->Max = QStringLiteral("zero");
    const QString text = TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("; the scale's bounds \"0\" .. \"zero\" give no universe: 0 .. 1 is used\n"
                                             "(deftemplate Temperature\n   0 1 C\n")));
}

} // namespace
