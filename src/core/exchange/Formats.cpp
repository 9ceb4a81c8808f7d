#include "exchange/Formats.h"

#include "exchange/LanguageLibrary.h"
#include "exchange/clips/ClipsReader.h"
#include "exchange/common/ExportFiles.h"
#include "exchange/dtables/DecisionTables.h"
#include "exchange/mdl/MdlReader.h"
#include "exchange/mdl/MdlWriter.h"
#include "exchange/ontology/OwlWriter.h"
#include "exchange/php/PhpWriter.h"
#include "exchange/staruml/MdjReader.h"
#include "exchange/staruml/XmiWriter.h"
#include "exchange/summary/EntitySummary.h"
#include "model/KnowledgeBase.h"
#include "plugins/ImportedBase.h"

#include <mutex>

namespace {

// What a call of a language support library came to: done when it made its text (0), else
// why not (-1 failed, -2 missing).
TFormatResult libraryResult(int rc, const QString& path, const TFormatResult& done)
{
    switch (rc) {
    case 0:
        return done;
    case -1:
        return TFormatResult::Fail(QStringLiteral("the language library %1 failed").arg(path));
    default:
        return TFormatResult::Fail(QStringLiteral("the language library %1 is missing").arg(path));
    }
}

// A rule-engine format written and read by a language support library of Dll/.
TFormat languageFormat(const QString& key, const QString& caption, const QString& extension,
                       const QString& filter, const QString& library, bool reads)
{
    TFormat f;
    f.Key = key;
    f.Caption = caption;
    f.Extension = extension;
    f.Filter = filter;
    f.DefaultFolder = QStringLiteral("Models");
    f.Library = library;
    f.Direction = reads ? TFormatDirection::Both : TFormatDirection::Export;
    const QString lib = library;
    f.Text = [lib](const TKnowledgeBase& kb, QString& text) {
        const QString path = LanguageLibrary::Path(lib);
        return libraryResult(LanguageLibrary::KnowledgeBaseText(path, kb, text), path, TFormatResult::Success());
    };
    // An export writes the program only once the library made it: a missing or failing
    // library leaves no file (and no "[Error]" text) behind.
    f.Write = [lib](const TKnowledgeBase& kb, const QString& file) {
        const QString path = LanguageLibrary::Path(lib);
        QString failure;
        const int rc = LanguageLibrary::WriteKnowledgeBase(path, kb, file, failure);
        return rc == -3 ? TFormatResult::Fail(failure) : libraryResult(rc, path, TFormatResult::Success());
    };
    if (reads)
        f.Read = [lib](const QString& file, TKnowledgeBase& into) {
            // Only appended to once emptied: new identifiers need no scan of what came before.
            TKnowledgeBase::TAppendOnly appendOnly(into);
            TFormatResult read = LanguageLibrary::LoadFromFileAs(into, LanguageLibrary::Path(lib), file);
            // The library hands over only how many constructs it left out; which ones, and
            // why, the reader of the core tells (the library is built from it).
            if (read && read.Skipped > 0)
                read.SkippedWhat = ClipsReader::ReadFile(file).SkippedWhat;
            return read;
        };
    return f;
}

using TWrite = std::function<TFormatResult(const TKnowledgeBase&, const QString&)>;

// A format written by a writer of the core itself.
TFormat fileFormat(const char* key, const char* caption, const char* extension, const char* filterName,
                   const char* folder, TWrite write)
{
    TFormat f;
    f.Key = QLatin1String(key);
    f.Caption = QLatin1String(caption);
    f.Extension = QLatin1String(extension);
    f.Filter = QStringLiteral("%1 (*.%2)").arg(QLatin1String(filterName), f.Extension);
    f.DefaultFolder = QLatin1String(folder);
    f.Direction = TFormatDirection::Export;
    f.Write = std::move(write);
    return f;
}

// A reader of a foreign model fills a base of its own first; its elements are then taken over
// with identifiers of the receiving base, as every import does (ids of other tools are no
// identifiers of ours).
std::function<TFormatResult(const QString&, TKnowledgeBase&)> throughScratch(TFormatResult (*read)(TKnowledgeBase&,
                                                                                                    const QString&))
{
    return [read](const QString& file, TKnowledgeBase& into) {
        TKnowledgeBase scratch;
        scratch.Init();
        TFormatResult result = read(scratch, file);
        if (!result)
            return result;
        ImportedBase::ClearForImport(into);
        TKnowledgeBase::TAppendOnly appendOnly(into);
        ImportedBase::TakeOver(into, scratch, false);
        return result;
    };
}

// Rational Rose models, both ways. A model is read into a base of its own first and then
// taken over with identifiers of the receiving base, as every import is: quids are no
// identifiers of ours.
TFormat mdlFormat()
{
    TFormat f = fileFormat("mdl", "Rational Rose (.mdl) [beta]", "mdl", "Rational Rose files", "Models",
                           [](const TKnowledgeBase& kb, const QString& file) { return SaveToMDLFile(kb, file); });
    f.Direction = TFormatDirection::Both;
    f.Read = throughScratch(LoadFromMDLFileV2);
    return f;
}

// StarUML: projects (.mdj) are read here; XMI is written here and read by the xmiin plug-in,
// which adds its reading to this format when it is found.
TFormat mdjFormat()
{
    TFormat f;
    f.Key = QStringLiteral("mdj");
    f.Caption = QStringLiteral("StarUML (.mdj)");
    f.Extension = QStringLiteral("mdj");
    f.Filter = QStringLiteral("StarUML files (*.mdj)");
    f.DefaultFolder = QStringLiteral("Models");
    f.Direction = TFormatDirection::Import;
    f.Read = throughScratch(LoadFromMDJFile);
    return f;
}

struct Table {
    std::mutex m;
    std::list<TFormat> formats;
};

Table& table()
{
    static Table* t = [] {
        auto* t = new Table;
        t->formats.push_back(languageFormat(Formats::kClips, QStringLiteral("CLIPS"), QStringLiteral("clp"),
                                            QStringLiteral("CLIPS files (*.clp)"), QStringLiteral("cs"), true));
        t->formats.push_back(languageFormat(Formats::kDrools, QStringLiteral("Drools"), QStringLiteral("drl"),
                                            QStringLiteral("Drools files (*.drl)"), QStringLiteral("drls"), false));
        t->formats.push_back(languageFormat(Formats::kFuzzyClips, QStringLiteral("FuzzyCLIPS"),
                                            QStringLiteral("clp"), QStringLiteral("FuzzyCLIPS files (*.clp)"),
                                            QStringLiteral("fzcs"), false));
        t->formats.push_back(mdlFormat());
        t->formats.push_back(mdjFormat());
        t->formats.push_back(fileFormat("xmi", "StarUml (XMI 1.1) (.xml) [beta]", "xml", "StarUml files", "Models",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToStarUml(kb, f); }));
        t->formats.push_back(fileFormat("owl", "Protege (.owl) [beta]", "owl", "Protege files", "Models",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToOwl(kb, f); }));
        t->formats.push_back(fileFormat("rdf", "RDF [beta]", "rdf", "RDF files", "Models",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToRDF(kb, f); }));
        t->formats.push_back(fileFormat("php", "PHP (.php)", "php", "PHP files", "Data",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToPHP(kb, f); }));
        t->formats.push_back(fileFormat("php2", "PHP, substring tests (.php)", "php", "PHP files", "Data",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToPHP_V2(kb, f); }));
        t->formats.push_back(fileFormat("dtables", "Decision tables (.csv)", "csv", "CSV files", "Data",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToCSV(kb, f); }));
        t->formats.push_back(fileFormat("txt", "Entity report (.txt)", "txt", "Text files", "Reports",
                                        [](const TKnowledgeBase& kb, const QString& f) { return SaveToTxt(kb, f); }));
        return t;
    }();
    return *t;
}

} // namespace

QString TFormat::LibraryPath() const
{
    return Library.isEmpty() ? QString() : LanguageLibrary::Path(Library);
}

QString TFormat::WithExtension(const QString& file) const
{
    if (Extension.isEmpty() || file.endsWith(QLatin1Char('.') + Extension, Qt::CaseInsensitive))
        return file;
    return file + QLatin1Char('.') + Extension;
}

namespace Formats {

const std::list<TFormat>& All()
{
    return table().formats;
}

const TFormat* Find(const QString& key)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.m);
    for (const TFormat& f : t.formats)
        if (f.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const TFormat& Register(TFormat format)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.m);
    for (TFormat& f : t.formats)
        if (f.Key.compare(format.Key, Qt::CaseInsensitive) == 0) {
            f = std::move(format);
            return f;
        }
    t.formats.push_back(std::move(format));
    return t.formats.back();
}

bool Unregister(const QString& key)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.m);
    for (auto it = t.formats.begin(); it != t.formats.end(); ++it)
        if (it->Key.compare(key, Qt::CaseInsensitive) == 0) {
            t.formats.erase(it);
            return true;
        }
    return false;
}

} // namespace Formats
