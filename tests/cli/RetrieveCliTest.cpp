// orvx-cli retrieve on the bundled case sample: the ranking printed as the task keeps it, the
// task saved into a copy, and the refusals with their exit codes.
#include "CliTestSupport.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The patients sample is a case base (the fixture asserts Kind 1); the cars sample serves as a
// base that retrieve must refuse with "is not a case base".
const QString kPatients = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/patients_en.ekb");
const QString kCars = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb");

// The sample is read once into kb, so each test can compare the CLI's output with the fact, slot
// and task data of the same file.
class CliRetrieve : public ::testing::Test {
protected:
    void SetUp() override
    {
        kb.Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(kPatients, kb), 0);
        ASSERT_EQ(kb.Kind, 1);
        // Template 0 is used as the respiratory template and fact 0 as its first case; the assert
        // at the end ties the fact to the template by ShortName.
        respiratory = kb.Templates->Items(0);
        // the first respiratory case of the sample, asked for slot by slot
        first = kb.Facts->Items(0);
        ASSERT_EQ(first->ShortName, respiratory->ShortName);
    }
    // Builds the retrieve arguments for a query equal to f: the file, the template's short name,
    // then one Name=Value per slot with no weight. A fact whose first slot is Age with value 67
    // adds "Age=67".
    QStringList exactly(const TFact& f) const
    {
        QStringList args{"retrieve", kPatients, respiratory->ShortName};
        for (const auto& s : *f.Slots)
            args << s->Name + "=" + s->Value;
        return args;
    }

    TKnowledgeBase kb;
    TTemplate* respiratory = nullptr;
    TFact* first = nullptr;
};

TEST_F(CliRetrieve, PrintsEveryCaseBestFirst)
{
    const CliResult r = runCli(exactly(*first));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kb.Facts->Count());
    // The queried case matches itself exactly, so it must come first with similarity 1.
    EXPECT_EQ(lines.first(), first->ID + "=1");
    // Starting above 1 lets the first line pass; after that each similarity must not exceed the
    // one printed before it.
    double previous = 2;
    QSet<QString> ids;
    for (const QString& l : lines) {
        const QStringList parts = l.split('=');
        ASSERT_EQ(parts.size(), 2) << l.toStdString();
        ids.insert(parts[0]);
        bool ok = false;
        const double v = parts[1].toDouble(&ok);
        ASSERT_TRUE(ok) << l.toStdString();
        EXPECT_LE(v, previous) << "best first";
        EXPECT_GE(v, 0);
        previous = v;
    }
    // As many distinct IDs as lines means each case is listed exactly once.
    EXPECT_EQ(ids.size(), kb.Facts->Count());
}

TEST_F(CliRetrieve, WeightsAndServiceNamesOfSlots)
{
    // Two values only: the heavier decides. Age 67 with weight 5 puts the 67-year-old first.
    const TSlot* age = respiratory->Slot(0);
    const TSlot* temperature = respiratory->Slot(1);
    // Age is named by its ShortName and Temperature by its Name, so both kinds of slot name are
    // accepted; ":5" is the weight.
    const CliResult r = runCli({"retrieve", kPatients, respiratory->ShortName, age->ShortName + "=67:5",
                                temperature->Name + "=39.2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString top = r.out.section('\n', 0, 0);
    // A negative index means the top ID is unknown; the assert guards the Items call below.
    const int f = kb.IndexOfFactByID(top.section('=', 0, 0));
    ASSERT_GE(f, 0);
    EXPECT_EQ(kb.Facts->Items(f)->Slot(0)->Value, "67");
}

TEST_F(CliRetrieve, SavesTheTaskIntoACopy)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("with-task.ekb");
    QStringList args = exactly(*first);
    args << "--save-task" << out;
    // The input's bytes are taken before the run to show that --save-task writes only the copy.
    const QByteArray original = [] {
        QFile f(kPatients);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const CliResult r = runCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TKnowledgeBase saved;
    saved.Init();
    ASSERT_EQ(ProjectFile::ReadQuiet(out, saved), 0);
    ASSERT_EQ(saved.Tasks->Count(), kb.Tasks->Count() + 1);
    const TTask* task = saved.Tasks->Last();
    // The saved task keeps the printed ranking as text with CRLF endings: output
    // "F001=1\nF002=0.5\n" is stored as "F001=1\r\nF002=0.5\r\n".
    EXPECT_EQ(task->CBRPResults->Text(), r.out.split('\n', Qt::SkipEmptyParts).join("\r\n") + "\r\n");
    ASSERT_TRUE(task->F1);
    EXPECT_EQ(task->F1->Slot(0)->Value, first->Slot(0)->Value);
    // The query gave no weight for this slot, and the stored Constraint is "1".
    EXPECT_EQ(task->F1->Slot(0)->Constraint, "1");
    EXPECT_FALSE(task->ID.isEmpty());
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Writing the re-read copy gives the bytes on disk, so the saved task survives a read and
    // write unchanged.
    EXPECT_EQ(ProjectFile::ToBytes(saved), written.readAll()) << "the task reads back to the same bytes";
    QFile again(kPatients);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), original) << "the base read stays as it was";
}

