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
#include <QTemporaryFile>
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

// The plug-in's base is the host's to release, with the plug-in's own FreeKnowledgeBase.
struct TReturnedBase {
    TKnowledgeBase* base = nullptr;
    OrvxFreeKnowledgeBaseFn release = nullptr;
    ~TReturnedBase()
    {
        if (base && release)
            release(base);
    }
};

} // namespace

namespace Plugins {

TFormatResult Import(TKnowledgeBase& kb, const QString& dllName, const QString& fName, bool deriveRuleTemplates,
                     bool* missing)
{
    if (missing)
        *missing = false;
    const auto failed = [&](const QString& why) {
        ImportedBase::ClearForImport(kb);
        return TFormatResult::Fail(QStringLiteral("the plug-in %1 could not read %2: %3").arg(dllName, fName, why));
    };
    try {
        ImportedBase::ClearForImport(kb);
        TLoadedLibrary lib(dllName);
        auto executeV2 = lib.Resolve<OrvxImporterExecuteV2Fn>(kExecuteV2);
        auto execute = lib.Resolve<OrvxImporterExecuteFn>(kExecute);
        if (!executeV2 && !execute) {
            if (missing)
                *missing = true;
            return TFormatResult::Fail(QStringLiteral("the plug-in %1 is missing").arg(dllName));
        }
        TReturnedBase loaded;
        loaded.release = lib.Resolve<OrvxFreeKnowledgeBaseFn>(kFreeKnowledgeBase);
        // The plug-in gets the full path (the 8-bit, 255-character form would cut long paths).
        QString report;
        if (executeV2) {
            OrvxChar* text = nullptr;
            loaded.base = executeV2(TextOf(fName), 3, &text);
            report = lib.TakeText(text);
        } else {
            loaded.base = execute(TextOf(fName), 3);
        }
        if (!loaded.base)
            return failed(report.isEmpty() ? QStringLiteral("the plug-in gave no knowledge base") : report);
        TFormatResult result = TFormatResult::Success();
        if (!report.isEmpty())
            result.SkippedWhat = report.split(QLatin1Char('\n'));
        result.Skipped = static_cast<int>(result.SkippedWhat.size());
        if (deriveRuleTemplates && !loaded.base->Rules->IsEmpty())
            ImportedBase::DeriveRuleTemplates(*loaded.base);
        TKnowledgeBase::TAppendOnly appendOnly(kb);
        ImportedBase::TakeOver(kb, *loaded.base, true);
        return result;
    } catch (const std::exception& e) {
        return failed(QString::fromLocal8Bit(e.what()));
    }
}

int LoadFromCXLFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    bool missing = false;
    return Import(kb, dllName, fName, true, &missing) || missing ? 0 : -1;
}

int LoadFromBirchFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    bool missing = false;
    return Import(kb, dllName, fName, false, &missing) || missing ? 0 : -1;
}

int SaveToCmapTools(const TKnowledgeBase& kb, const QString& dllName, const QString& fName)
{
    try {
        TLoadedLibrary lib(dllName);
        auto execute = lib.Resolve<OrvxExporterExecuteFn>(kExecute);
        if (!execute)
            return 0;
        // A project file of this export alone in Data/ (two exports at once must not share
        // one), removed once the plug-in has read it.
        QDir().mkpath(ProgramFolder::Path(QStringLiteral("Data")));
        QTemporaryFile temp(ProgramFolder::Path(QStringLiteral("Data/dll_ekb_XXXXXX.tmp")));
        if (!temp.open())
            return -1;
        const QString project = temp.fileName();
        temp.close();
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

} // namespace

QStringList RegisterPluginFormats(const QString& dllFolder)
{
    const QDir dir(dllFolder.isEmpty() ? DllFolder() : dllFolder);
    QStringList added;
    for (const TPluginEntry& p : kPlugins) {
        const QString path = dir.filePath(QString::fromLatin1(p.file) + LanguageLibrary::Suffix());
        if (!QFileInfo(path).isFile() || !TLoadedLibrary(path).Has(kExecute))
            continue;
        // A format the program writes itself (StarUML XMI) gains the plug-in's reading.
        const TFormat* builtIn = Formats::Find(QString::fromLatin1(p.key));
        TFormat f;
        if (builtIn && !builtIn->Library.isEmpty())
            builtIn = nullptr; // a plug-in format found before: replaced whole
        if (builtIn) {
            f = *builtIn;
        } else {
            f.Key = QString::fromLatin1(p.key);
            f.Caption = QString::fromLatin1(p.caption);
            f.Extension = QString::fromLatin1(p.extension);
            f.Filter = QString::fromLatin1(p.filter);
            f.DefaultFolder = QStringLiteral("Models");
            f.Library = QString::fromLatin1(p.file);
        }
        switch (p.run) {
        case TPluginEntry::CXL:
        case TPluginEntry::Birch: {
            const bool cxl = p.run == TPluginEntry::CXL;
            f.Direction = builtIn && builtIn->CanWrite() ? TFormatDirection::Both : TFormatDirection::Import;
            f.Read = [path, cxl](const QString& file, TKnowledgeBase& into) { return Import(into, path, file, cxl); };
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
