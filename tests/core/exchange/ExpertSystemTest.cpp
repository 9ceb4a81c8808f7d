// The expert-system builder: folder names, the folder itself, the logo and what it reports.
#include "exchange/es/ExpertSystem.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "storage/ProjectFile.h"
#include "storage/TextFile.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray kPngHead = QByteArray("\x89PNG\r\n\x1a\n", 8);

// Stands in for the picture decoders of the windows: a PNG signature is a picture.
bool startsLikePng(const QByteArray& bytes)
{
    return bytes.startsWith(kPngHead);
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return !extra || f.setPermissions(f.permissions() | extra);
}

// A small program folder: ORVX, a library, a language file, settings and the list.
class ExpertSystemBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        const QString p = program.path();
        ASSERT_TRUE(writeFile(p + "/ORVX", "#!/bin/sh\n", QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        ASSERT_TRUE(writeFile(p + "/orvx-engine", "engine", QFile::ExeOwner));
        ASSERT_TRUE(writeFile(p + "/lib/liborvx-core.so.0", "library"));
        ASSERT_TRUE(writeFile(p + "/Lang/en/012.lan", "a=b\r\n"));
        ASSERT_TRUE(writeFile(p + "/Config/orvx.cfg", "lang=ru\r\nmode=\r\nadmin_keyword=secret\r\ntessel_server_url=host\r\n"));
        setList({"; comment", "/Config", "/Config/orvx.cfg", "/lib", "/lib/liborvx-core.so.0", "/orvx-engine", "",
                 "/Lang", "/Lang/en", "/Lang/en/012.lan"});
        QDir(p).mkdir("Expert systems");
        kb.Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb"), kb), 0);
        ASSERT_FALSE(kb.Tasks->IsEmpty());
        task = kb.Tasks->Items(0);
        task->Name = ExpertSystem::AdjustedName(task->Name);
    }

    void setList(const QStringList& lines)
    {
        QFile::remove(program.filePath("Config/es_files_list.txt"));
        ASSERT_EQ(TextFile::WriteLines(program.filePath("Config/es_files_list.txt"), lines), 0);
    }

    ExpertSystem::TBuildOptions options(int platform = ExpertSystem::ProjectFilePlatform)
    {
        ExpertSystem::TBuildOptions o;
        o.Parent = program.filePath("Expert systems");
        o.ProgramDir = program.path();
        o.Platform = platform;
        o.Lang = QStringLiteral("en");
        o.IsPicture = &startsLikePng;
        return o;
    }

    QTemporaryDir program;
    TKnowledgeBase kb;
    TTask* task = nullptr;
};

TEST(ExpertSystemName, FolderNameOfTheTimeAndTheAdjustedName)
{
    const QDateTime at(QDate(2026, 1, 2), QTime(10, 0));
    EXPECT_EQ(ExpertSystem::MillisecondsOfYear(at), 122400000);
    const QString adjusted = ExpertSystem::AdjustedName(QString::fromUtf8("  Диагностика двигателя "));
    EXPECT_EQ(adjusted, QString::fromUtf8("Диагностика_двигателя"));
    EXPECT_EQ(ExpertSystem::FolderName(122400000, adjusted), QString::fromUtf8("122400000_Диагностика_двигателя"));
}

TEST(ExpertSystemName, NeverLeavesItsFolder)
{
    const struct {
        const char* typed;
        const char* part; // what follows "7_"
    } cases[] = {
        {"Engine (petrol)", "Engine__petrol_"},
        {"a/b\\c", "a_b_c"},
        {"..", "__"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"x:y*z?\"<>|", "x_y_z_____"},
        {"line\nbreak\ttab", "line_break_tab"},
        {"", "_"},
    };
    const QDir parent(QStringLiteral("/tmp/Expert systems"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString name = ExpertSystem::FolderName(7, ExpertSystem::AdjustedName(QString::fromUtf8(c.typed)));
        EXPECT_EQ(name, QStringLiteral("7_") + QString::fromUtf8(c.part));
        EXPECT_EQ(QFileInfo(parent.filePath(name)).absolutePath(), parent.path());
    }
    // a long name still makes a name a file system takes
    EXPECT_LE(ExpertSystem::FolderName(7, QString(300, QChar(0x416))).toUtf8().size(), 255);
}

TEST_F(ExpertSystemBuild, TwoBuildsOfOneMillisecondGetTwoFolders)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString why;
    const QString a = ExpertSystem::MakeFolder(program.filePath("Expert systems"), "Same", now, &why);
    const QString b = ExpertSystem::MakeFolder(program.filePath("Expert systems"), "Same", now, &why);
    ASSERT_FALSE(a.isEmpty()) << why.toStdString();
    ASSERT_FALSE(b.isEmpty()) << why.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).isDir() && QFileInfo(b).isDir());
}

