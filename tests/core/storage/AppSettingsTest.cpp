#include "FileFixture.h"
#include "storage/AppSettings.h"
#include "storage/HelpMessages.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

namespace {

// A program folder and a current folder of our own; both and the translation lookup are
// restored afterwards.
class AppSettingsTest : public FileFixture {
protected:
    void SetUp() override
    {
        previousLookup = Translation::SetLookup({});
        previousCwd = QDir::currentPath();
        ProgramFolder::SetDir(path("program"));
        QDir().mkpath(path("work"));
        QDir::setCurrent(path("work"));
    }
    void TearDown() override
    {
        Translation::SetLookup(previousLookup);
        ProgramFolder::SetDir(QString());
        QDir::setCurrent(previousCwd);
    }
    Translation::Lookup previousLookup;
    QString previousCwd;
};

TEST_F(AppSettingsTest, StartUpReadsEverythingOfTheConfiguredLanguage)
{
    write("program/Config/orvx.cfg", "LANG=ru\r\nmode=dse\r\n");
    write("program/Config/replacements.cfg", "pump:state=on\r\n");
    write("program/Lang/ru/011.lan", "1\r\nRU title\r\nRU body\r\n");
    write("program/Lang/en/011.lan", "1\r\nEN title\r\nEN body\r\n2\r\nT\r\nB\r\n");
    write("program/Lang/ru/012.lan", "Open=Открыть\r\n");
    write("work/Dic/organs.dic", "[name]\r\nOrgans\r\n[names]\r\nheart\r\n");
    write("program/Dic/ignored.dic", "[name]\r\nNot here\r\n");

    TAppSettings s;
    s.Load();
    EXPECT_TRUE(s.Config.OperatorPolicy());
    EXPECT_EQ(s.Language->Language(), "ru/");
    EXPECT_EQ(LS("Open"), QString::fromUtf8("Открыть"));
    ASSERT_EQ(s.HelpMessages.Count(), 1);
    EXPECT_EQ(s.HelpMessages[0]->Title, "RU title");
    ASSERT_EQ(s.Dictionaries.Count(), 1);
    EXPECT_EQ(s.DictionarySelection.Text(), "Organs=0\r\n");
    EXPECT_EQ(s.Replacements.Lines.Count(), 1);

    s.SetLanguage("en/");
    EXPECT_EQ(LS("Open"), "Open");
    EXPECT_EQ(s.HelpMessages.Count(), 2);
    EXPECT_EQ(GetHelpMessages(s.HelpMessages, 1)->Title, "EN title");

    ASSERT_EQ(s.SaveConfig(), 0);
    EXPECT_EQ(read("program/Config/orvx.cfg"), QByteArray("lang=en\r\nmode=\r\n"));
}

TEST_F(AppSettingsTest, NothingBesideTheProgramMeansDefaults)
{
    TAppSettings s;
    s.Load();
    EXPECT_EQ(s.Config.LangFolder, "en/");
    EXPECT_FALSE(s.Config.ExpertSystemMode());
    EXPECT_FALSE(s.Config.OperatorPolicy());
    EXPECT_TRUE(s.HelpMessages.IsEmpty());
    EXPECT_TRUE(s.Dictionaries.IsEmpty());
    EXPECT_EQ(LS("Open"), "Open");
    EXPECT_EQ(s.RecentFiles.Path(), path("program/Config/recent.log"));
}

} // namespace
