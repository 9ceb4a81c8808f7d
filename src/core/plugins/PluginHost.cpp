#include "plugins/PluginHost.h"

#include "exchange/LanguageLibrary.h"
#include "model/KnowledgeBase.h"
#include "plugins/ImportedBase.h"
#include "plugins/LoadedLibrary.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

using namespace LibraryBoundary;

namespace Plugins {

QString DllFolder()
{
    return ProgramFolder::Path(QStringLiteral("Dll"));
}

void FindDlls(const QString& Path, QStringList& ListOfFiles)
{
    const QDir dir(Path.isEmpty() ? QDir::currentPath() : Path);
    const QString suffix = LanguageLibrary::Suffix();
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (e.isDir() && !e.isSymLink()) {
            if (!name.contains(QLatin1Char('.')))
                FindDlls(e.absoluteFilePath(), ListOfFiles);
            continue;
        }
        if (name.contains(suffix) && !ListOfFiles.contains(e.absoluteFilePath()))
            ListOfFiles << e.absoluteFilePath();
    }
}

QString CallFunction(const QString& DllName, const char* FName, bool* ok)
{
    TLoadedLibrary lib(DllName);
    QString text;
    const int rc = lib.CallText(FName, text);
    if (ok)
        *ok = rc == 0;
    return text;
}

} // namespace Plugins

int TLanguageLibraries::LoadKRLDlls(const QString& dllFolder)
{
    List.Clear();
    CurrentIndex = -1;
    QStringList files;
    Plugins::FindDlls(dllFolder.isEmpty() ? Plugins::DllFolder() : dllFolder, files);
    for (const QString& path : files) {
        TLoadedLibrary lib(path);
        if (!lib.IsLoaded())
            return -1; // a library that cannot be loaded ends discovery
        if (!lib.Has(kGetKnowledgeBaseInfo) || !lib.Has(kDllInfoV2))
            continue;
        QString info;
        if (lib.CallText(kDllInfoV2, info) != 0)
            return -1;
        List.Add(path + QLatin1Char('=') + info);
    }
    List.StableSort([](const QString& a, const QString& b) {
        return a.mid(a.indexOf(QLatin1Char('=')) + 1) < b.mid(b.indexOf(QLatin1Char('=')) + 1);
    });
    CurrentIndex = List.IsEmpty() ? -1 : 0;
    return CurrentIndex;
}

QString TLanguageLibraries::CurrentPath() const
{
    if (CurrentIndex < 0 || CurrentIndex >= List.Count())
        return QString();
    return List.Names(CurrentIndex);
}

void TModuleList::Fill()
{
    static const char* const kModules[] = {
        "CBR Inference machine=6.2022",
        "CLIPS Inference machine=6.1",
        "CLIPS Support=CS.dll",
        "CSV Exporter for decision tables (ORVX.DnTable)=1.2019",
        "CSV Importer for Sheaf=3.2020",
        "DM Support: ARAMIS=1.2014",
        "DROOLS Support=DRLS.dll",
        "Event Trees Importer (ORVX.ExTree)=xml.birch.et.i.dll",
        "FuzzyCLIPS Support=fzcs.dll",
        "FuzzyLoom Support=1.2021",
        "MDL Exporter for IBM Rational Rose=1.2016 [beta]",
        "MDL Importer for IBM Rational Rose=2.2016",
        "MDJ Importer for StarUML=2.2022",
        "OWL Exporter for Protege (ORVX.Onto)=3.2020",
        "OWL Importer for Protege=owl.i.dll",
        "PHP Importer for rule engine=1.2019",
        "Report Builder=4.2020",
        "Rule-based expert system builder=1.2016",
        "State Transition Diagram Importer (ORVX.ExSTD)=xml.birch.std.i.dll",
        "Tiny Decision Tables Editor=1.2021 [beta]",
        "Tiny Loom Editor=4.2021",
        "XMI Exporter for StarUML=1.2018 [beta]",
        "XMI v.1.1 Importer for StarUML=xmiin.dll",
        "XMI v.2.1 Importer for StarUML=xmi.2.1.staruml.i.dll",
        "XTM Exporter for CmapTools=topicout.dll",
        "XCL Importer for CmapTools=cxl.i.dll",
        "XMind Importer (ORVX.iMind)=xmind.i.dll",
    };
    Lines.Clear();
    for (const char* m : kModules)
        Lines.Add(QString::fromLatin1(m));
}

void TModuleList::LoadVersions(const QString& dllFolder)
{
    // The list names the libraries as they are called on Windows ("CS.dll"): here they carry
    // the platform's suffix, and the name is matched ignoring letter case.
    const QDir dir(dllFolder.isEmpty() ? Plugins::DllFolder() : dllFolder);
    const QStringList present = dir.entryList(QDir::Files);
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString value = Lines.ValueFromIndex(i);
        if (!value.contains(QLatin1String("dll")))
            continue;
        QString file = value;
        file.replace(QLatin1String(".dll"), LanguageLibrary::Suffix(), Qt::CaseInsensitive);
        const auto it = std::find_if(present.begin(), present.end(),
                                     [&](const QString& p) { return p.compare(file, Qt::CaseInsensitive) == 0; });
        if (it == present.end())
            continue;
        bool ok = false;
        const QString version = Plugins::CallFunction(dir.filePath(*it), kDllInfo, &ok);
        if (ok)
            Lines.SetValueFromIndex(i, version);
    }
}

// --- importer runs

namespace {

int runImporter(TKnowledgeBase& kb, const QString& dllName, const QString& fName, bool deriveRuleTemplates)
{
    try {
        ImportedBase::ClearForImport(kb);
        TLoadedLibrary lib(dllName);
        auto execute = lib.Resolve<OrvxImporterExecuteFn>(kExecute);
        if (!execute)
            return 0; // a missing plug-in imports nothing
        // The plug-in gets the full path (the 8-bit, 255-character form would cut long paths).
        TKnowledgeBase* loaded = execute(TextOf(fName), 3);
        if (!loaded)
            return -1;
        if (deriveRuleTemplates)
            ImportedBase::DeriveRuleTemplates(*loaded);
        ImportedBase::TakeOver(kb, *loaded, true);
        if (auto release = lib.Resolve<OrvxFreeKnowledgeBaseFn>(kFreeKnowledgeBase))
            release(loaded);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

int TKnowledgeBase::LoadFromCXLFile(const QString& dllName, const QString& fName)
{
    return runImporter(*this, dllName, fName, true);
}

int TKnowledgeBase::LoadFromBirchFile(const QString& dllName, const QString& fName)
{
    return runImporter(*this, dllName, fName, false);
}