TEST_F(ExpertSystemBuild, MissingParentIsNeverMade)
{
    ExpertSystem::TBuildOptions o = options();
    o.Parent = program.filePath("No such folder");
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, o);
    EXPECT_TRUE(r.Folder.isEmpty());
    EXPECT_FALSE(r.Created());
    ASSERT_EQ(r.Failures.size(), 1);
    EXPECT_TRUE(r.Failures[0].contains("no such folder")) << r.Failures[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(o.Parent));
}

TEST_F(ExpertSystemBuild, FolderHoldsTheListTheProgramTheBaseAndItsSettings)
{
    std::vector<int> steps;
    ExpertSystem::TBuildOptions o = options();
    o.Progress = [&](int p) { steps.push_back(p); };
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, o);
    ASSERT_TRUE(r.Created()) << r.Failures.join("\n").toStdString();
    const QDir es(r.Folder);
    EXPECT_EQ(QFileInfo(r.Folder).absolutePath(), program.filePath("Expert systems"));
    EXPECT_TRUE(es.dirName().endsWith("_The_car_does_not_start")) << es.dirName().toStdString();
    for (const char* part : {"ORVX", "orvx-engine", "lib/liborvx-core.so.0", "Lang/en/012.lan", "Config/orvx.cfg"})
        EXPECT_TRUE(QFileInfo(es.filePath(part)).isFile()) << part;
    // run bits survive the copy
    EXPECT_TRUE(QFileInfo(es.filePath("ORVX")).isExecutable());
    EXPECT_TRUE(QFileInfo(es.filePath("orvx-engine")).isExecutable());
    EXPECT_FALSE(QFileInfo(es.filePath("lib/liborvx-core.so.0")).isExecutable());

    QStringList cfg;
    ASSERT_EQ(TextFile::ReadLines(es.filePath("Config/orvx.cfg"), cfg), 0);
    cfg.removeAll(QString());
    EXPECT_EQ(cfg, QStringList({"lang=en", "mode=es", "tessel_server_url=host"}));

    TKnowledgeBase back;
    back.Init();
    ASSERT_EQ(ProjectFile::ReadQuiet(es.filePath(es.dirName() + ".ekb"), back), 0);
    EXPECT_EQ(back.Rules->Count(), kb.Rules->Count());
    ASSERT_EQ(back.Tasks->Count(), 1);
    EXPECT_EQ(back.Tasks->Items(0)->Name, "The_car_does_not_start");

    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 100);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(steps[i], 100);
        if (i > 0)
            EXPECT_GE(steps[i], steps[i - 1]);
    }
}

TEST_F(ExpertSystemBuild, ProgressStaysWithinAHundredOnALongList)
{
    QStringList list{"/Many"};
    for (int i = 0; i < 40; ++i)
        list << QStringLiteral("/Many/f%1").arg(i);
    setList(list);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(writeFile(program.filePath(QStringLiteral("Many/f%1").arg(i)), "x"));
    int highest = 0;
    ExpertSystem::TBuildOptions o = options();
    o.Progress = [&](int p) { highest = std::max(highest, p); };
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, o);
    EXPECT_TRUE(r.Created()) << r.Failures.join("\n").toStdString();
    EXPECT_EQ(highest, 100);
}

TEST_F(ExpertSystemBuild, TheTaskBuiltForComesFirstAndTheBaseStaysAsItWas)
{
    auto second = New<TTask>();
    second->ID = "P777";
    second->Name = "Second";
    second->K1 = &kb;
    kb.Tasks->Add(second);
    const QString logo = task->Logo_file;
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *second, options());
    ASSERT_TRUE(r.Created()) << r.Failures.join("\n").toStdString();
    EXPECT_EQ(kb.Tasks->Items(0), task);
    EXPECT_EQ(kb.Tasks->Items(1), second.get());
    TKnowledgeBase back;
    back.Init();
    const QDir es(r.Folder);
    ASSERT_EQ(ProjectFile::ReadQuiet(es.filePath(es.dirName() + ".ekb"), back), 0);
    ASSERT_EQ(back.Tasks->Count(), 2);
    EXPECT_EQ(back.Tasks->Items(0)->ID, "P777");
}

TEST_F(ExpertSystemBuild, FailedCopiesAreReportedOneByOne)
{
    const struct {
        const char* what;
        QStringList list;
        const char* failure; // part of the one failure expected
    } cases[] = {
        {"a listed file that is missing", {"/Config", "/Config/orvx.cfg", "/missing.so"}, "/missing.so: no such file"},
        {"a file before its folder", {"/Config/orvx.cfg", "/Config"}, "/Config/orvx.cfg"},
        {"an entry leaving the folder", {"/Config", "/../../escape.txt"}, "/../../escape.txt: not a path inside"},
        {"a folder listed twice", {"/Config", "/Config"}, "/Config: cannot make the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setList(c.list);
        const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, options());
        EXPECT_FALSE(r.Folder.isEmpty());
        EXPECT_FALSE(r.Created());
        ASSERT_EQ(r.Failures.size(), 1) << r.Failures.join("\n").toStdString();
        EXPECT_TRUE(r.Failures[0].contains(QString::fromUtf8(c.failure))) << r.Failures[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(program.path()).absolutePath() + "/escape.txt"));
}