TEST_F(CliRetrieve, AQueryWithoutValuesFails)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("never.ekb");
    // An empty value leaves nothing to compare: exit 1, unlike the refusals with exit 2, and the
    // copy is never written.
    const CliResult r = runCli({"retrieve", kPatients, respiratory->ShortName, "Age=", "--save-task", out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("retrieval failed")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CliRetrieve, RefusesWhatItCannotRetrieveFrom)
{
    struct {
        QStringList args;
        const char* said;
    } const cases[] = {
        {{"retrieve", kCars, "x"}, "is not a case base"},
        {{"retrieve", kPatients, "no-such-template", "Age=1"}, "has no template"},
        {{"retrieve", kPatients, respiratory->ShortName, "Height=1"}, "has no slot"},
        {{"retrieve", kPatients, respiratory->ShortName, "Age=1:9"}, "must be 1 to 5"},
        {{"retrieve", kPatients, respiratory->ShortName, "Age"}, "SLOT=VALUE"},
        {{"retrieve", kPatients}, "usage"},
        {{"retrieve", QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/broken.ekb"), "x"}, ""},
        {{"retrieve", "/no/such/file.ekb", "x"}, ""},
    };
    // Every refusal exits 2 with empty stdout and non-empty stderr; for the two unreadable files
    // said is "", so only the non-empty stderr is checked.
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.said))) << r.err.toStdString();
    }
}

// Only the last colon splits off a weight: "Time=10:30:2" queries value "10:30" with weight 2.
// F001 holds "10:30" and scores 1; F002 holds "10" and scores 0.
TEST(CliRetrieveValues, AValueWithAColonTakesAnExplicitWeight)
{
    QTemporaryDir dir;
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    kb->Kind = 1;
    auto t = New<TTemplate>();
    t->ID = "T001";
    t->Name = t->ShortName = "visit";
    auto slot = std::make_shared<TSlot>();
    slot->Name = slot->ShortName = "Time";
    slot->DataType = "String";
    t->Slots->Add(slot);
    kb->Templates->Add(t);
    for (const char* v : {"10:30", "10"}) {
        auto f = New<TFact>();
        f->ID = kb->NewID("F");
        f->Name = f->ShortName = "visit";
        // Each fact's slot copies the template's slot, so Name, ShortName and DataType match it
        // and only Value differs.
        auto s = std::make_shared<TSlot>(*slot);
        s->Value = v;
        f->Slots->Add(s);
        kb->Facts->Add(f);
    }
    const QString path = dir.filePath("visits.ekb");
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, path), 0);
    const CliResult r = runCli({"retrieve", path, "visit", "Time=10:30:2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "F001=1\nF002=0\n");
}

} // namespace
