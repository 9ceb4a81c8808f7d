#pragma once
// What the program keeps beside itself, loaded once at start-up and held for the whole
// run: the settings of orvx.cfg, the language files, the help messages, the concept
// dictionaries, the replacement list and the recent files. The main window owns one.
#include "model/Dictionary.h"
#include "model/LineList.h"
#include "model/Object.h"
#include "model/Service.h"
#include "storage/AppConfig.h"
#include "storage/LanguageFiles.h"
#include "storage/RecentFiles.h"
#include "storage/Replacements.h"

#include <memory>

class TAppSettings {
public:
    // Paths under the program folder (ProgramFolder); dictionaries come from Dic under
    // the current folder.
    TAppSettings();

    TAppConfig Config;
    std::shared_ptr<TLanguageFiles> Language;
    TList<THelpMessage> HelpMessages;
    TList<TCDictionary> Dictionaries;
    TLineList DictionarySelection;
    TReplacements Replacements;
    TRecentFiles RecentFiles;

    // The start-up reading, in order: orvx.cfg, the language (installed as the translation
    // lookup), the help messages, the dictionaries, the replacement list. Missing or
    // unreadable files leave the defaults.
    void Load();
    // Switches to "ru/" or "en/" and reloads the help messages of that language.
    void SetLanguage(const QString& folder);
    // Rewrites orvx.cfg at exit. 0 or -1.
    int SaveConfig() const;

    static QString ConfigPath();
    static QString DictionaryFolder();
};