TEST_F(ExpertSystemBuild, WithoutTheListOrTheProgramNothingIsCalledCreated)
{
    QFile::remove(program.filePath("Config/es_files_list.txt"));
    ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, options());
    EXPECT_FALSE(r.Created());
    EXPECT_TRUE(r.Failures.join("\n").contains("es_files_list.txt")) << r.Failures.join("\n").toStdString();

    setList({"/Config"});
    QFile::remove(program.filePath("ORVX"));
    r = ExpertSystem::Build(kb, *task, options());
    EXPECT_FALSE(r.Created());
    EXPECT_TRUE(r.Failures.join("\n").startsWith("ORVX: ")) << r.Failures.join("\n").toStdString();
}

TEST_F(ExpertSystemBuild, OnlyAReadablePictureIsShippedAsTheLogo)
{
    QTemporaryDir outside;
    const QByteArray png = kPngHead + QByteArray("rest of the picture");
    ASSERT_TRUE(writeFile(outside.filePath("logo.png"), png));
    ASSERT_TRUE(writeFile(outside.filePath("secrets.png"), "password=hunter2\n"));
    ASSERT_EQ(mkfifo(outside.filePath("fifo.png").toLocal8Bit().constData(), 0600), 0);
    const struct {
        QString logo;
        bool shipped;
    } cases[] = {
        {outside.filePath("logo.png"), true},
        {QStringLiteral("  ") + outside.filePath("logo.png") + QStringLiteral(" "), true},
        {outside.filePath("secrets.png"), false},
        {outside.filePath("fifo.png"), false},
        {outside.filePath("missing.png"), false},
        {outside.path(), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logo.toStdString());
        task->Logo_file = c.logo;
        const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, options());
        EXPECT_TRUE(r.Created()) << r.Failures.join("\n").toStdString();
        const QDir es(r.Folder);
        QFile logo(es.filePath("logo"));
        EXPECT_EQ(logo.exists(), c.shipped);
        if (c.shipped) {
            ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
            EXPECT_EQ(logo.readAll(), png);
        }
        EXPECT_EQ(r.Notes.isEmpty(), c.shipped || c.logo.isEmpty());
        // the written base names the shipped copy, the open base keeps its own path
        EXPECT_EQ(task->Logo_file, c.logo);
        TKnowledgeBase back;
        back.Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(es.filePath(es.dirName() + ".ekb"), back), 0);
        EXPECT_EQ(back.Tasks->Items(0)->Logo_file, c.shipped ? QStringLiteral("logo") : QString());
    }
    // without a picture check nothing is shipped
    task->Logo_file = outside.filePath("logo.png");
    ExpertSystem::TBuildOptions o = options();
    o.IsPicture = nullptr;
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, o);
    EXPECT_FALSE(QFileInfo::exists(QDir(r.Folder).filePath("logo")));
}

TEST_F(ExpertSystemBuild, ClipsPlatformWritesTheTasksOwnBaseUnderTheTaskLines)
{
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR)); // the CLIPS library
    task->Platfotm = ExpertSystem::PlatformText(ExpertSystem::ClipsPlatform);
    const ExpertSystem::TBuildResult r = ExpertSystem::Build(kb, *task, options(ExpertSystem::ClipsPlatform));
    ProgramFolder::SetDir(QString());
    ASSERT_TRUE(r.Created()) << r.Failures.join("\n").toStdString();
    const QDir es(r.Folder);
    EXPECT_FALSE(QFileInfo::exists(es.filePath(es.dirName() + ".ekb")));
    QStringList lines;
    ASSERT_EQ(TextFile::ReadLines(es.filePath(es.dirName() + ".clp"), lines), 0);
    ASSERT_GT(lines.size(), 8);
    const char* keys[] = {";Task_ID=P001", ";Task_Name=The_car_does_not_start", ";Task_Description=",
                          ";Task_Authors=", ";Task_Creation_date=", ";Task_Modification_date=", ";Task_Ver=",
                          ";Task_Platfotm=Windows / CLIPS-ORVX"};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::fromLatin1(keys[i]))) << lines[i].toStdString();
    const QString text = lines.join("\n");
    for (const auto& rule : *kb.Rules)
        EXPECT_TRUE(text.contains(rule->ShortName)) << rule->ShortName.toStdString();
}

TEST(ExpertSystemList, FoldersWithoutADotByName)
{
    QTemporaryDir dir;
    for (const char* name : {"20_b", "10_a", "30_c.d"})
        QDir(dir.path()).mkdir(name);
    writeFile(dir.filePath("40_file"), "x");
    EXPECT_EQ(ExpertSystem::ListOfExpertSystems(dir.path()), QStringList({"10_a", "20_b"}));
    EXPECT_TRUE(ExpertSystem::ListOfExpertSystems(dir.filePath("none")).isEmpty());
}

} // namespace
