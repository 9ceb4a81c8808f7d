// The language support libraries as the program uses them: Dll/cs.so, Dll/drls.so and
// Dll/fzcs.so built into the program folder, loaded by path.
#include "CodeFixtures.h"
#include "exchange/LanguageLibrary.h"
#include "exchange/common/ExportFiles.h"
#include "exchange/clips/ClipsWriter.h"
#include "exchange/drools/DroolsWriter.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "util/Messages.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The paths are fixed at build time from ORVX_PROGRAM_DIR. inference.so is a library that exists
// but lacks the export entry the tests below expect, which they check as the -2 result.
const QString kCs = QStringLiteral(ORVX_PROGRAM_DIR "/Dll/cs.so");
const QString kDrls = QStringLiteral(ORVX_PROGRAM_DIR "/Dll/drls.so");
const QString kInference = QStringLiteral(ORVX_PROGRAM_DIR "/Dll/inference.so");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file reads as "<missing>", so a missing file never compares equal to an
    // expected empty text.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(LanguageLibrary, DescriptionsComeFromTheLibraryWithUnderscoresShownAsBlanks)
{
    auto kb = codefix::carBase();
    (*kb->Facts)[1]->Slot(0)->Value = QStringLiteral("lada_2107");
    // The mark is set before either text is made, so the library's text and the expected writer
    // text come from the same base state.
    kb->FactOrderMark(QStringLiteral("1"));
    QString expected = TClipsWriter().KnowledgeBase(*kb);
    // The whole-base description is the CLIPS writer's text with every underscore shown as a
    // blank, so the fact value lada_2107 appears as "lada 2107".
    EXPECT_EQ(kb->GetDescriptionOnKBLanguage(kCs), expected.replace(QLatin1Char('_'), QLatin1Char(' ')));
    EXPECT_TRUE(kb->GetDescriptionOnKBLanguage(kCs).contains(QStringLiteral("\"lada 2107\"")));

    TClipsWriter w;
    const TTemplate& engine = *(*kb->Templates)[0];
    // Each element's description through the library is compared with the matching writer method,
    // element by element: template, slot declaration, rule, fact, function and global.
    EXPECT_EQ(engine.GetDescriptionOnKBLanguage(kCs, kb.get()), w.Template(engine, kb.get()));
    EXPECT_EQ(engine.Slot(1)->GetDescriptionOnKBLanguage(kCs, QStringLiteral("2")), w.Slot(QStringLiteral("2"), *engine.Slot(1)));
    EXPECT_EQ((*kb->Rules)[0]->GetDescriptionOnKBLanguage(kCs), w.Rule(*(*kb->Rules)[0]));
    EXPECT_EQ((*kb->Facts)[0]->GetDescriptionOnKBLanguage(kCs), w.Fact(*(*kb->Facts)[0]));
    EXPECT_EQ((*kb->Functions)[0]->GetDescriptionOnKBLanguage(kCs), w.Function(*(*kb->Functions)[0]));
    EXPECT_EQ((*kb->Vars)[0]->GetDescriptionOnKBLanguage(kCs), w.GlobalVar(*(*kb->Vars)[0]));
    // The expected prefix is built with a hyphen that is then replaced, giving "package car
    // diagnosis;" as the text the Drools library must start with.
    EXPECT_TRUE(kb->GetDescriptionOnKBLanguage(kDrls).startsWith(QStringLiteral("package car-diagnosis;").replace('-', ' ')))
        << kb->GetDescriptionOnKBLanguage(kDrls).left(80).toStdString();
}

// The car base with 3000 more facts: a program of several hundred thousand characters.
std::unique_ptr<TKnowledgeBase> longCarBase()
{
    auto kb = codefix::carBase();
    for (int i = 0; i < 3000; ++i) {
        // Each of the 3000 clones copies fact 0 and gets the ID F100 through F3099, so no ID
        // repeats and the program grows well past 64 KiB.
        auto f = New<TFact>();
        f->MakeACloneFrom((*kb->Facts)[0]);
        f->ID = QStringLiteral("F%1").arg(i + 100);
        kb->Facts->Add(std::move(f));
    }
    return kb;
}

