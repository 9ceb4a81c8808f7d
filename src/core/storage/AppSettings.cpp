#include "storage/AppSettings.h"

#include "storage/Dictionaries.h"
#include "storage/HelpMessages.h"
#include "util/ProgramFolder.h"

#include <QDir>

TAppSettings::TAppSettings()
    : Language(std::make_shared<TLanguageFiles>(ProgramFolder::Path(QStringLiteral("Lang/"))))
    , RecentFiles(ProgramFolder::Path(QStringLiteral("Config/recent.log")))
{
}

QString TAppSettings::ConfigPath()
{
    return ProgramFolder::Path(QStringLiteral("Config/orvx.cfg"));
}

QString TAppSettings::DictionaryFolder()
{
    return QDir::current().filePath(QStringLiteral("Dic"));
}

void TAppSettings::Load()
{
    Config.Load(ConfigPath());
    TLanguageFiles::Install(Language);
    SetLanguage(Config.LangFolder);
    Dictionaries.Clear();
    DictionarySelection.Clear();
    LoadDictionaries(DictionaryFolder(), Dictionaries, DictionarySelection);
    Replacements.Load(ProgramFolder::Path(QStringLiteral("Config/replacements.cfg")));
}

void TAppSettings::SetLanguage(const QString& folder)
{
    Config.LangFolder = folder;
    Language->SetLanguage(folder);
    LoadHelpMessages(HelpMessages, Language->FilePath(11));
}

int TAppSettings::SaveConfig() const
{
    return Config.Save(ConfigPath());
}
