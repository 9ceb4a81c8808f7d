#pragma once
// The host side of the plug-in protocol: finding libraries in the Dll folder, the list of
// language support libraries and the current language, the module list of the about box,
// and calling a library's text exports.
#include "exchange/Formats.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>

namespace Plugins {
// Recursive search of Path (the current folder when empty) for libraries: every entry whose
// name contains the platform's suffix (".so", case-sensitive, anywhere in the name) is added
// once; a folder whose name holds no "." is searched in turn.
void FindDlls(const QString& Path, QStringList& ListOfFiles);
// Loads the library and calls the export FName with one out text. ok (when given) tells
// whether the library and the export were there and the call succeeded.
QString CallFunction(const QString& DllName, const char* FName, bool* ok = nullptr);
// The Dll folder of the program.
QString DllFolder();

// An importer plug-in's run: the base is emptied and filled with copies of what the plug-in's
// Execute returned (the returned base is then released by the plug-in). The result names
// what the plug-in could not map; a failure (the plug-in missing, failing or refusing the file)
// leaves the base empty and says why. *missing tells a missing plug-in apart.
TFormatResult Import(TKnowledgeBase& kb, const QString& dllName, const QString& fName, bool deriveRuleTemplates,
                     bool* missing = nullptr);
// The same as 0, or -1 on failure; a missing plug-in imports nothing and gives 0.
int LoadFromCXLFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName);
int LoadFromBirchFile(TKnowledgeBase& kb, const QString& dllName, const QString& fName);
// The exporter plug-in: the base is saved as a project file to Data/dll_ekb.tmp of the program
// folder and handed with fName to the plug-in's Execute. 0, or -1; a missing plug-in writes
// nothing (0).
int SaveToCmapTools(const TKnowledgeBase& kb, const QString& dllName, const QString& fName);

// Adds a format to the format table for each plug-in of the program that lies in dllFolder
// (the program's Dll folder when empty) and passes the loader's check. Returns the keys added.
QStringList RegisterPluginFormats(const QString& dllFolder = QString());
} // namespace Plugins

// The language support libraries found at start-up, and the language chosen from them.
class TLanguageLibraries {
public:
    // One line per library: its full path, "=", the text of its DllInfoV2; sorted by that text.
    TLineList List;
    // -1 while no language library is usable; otherwise the checked item of the language menu.
    int CurrentIndex = -1;
    // Why libraries of the folder were refused (built for another version of the program);
    // discovery goes on without them. The window tells the user.
    QStringList Refused;

    // Discovery over the Dll folder (dllFolder, or the program's): 0 when at least one
    // language library was found, -1 when none was or a library could not be loaded (the
    // search then stops at once). A library of another interface version is skipped and
    // listed in Refused.
    int LoadKRLDlls(const QString& dllFolder = QString());
    // Path of the library of the current language, empty when there is none.
    QString CurrentPath() const;
    // The menu's single item, whatever the number of libraries.
    static QString MenuItemCaption() { return QStringLiteral("CLIPS (6.1)"); }
};

// The module list of the about box: "Name=Value" lines; values naming a library of the Dll
// folder are replaced by the library's DllInfo.
class TModuleList {
public:
    TLineList Lines;
    void Fill();
    void LoadVersions(const QString& dllFolder = QString());
};