// A whole base's program is handed over by the library without a copy once it is long; short
// texts are copies. Either way the host sees the writer's text, as a copy or in place, and the
// library releases each exactly once (a double or wrong release would abort the run).
TEST(LanguageLibrary, LongAndShortProgramsReachTheHostWhole)
{
    auto small = codefix::carBase();
    auto large = longCarBase();
    // Both bases go through both the copying entry and the callback entry.
    for (const TKnowledgeBase* kb : {small.get(), large.get()}) {
        const QString expected = TClipsWriter().KnowledgeBase(*kb);
        // Each base runs two rounds, so a release that freed the text twice or kept stale state
        // would show on the second call.
        for (int round = 0; round < 2; ++round) {
            QString copied;
            ASSERT_EQ(LanguageLibrary::KnowledgeBaseText(kCs, *kb, copied), 0);
            EXPECT_EQ(copied, expected);
            QString seen;
            ASSERT_EQ(LanguageLibrary::UseKnowledgeBaseText(kCs, *kb, [&](QStringView text) { seen = text.toString(); }), 0);
            EXPECT_EQ(seen, expected);
        }
        // This confirms the small base stays at or under 64*1024 characters and the large one goes
        // over, so both the copy path and the in-place path are exercised.
        EXPECT_EQ(kb == large.get(), expected.size() > 64 * 1024) << "one text of each kind";
    }
    bool called = false;
    // A missing file and a library without the entry both give -2, and the callback is never
    // called in either case.
    EXPECT_EQ(LanguageLibrary::UseKnowledgeBaseText(QStringLiteral("/nonexistent/cs.so"), *small, [&](QStringView) { called = true; }), -2);
    EXPECT_EQ(LanguageLibrary::UseKnowledgeBaseText(kInference, *small, [&](QStringView) { called = true; }), -2);
    EXPECT_FALSE(called);
}

// An export is written a piece at a time by a library that can, whole by one that can't (the
// stand-in hands over the base's description): either way the file holds the text's lines.
TEST(LanguageLibrary, AnExportFileHoldsTheProgramsLinesHoweverItIsWritten)
{
    auto kb = longCarBase();
    // The description mixes CR LF, a bare LF, an empty line and a last line without a line feed.
    // The pass-through library hands it over as the export text, so line splitting is tested on
    // every line-end form.
    kb->Description = QStringLiteral("first\r\nsecond\n\nlast without a line feed");
    const QString kFzcs = QStringLiteral(ORVX_PROGRAM_DIR "/Dll/fzcs.so");
    const QString kPassThrough = QStringLiteral(ORVX_PASSTHROUGH_CS);
    struct Case {
        QString library;
        QString text;
    };
    // Each case pairs a library with the text it is expected to produce, so the file can be
    // checked against ExportFiles::TextLines of that text.
    const Case cases[] = {{kCs, TClipsWriter().KnowledgeBase(*kb)},
                          {kFzcs, TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(*kb)},
                          {kDrls, TDroolsWriter().KnowledgeBase(*kb)},
                          {kPassThrough, kb->Description}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("out.txt"));
        QString failure;
        ASSERT_EQ(LanguageLibrary::WriteKnowledgeBase(c.library, *kb, file, failure), 0) << c.library.toStdString();
        EXPECT_TRUE(readAll(file) == ExportFiles::TextLines(c.text)) << c.library.toStdString();
        EXPECT_TRUE(failure.isEmpty());

        const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/x.clp"));
        // An unwritable path gives -3 and a failure naming the file. The same failure string is
        // reused, so it must be overwritten rather than left empty.
        EXPECT_EQ(LanguageLibrary::WriteKnowledgeBase(c.library, *kb, unwritable, failure), -3);
        EXPECT_TRUE(failure.contains(QStringLiteral("x.clp"))) << failure.toStdString();
    }
    const QString none = dir.filePath(QStringLiteral("none.clp"));
    QString failure;
    // A missing library and one without the entry both give -2, and neither creates the target
    // file.
    EXPECT_EQ(LanguageLibrary::WriteKnowledgeBase(QStringLiteral("/nonexistent/cs.so"), *kb, none, failure), -2);
    EXPECT_EQ(LanguageLibrary::WriteKnowledgeBase(kInference, *kb, none, failure), -2);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(LanguageLibrary, AMissingLibraryOrExportGivesAnEmptyText)
{
    auto kb = codefix::carBase();
    EXPECT_EQ(kb->GetDescriptionOnKBLanguage(QStringLiteral("/nonexistent/cs.so")), QString());
    // Both a missing library and one without the export give an empty text rather than an error.
    EXPECT_EQ(kb->GetDescriptionOnKBLanguage(kInference), QString());
}

TEST(LanguageLibrary, SaveAsWritesTheTextAsCrLfLinesWithUnderscoresKept)
{
    auto kb = codefix::carBase();
    (*kb->Facts)[1]->Slot(0)->Value = QStringLiteral("lada_2107");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("car.clp"));
    ASSERT_TRUE(LanguageLibrary::SaveAs(*kb, kCs, file));
    QString expected = TClipsWriter().KnowledgeBase(*kb);
    // Unlike the description, the saved file keeps underscores, turns each LF into CR LF, and is
    // read back as UTF-8.
    expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(QString::fromUtf8(readAll(file)), expected);

    const QString empty = dir.filePath(QStringLiteral("none.clp"));
    // With a missing library, SaveAs still reports success but writes an empty file.
    EXPECT_TRUE(LanguageLibrary::SaveAs(*kb, QStringLiteral("/nonexistent/cs.so"), empty));
    EXPECT_EQ(readAll(empty), QByteArray());
    // An unwritable folder makes the result false, and its Failure names the file.
    const TFormatResult unwritable = LanguageLibrary::SaveAs(*kb, kCs, dir.filePath(QStringLiteral("no/such/folder/x.clp")));
    EXPECT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.Failure.contains(QStringLiteral("x.clp"))) << "the failure names the file";
}

