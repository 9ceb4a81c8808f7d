#include "plugins/PluginHost.h"

#include "exchange/Formats.h"
#include "exchange/LanguageLibrary.h"
#include "model/KnowledgeBase.h"
#include "plugins/ImportedBase.h"
#include "plugins/LoadedLibrary.h"
#include "storage/ProjectFile.h"
#include "storage/snapshot/BaseSnapshots.h"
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
    Refused.clear();
    QStringList files;
    Plugins::FindDlls(dllFolder.isEmpty() ? Plugins::DllFolder() : dllFolder, files);
    for (const QString& path : files) {
        TLoadedLibrary lib(path);
        if (lib.IsRefused()) {
            Refused << lib.ErrorString();
            continue;
        }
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

namespace Plugins {

int LoadFromCXLFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    return runImporter(kb, dllName, fName, true);
}

int LoadFromBirchFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    return runImporter(kb, dllName, fName, false);
}

int SaveToCmapTools(const TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    try {
        TLoadedLibrary lib(dllName);
        auto execute = lib.Resolve<OrvxExporterExecuteFn>(kExecute);
        if (!execute)
            return 0;
        const QString project = ProgramFolder::Path(QStringLiteral("Data/dll_ekb.tmp"));
        QDir().mkpath(QFileInfo(project).absolutePath());
        // The writer sets the data types of slots it writes; the user's base stays as it is.
        TList<TKnowledgeBase> copy;
        Snapshot::CopyBases({&kb}, {&kb}, copy);
        if (copy.IsEmpty() || ProjectFile::WriteQuiet(*copy[0], project) != 0)
            return -1;
        OrvxChar* text = nullptr;
        const int rc = execute(&text, TextOf(project), TextOf(fName));
        lib.TakeText(text);
        return rc == 0 ? 0 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {

// The plug-ins the program knows, by file (base name in Dll/), and what their formats are.
struct TPluginEntry {
    const char* file;
    const char* key;
    const char* caption;
    const char* extension;
    const char* filter;
    enum { CXL, Birch, Exporter } run;
};

const TPluginEntry kPlugins[] = {
    {"cxl.i", "cxl", "CmapTools (CXL 1.0) [beta]", "cxl", "Cmap Tools files (*.cxl)", TPluginEntry::CXL},
    {"owl.i", "owl-import", "Protege [beta]", "owl", "Protege files (*.owl)", TPluginEntry::CXL},
    {"xmind.i", "xmind", "XMind [beta]", "xmind", "XMind files (*.xmind)", TPluginEntry::CXL},
    {"xmiin", "xmi", "StarUML files (XMI 1.1)", "xml", "StarUML files (XMI 1.1) (*.xml)", TPluginEntry::CXL},
    {"xmi.2.1.staruml.i", "xmi21", "StarUML files (XMI 2.1)", "xmi", "StarUML files (XMI 2.1) (*.xmi)",
     TPluginEntry::CXL},
    {"xml.birch.std.i", "birch-std", "Birch State Transition Diagrams (.xml)", "xml", "Birch files (*.xml)",
     TPluginEntry::Birch},
    {"xml.birch.et.i", "birch-et", "Birch Event Trees (.xml)", "xml", "Birch files (*.xml)", TPluginEntry::Birch},
    {"topicout", "xtm", "CmapTools (XTM 1.0) [beta]", "xtm", "XTM files (*.xtm)", TPluginEntry::Exporter},
};

TFormatResult importerResult(int rc, const QString& dll, const QString& file)
{
    if (rc == 0)
        return TFormatResult::Success();
    return TFormatResult::Fail(QStringLiteral("the plug-in %1 could not read %2").arg(dll, file));
}

} // namespace

QStringList RegisterPluginFormats(const QString& dllFolder)
{
    const QDir dir(dllFolder.isEmpty() ? DllFolder() : dllFolder);
    QStringList added;
    for (const TPluginEntry& p : kPlugins) {
        const QString path = dir.filePath(QString::fromLatin1(p.file) + LanguageLibrary::Suffix());
        if (!QFileInfo(path).isFile() || !TLoadedLibrary(path).Has(kExecute))
            continue;
        TFormat f;
        f.Key = QString::fromLatin1(p.key);
        f.Caption = QString::fromLatin1(p.caption);
        f.Extension = QString::fromLatin1(p.extension);
        f.Filter = QString::fromLatin1(p.filter);
        f.DefaultFolder = QStringLiteral("Models");
        f.Library = QString::fromLatin1(p.file);
        switch (p.run) {
        case TPluginEntry::CXL:
        case TPluginEntry::Birch: {
            const bool cxl = p.run == TPluginEntry::CXL;
            f.Direction = TFormatDirection::Import;
            f.Read = [path, cxl](const QString& file, TKnowledgeBase& into) {
                return importerResult(cxl ? LoadFromCXLFile(into, path, file) : LoadFromBirchFile(into, path, file),
                                      path, file);
            };
            break;
        }
        case TPluginEntry::Exporter:
            f.Direction = TFormatDirection::Export;
            f.Write = [path](const TKnowledgeBase& kb, const QString& file) {
                if (SaveToCmapTools(kb, path, file) != 0)
                    return TFormatResult::Fail(QStringLiteral("the plug-in %1 could not write %2").arg(path, file));
                return TFormatResult::Success();
            };
            break;
        }
        Formats::Register(std::move(f));
        added << QString::fromLatin1(p.key);
    }
    return added;
}

} // namespace Plugins
