#include "ModelBuilders.h"
#include "exchange/Formats.h"
#include "model/Template.h"
#include "plugins/LoadedLibrary.h"
#include "plugins/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kBuiltDll = QStringLiteral(ORVX_PROGRAM_DIR "/Dll");

void touch(const QString& path, const QByteArray& content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void copyLibrary(const QString& name, const QString& to)
{
    QDir().mkpath(to);
    ASSERT_TRUE(QFile::copy(kBuiltDll + QLatin1Char('/') + name, to + QLatin1Char('/') + name));
}

TEST(FindDlls, TakesEveryNameWithTheSuffixAndSearchesFoldersWithoutADot)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.so")));
    touch(dir.filePath(QStringLiteral("x.so.bak")));
    touch(dir.filePath(QStringLiteral("notes.txt")));
    touch(dir.filePath(QStringLiteral("A.SO")));
    touch(dir.filePath(QStringLiteral("sub/b.so")));
    touch(dir.filePath(QStringLiteral("sub/deeper/c.so")));
    touch(dir.filePath(QStringLiteral("sub.d/d.so")));
    QStringList found;
    Plugins::FindDlls(dir.path(), found);
    found.sort();
    QStringList expected = {dir.filePath(QStringLiteral("a.so")), dir.filePath(QStringLiteral("sub/b.so")),
                            dir.filePath(QStringLiteral("sub/deeper/c.so")), dir.filePath(QStringLiteral("x.so.bak"))};
    expected.sort();
    EXPECT_EQ(found, expected);
    Plugins::FindDlls(dir.path(), found);
    EXPECT_EQ(found.size(), 4) << "a path already listed is not added again";
}

TEST(LanguageLibraries, DiscoveryListsTheLanguageLibrariesSortedByTheirText)
{
    QTemporaryDir dir;
    for (const char* lib : {"fzcs.so", "cs.so", "drls.so", "inference.so"})
        copyLibrary(QString::fromLatin1(lib), dir.filePath(QStringLiteral("Dll")));
    TLanguageLibraries langs;
    EXPECT_EQ(langs.LoadKRLDlls(dir.filePath(QStringLiteral("Dll"))), 0);
    ASSERT_EQ(langs.List.Count(), 3) << "the inference library is no language library";
    EXPECT_EQ(langs.List.ValueFromIndex(0), QStringLiteral("CLIPS 6.30"));
    EXPECT_EQ(langs.List.ValueFromIndex(1), QStringLiteral("Drools 7"));
    EXPECT_EQ(langs.List.ValueFromIndex(2), QStringLiteral("FuzzyCLIPS 6.10"));
    EXPECT_EQ(langs.CurrentIndex, 0);
    EXPECT_EQ(langs.CurrentPath(), dir.filePath(QStringLiteral("Dll/cs.so")));
}

TEST(LanguageLibraries, NoLanguageLibraryOrAnUnloadableOneLeavesNoLanguage)
{
    QTemporaryDir empty;
    TLanguageLibraries langs;
    EXPECT_EQ(langs.LoadKRLDlls(empty.path()), -1);
    EXPECT_TRUE(langs.List.IsEmpty());
    EXPECT_EQ(langs.CurrentIndex, -1);
    EXPECT_TRUE(langs.CurrentPath().isEmpty());

    QTemporaryDir broken;
    copyLibrary(QStringLiteral("cs.so"), broken.path());
    touch(broken.filePath(QStringLiteral("zz.so")), "not a library");
    TLanguageLibraries again;
    EXPECT_EQ(again.LoadKRLDlls(broken.path()), -1);
    EXPECT_EQ(again.CurrentIndex, -1);
}

TEST(LibraryAbi, ALibraryOfAnotherInterfaceVersionIsRefusedBeforeAnyCall)
{
    const QString libs = QStringLiteral(ORVX_TEST_LIBS_DIR);
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"other-abi.so", "interface 999, this program needs 1"},
        {"no-abi.so", "has no interface version"},
    };
    for (const auto& c : cases) {
        TLoadedLibrary lib(libs + QLatin1Char('/') + QString::fromLatin1(c.file));
        EXPECT_FALSE(lib.IsLoaded()) << c.file;
        EXPECT_TRUE(lib.IsRefused()) << c.file;
        EXPECT_TRUE(lib.ErrorString().contains(QString::fromLatin1(c.reason))) << lib.ErrorString().toStdString();
        EXPECT_EQ(lib.Resolve<OrvxDllInfoFn>("DllInfo"), nullptr) << c.file;
        QString text;
        EXPECT_EQ(lib.CallText("DllInfo", text), -2) << c.file << ": the export is never called";
    }
    TLoadedLibrary ours(kBuiltDll + QStringLiteral("/cs.so"));
    EXPECT_TRUE(ours.IsLoaded());
    EXPECT_FALSE(ours.IsRefused());
}