TEST(LanguageLibrary, LoadFromFileAsReplacesTheElementsWithNewIdentifiers)
{
    auto source = codefix::carBase();
    source->FactOrderMark(QStringLiteral("1"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("car.clp"));
    ASSERT_TRUE(LanguageLibrary::SaveAs(*source, kCs, file));

    auto kb = fixture::base(QStringLiteral("Target"));
    // The target already holds a template T007 named "old". After loading there are exactly three
    // templates with engine first, so the old one is replaced, and the new ones are numbered from
    // T001.
    kb->Templates->Add(codefix::templ(QStringLiteral("T007"), QStringLiteral("old"), QStringLiteral("Old"), {}));
    const TFormatResult read = LanguageLibrary::LoadFromFileAs(*kb, kCs, file);
    ASSERT_TRUE(read) << read.Failure.toStdString();
    EXPECT_EQ(read.Skipped, 0);
    EXPECT_EQ(kb->Name, QStringLiteral("Target")) << "the base keeps its own name";
    ASSERT_EQ(kb->Templates->Count(), 3);
    EXPECT_EQ((*kb->Templates)[0]->ShortName, QStringLiteral("engine"));
    EXPECT_EQ((*kb->Templates)[2]->ID, QStringLiteral("T003"));
    ASSERT_EQ(kb->Rules->Count(), 3);
    EXPECT_EQ((*kb->Rules)[2]->ID, QStringLiteral("R003"));
    // Salience comes back as the text "10", not as a number.
    EXPECT_EQ((*kb->Rules)[0]->Salience, QStringLiteral("10"));
    // Rules are taken before facts, so the facts inside them number from the empty fact list.
    EXPECT_EQ((*kb->Rules)[0]->Conditions->Shared(0)->Fact->ID, QStringLiteral("F001"));
    ASSERT_EQ(kb->Facts->Count(), 2);
    EXPECT_EQ((*kb->Facts)[1]->ID, QStringLiteral("F002"));
    // Only templates, rules and facts are loaded. Functions and globals stay empty even though the
    // source has them.
    EXPECT_EQ(kb->Functions->Count(), 0) << "functions and global variables are not taken over";
    EXPECT_EQ(kb->Vars->Count(), 0);
    QSet<QString> shapes;
    for (const auto& r : *source->Rules)
        shapes.insert(r->GetRUID());
    // One rule template is made per distinct GetRUID of the source rules. They are numbered from
    // G001, and rule 0 is linked to the first of them.
    ASSERT_EQ(kb->GRules->Count(), shapes.size()) << "one rule template per shape of the loaded rules";
    EXPECT_EQ((*kb->GRules)[0]->ID, QStringLiteral("G001"));
    EXPECT_EQ(kb->IndexOfGRule((*kb->Rules)[0]), 0);
}

TEST(LanguageLibrary, LoadFromFileAsReportsWhatTheReaderSkipped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.clp"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds one template, one defclass and one rule with a (not ...) pattern. The reader
    // keeps the template and skips the other two.
    f.write("(deftemplate a (slot b))\n(defclass C (is-a USER))\n(defrule r (not (a)) => (halt))\n");
    f.close();
    auto kb = fixture::base();
    const TFormatResult read = LanguageLibrary::LoadFromFileAs(*kb, kCs, file);
    EXPECT_TRUE(read);
    EXPECT_EQ(read.Skipped, 2);
    EXPECT_EQ(kb->Templates->Count(), 1);
    ASSERT_EQ(read.Notes.size(), 1) << "the skipped constructs are reported to the caller, who shows them";
    // The skips are reported as a single note ending in the count ": 2", not one note per
    // construct.
    EXPECT_TRUE(read.Notes.first().endsWith(QStringLiteral(": 2")));
    EXPECT_FALSE(LanguageLibrary::LoadFromFileAs(*kb, kCs, dir.filePath(QStringLiteral("missing.clp"))));
    // The file exists and is valid CLIPS, so this failure comes only from the Drools library
    // having no reader.
    EXPECT_FALSE(LanguageLibrary::LoadFromFileAs(*kb, kDrls, file)) << "a library without a reader reads nothing";
}

} // namespace
