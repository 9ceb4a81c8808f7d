// Choosing a subset of a base in a check tree without a widget: ticking pulls in the templates
// an element needs, and the subset is saved, exported or copied into another base whole.
#include "ModelBuilders.h"
#include "exchange/transfer/ElementSelection.h"
#include "exchange/transfer/Transfer.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

// Templates a, b, c (c in folder "Shelf"), a fact of each, a rule a => b, a rule c => c, and
// a fact whose template is nowhere.
struct Source {
    std::shared_ptr<TKnowledgeBase> kb = std::shared_ptr<TKnowledgeBase>(fixture::base("Source"));
    std::shared_ptr<TTemplate> a = templ("T001", "a", {{"x", ""}});
    std::shared_ptr<TTemplate> b = templ("T002", "b", {{"y", ""}});
    std::shared_ptr<TTemplate> c = templ("T003", "c", {{"z", ""}});
    std::shared_ptr<TFact> fa = fact("F001", "a", {{"x", "1"}}, "fa");
    std::shared_ptr<TFact> fb = fact("F002", "b", {{"y", "2"}}, "fb");
    std::shared_ptr<TFact> fc = fact("F003", "c", {{"z", "3"}}, "fc");
    std::shared_ptr<TFact> orphan = fact("F004", "nowhere", {{"q", "4"}}, "orphan");
    std::shared_ptr<TRule> ab = fixture::rule("R001", "ab", {condition(fact("F010", "a", {{"x", "1"}})),
                                                             condition(fact("F011", "a", {{"x", "2"}}))},
                                              {action(fact("F012", "b", {{"y", "2"}}))});
    std::shared_ptr<TRule> cc = fixture::rule("R002", "cc", {condition(fact("F013", "c", {{"z", "1"}}))},
                                              {action(fact("F014", "c", {{"z", "2"}}))});

    Source()
    {
        kb->ID = "123456";
        kb->Description = "the source";
        fixture::addPackage(*kb->TempPackageList, "9", "Shelf", 0);
        c->PackageName = "9";
        for (const auto& t : {a, b, c})
            kb->Templates->Add(t);
        for (const auto& f : {fa, fb, fc, orphan})
            kb->Facts->Add(f);
        kb->Rules->Add(ab);
        kb->Rules->Add(cc);
    }
};

QStringList shortNames(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates)
        out << "T:" + t->ShortName;
    for (const auto& f : *kb.Facts)
        out << "F:" + f->Name;
    for (const auto& r : *kb.Rules)
        out << "R:" + r->ShortName;
    for (const auto& s : *kb.FScales)
        out << "S:" + s->Name;
    return out;
}

struct PullCase {
    const char* tick;
    QStringList ticked; // identifiers ticked afterwards, in the order Tick reports them
};

class PullIn : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullIn, TickingAnElementTicksTheTemplatesItNeedsAndNothingElse)
{
    Source s;
    TElementSelection sel(s.kb);
    const QStringList unknown = sel.TickByIDs({});
    EXPECT_TRUE(unknown.isEmpty());
    const TObject* element = nullptr;
    for (const TObject* o : {static_cast<const TObject*>(s.fa.get()), static_cast<const TObject*>(s.orphan.get()),
                             static_cast<const TObject*>(s.ab.get()), static_cast<const TObject*>(s.cc.get()),
                             static_cast<const TObject*>(s.a.get())})
        if (ElementSelection::IDOf(o) == QLatin1String(GetParam().tick))
            element = o;
    ASSERT_NE(element, nullptr);
    QStringList reported;
    for (const TObject* o : sel.Tick(element))
        reported << ElementSelection::IDOf(o);
    EXPECT_EQ(reported, GetParam().ticked);
    EXPECT_EQ(sel.TickedCount(), GetParam().ticked.size());
    EXPECT_TRUE(sel.Tick(element).empty()) << "a second tick adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Elements, PullIn,
                         ::testing::Values(PullCase{"F001", {"F001", "T001"}},
                                           PullCase{"F004", {"F004"}},
                                           PullCase{"R001", {"R001", "T001", "T002"}},
                                           PullCase{"R002", {"R002", "T003"}},
                                           PullCase{"T001", {"T001"}}));