TEST(LibraryAbi, DiscoverySkipsRefusedLibrariesAndSaysWhy)
{
    QTemporaryDir dir;
    copyLibrary(QStringLiteral("cs.so"), dir.path());
    for (const char* f : {"other-abi.so", "no-abi.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVX_TEST_LIBS_DIR "/") + QString::fromLatin1(f), dir.filePath(QString::fromLatin1(f))));
    TLanguageLibraries langs;
    EXPECT_EQ(langs.LoadKRLDlls(dir.path()), 0);
    ASSERT_EQ(langs.List.Count(), 1);
    EXPECT_EQ(langs.List.ValueFromIndex(0), QStringLiteral("CLIPS 6.30"));
    ASSERT_EQ(langs.Refused.size(), 2);
    for (const QString& why : langs.Refused)
        EXPECT_TRUE(why.contains(QStringLiteral("-abi.so"))) << why.toStdString();
}

TEST(PluginFormats, APlugInFoundInTheDllFolderBecomesAFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVX_TEST_LIBS_DIR "/fake-importer.so"), dir.filePath(QStringLiteral("cxl.i.so"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVX_TEST_LIBS_DIR "/other-abi.so"), dir.filePath(QStringLiteral("xmiin.so"))));
    const QStringList added = Plugins::RegisterPluginFormats(dir.path());
    EXPECT_EQ(added, QStringList{QStringLiteral("cxl")}) << "a refused library adds no format";
    const TFormat* cxl = Formats::Find(QStringLiteral("cxl"));
    ASSERT_NE(cxl, nullptr);
    EXPECT_EQ(cxl->Caption, QStringLiteral("CmapTools (CXL 1.0) [beta]"));
    EXPECT_EQ(cxl->Direction, TFormatDirection::Import);
    ASSERT_TRUE(cxl->CanRead());
    EXPECT_FALSE(cxl->CanWrite());

    auto kb = fixture::base();
    kb->Rules->Add(fixture::rule(QStringLiteral("R001"), QStringLiteral("r")));
    const TFormatResult read = cxl->Read(QStringLiteral("/models/Garden.cxl"), *kb);
    EXPECT_TRUE(read) << read.Failure.toStdString();
    ASSERT_EQ(kb->Templates->Count(), 1);
    EXPECT_EQ((*kb->Templates)[0]->Name, QStringLiteral("Garden"));
    EXPECT_TRUE(kb->Rules->IsEmpty()) << "an import replaces the base's elements";
    Formats::Unregister(QStringLiteral("cxl"));
}

TEST(ModuleList, VersionsComeFromTheLibrariesThatArePresent)
{
    QTemporaryDir dir;
    copyLibrary(QStringLiteral("cs.so"), dir.path());
    copyLibrary(QStringLiteral("drls.so"), dir.path());
    TModuleList modules;
    modules.Fill();
    ASSERT_EQ(modules.Lines.Count(), 27);
    EXPECT_EQ(modules.Lines.Strings(0), QStringLiteral("CBR Inference machine=6.2022"));
    modules.LoadVersions(dir.path());
    EXPECT_EQ(modules.Lines.Strings(2), QStringLiteral("CLIPS Support=2.2025"));
    EXPECT_EQ(modules.Lines.Strings(6), QStringLiteral("DROOLS Support=2.2025"));
    EXPECT_EQ(modules.Lines.Strings(8), QStringLiteral("FuzzyCLIPS Support=fzcs.dll")) << "a missing library keeps its file name";
    EXPECT_EQ(modules.Lines.Strings(26), QStringLiteral("XMind Importer (ORVX.iMind)=xmind.i.dll"));
}

TEST(Importers, AMissingPlugInGivesAnEmptyImport)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("t")));
    kb->Rules->Add(fixture::rule(QStringLiteral("R001"), QStringLiteral("r")));
    EXPECT_EQ(Plugins::LoadFromCXLFile(*kb, QStringLiteral("/nonexistent/cxl.i.so"), QStringLiteral("model.cxl")), 0);
    EXPECT_TRUE(kb->Templates->IsEmpty());
    EXPECT_TRUE(kb->Rules->IsEmpty());
    EXPECT_EQ(Plugins::LoadFromBirchFile(*kb, kBuiltDll + QStringLiteral("/cs.so"), QStringLiteral("x.xml")), 0)
        << "a library without Execute imports nothing";
}

} // namespace