TEST(ElementSelection, UntickingLeavesWhatWasPulledInAndForeignObjectsAreRefused)
{
    Source s;
    TElementSelection sel(s.kb);
    sel.Tick(s.ab.get());
    sel.Untick(s.ab.get());
    EXPECT_FALSE(sel.IsTicked(s.ab.get()));
    EXPECT_TRUE(sel.IsTicked(s.a.get()));
    EXPECT_TRUE(sel.IsTicked(s.b.get()));
    auto stranger = templ("T001", "a");
    EXPECT_TRUE(sel.Tick(stranger.get()).empty());
    EXPECT_TRUE(sel.Tick(s.a->Slots->Shared(0).get()).empty()) << "a slot is no element of the tree";
}

TEST(ElementSelection, IdentifiersNoElementHasAreReturned)
{
    Source s;
    TElementSelection sel(s.kb);
    EXPECT_EQ(sel.TickByIDs({"R002", " F002 ", "X999", "F010"}), QStringList({"X999", "F010"}))
        << "the facts inside rules are no elements of the tree";
    EXPECT_TRUE(sel.IsTicked(s.cc.get()));
    EXPECT_TRUE(sel.IsTicked(s.c.get()));
    EXPECT_TRUE(sel.IsTicked(s.fb.get()));
    EXPECT_TRUE(sel.IsTicked(s.b.get()));
}

TEST(ElementSelection, TheRulesTreeShowsNoTemplatesToPullIn)
{
    Source s;
    TElementSelection sel(s.kb, true);
    EXPECT_EQ(sel.Tick(s.ab.get()).size(), 1u);
    EXPECT_EQ(sel.TickByIDs({"T001"}), QStringList({"T001"}));
}

TEST(Transfer, ASubsetHoldsExactlyTheTickedElementsAndTheSourceIdentity)
{
    Source s;
    s.kb->FScales->Add(fixture::scale("S001", "size", {"small", "big"}));
    TElementSelection sel(s.kb);
    sel.TickByIDs({"R002", "F001", "S001"});
    TKnowledgeBase out;
    out.Init();
    ASSERT_EQ(Transfer::Subset(sel, out), 0);
    EXPECT_EQ(out.ID, "123456");
    EXPECT_EQ(out.Name, "Source");
    EXPECT_EQ(out.Description, "the source");
    EXPECT_EQ(shortNames(out), QStringList({"T:c", "T:a", "F:fa", "R:cc", "S:size"}))
        << "the template in a folder is reached through its folder";
    EXPECT_EQ(out.TempPackageList->Count(), 1) << "its folder comes along";
    EXPECT_EQ(s.kb->Templates->Count(), 3) << "the source is left as it was";
}

TEST(Transfer, ASubsetSurvivesTheProjectFile)
{
    Source s;
    TElementSelection sel(s.kb);
    sel.TickByIDs({"R001", "F003"});
    TKnowledgeBase out;
    out.Init();
    ASSERT_EQ(Transfer::Subset(sel, out), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath("part.ekb");
    ASSERT_EQ(ProjectFile::WriteQuiet(out, file), 0);
    TKnowledgeBase back;
    back.Init();
    ASSERT_EQ(ProjectFile::ReadQuiet(file, back), 0);
    EXPECT_EQ(shortNames(back), QStringList({"T:c", "T:a", "T:b", "F:fc", "R:ab"}));
    EXPECT_EQ(back.ID, "123456");
}

TEST(Transfer, AnExportBaseTakesNoIdentifierAndNoScales)
{
    Source s;
    s.kb->FScales->Add(fixture::scale("S001", "size", {"small", "big"}));
    TElementSelection sel(s.kb);
    sel.TickAll();
    TKnowledgeBase out;
    out.Init();
    const QString ownID = out.ID;
    ASSERT_EQ(Transfer::ForExport(sel, out), 0);
    EXPECT_EQ(out.ID, ownID);
    EXPECT_EQ(out.Name, "Source");
    EXPECT_EQ(out.FScales->Count(), 0);
    EXPECT_EQ(out.Facts->Count(), 4);
}

TEST(Transfer, IntoABaseLeavesOutWhatItHoldsAndGivesNewIdentifiers)
{
    Source s;
    auto target = fixture::base("Target");
    target->Templates->Add(templ("T001", "a", {{"x", ""}}));
    target->Facts->Add(fact("F001", "other", {{"w", "0"}}, "other"));
    TElementSelection sel(s.kb);
    sel.TickByIDs({"F001"});
    std::vector<TCopySkip> skipped;
    ASSERT_EQ(Transfer::Into(*target, sel, &skipped), 0);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped.front().ID, "T001");
    ASSERT_EQ(target->Facts->Count(), 2);
    EXPECT_EQ((*target->Facts)[1]->Name, "fa");
    EXPECT_NE((*target->Facts)[1]->ID, "F001") << "a taken identifier is not reused";
}

TEST(Transfer, ANewTargetIsNamedAfterItsIdentifier)
{
    auto kb = Transfer::NewTarget();
    EXPECT_EQ(kb->Name, "Knowledge base " + kb->ID);
    EXPECT_EQ(kb->Kind, 0);
}

TEST(Transfer, ExtensionsAreAppendedOnlyWhenMissingInAnyCase)
{
    const std::vector<std::pair<QString, QString>> ekb = {
        {"x", "x.ekb"}, {"x.ekb", "x.ekb"}, {"X.EKB", "X.EKB"}, {"x.ekb.bak", "x.ekb.bak.ekb"}};
    for (const auto& [in, want] : ekb)
        EXPECT_EQ(Transfer::WithProjectExtension(in), want) << in.toStdString();
    EXPECT_EQ(Transfer::PhpV2Name("/d/x.php"), "/d/x_V2.php");
    EXPECT_EQ(Transfer::PhpV2Name("/d/X.PHP"), "/d/X_V2.php");
}

TEST(Transfer, ExportWritesTheSubsetOnceUnderAnUpperCaseExtension)
{
    Source s;
    TElementSelection sel(s.kb);
    sel.TickByIDs({"F002"});
    QTemporaryDir dir;
    const TFormat* txt = Formats::Find("txt");
    ASSERT_NE(txt, nullptr);
    ASSERT_TRUE(Transfer::Export(*txt, sel, dir.filePath("X.TXT")));
    EXPECT_TRUE(QFile::exists(dir.filePath("X.TXT")));
    EXPECT_FALSE(QFile::exists(dir.filePath("X.TXT.txt")));
    QFile f(dir.filePath("X.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll().replace("\r", "");
    // The summary names each template ("c: NAME"): the fact's template only.
    EXPECT_TRUE(text.contains("c: b\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("c: a\n")) << "an unticked element is not exported";
}

TEST(Transfer, PhpExportWritesBothVariants)
{
    Source s;
    TElementSelection sel(s.kb);
    sel.TickAll();
    QTemporaryDir dir;
    ASSERT_TRUE(Transfer::Export(*Formats::Find("php"), sel, dir.filePath("kb")));
    EXPECT_TRUE(QFile::exists(dir.filePath("kb.php")));
    EXPECT_TRUE(QFile::exists(dir.filePath("kb_V2.php")));
}

TEST(Transfer, AFailingWriterIsReported)
{
    Source s;
    TElementSelection sel(s.kb);
    sel.TickAll();
    QTemporaryDir dir;
    const TFormatResult r = Transfer::Export(*Formats::Find("owl"), sel, dir.filePath("missing/folder/x.owl"));
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.Failure.isEmpty());
}

} // namespace
