#include "FileFixture.h"
#include "storage/AppConfig.h"

namespace {

struct ConfigCase {
    const char* name;
    QByteArray file; // empty: no file at all
    QString langFolder;
    bool expertSystem;
    bool operatorPolicy;
};

class AppConfigLoad : public FileFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(AppConfigLoad, ReadsLanguageAndMode)
{
    const ConfigCase& c = GetParam();
    TAppConfig cfg;
    if (!c.file.isEmpty())
        write("orvx.cfg", c.file);
    EXPECT_EQ(cfg.Load(path("orvx.cfg")), c.file.isEmpty() ? -1 : 0);
    EXPECT_EQ(cfg.LangFolder, c.langFolder);
    EXPECT_EQ(cfg.ExpertSystemMode(), c.expertSystem);
    EXPECT_EQ(cfg.OperatorPolicy(), c.operatorPolicy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppConfigLoad,
    ::testing::Values(ConfigCase{"missing", "", "en/", false, false},
                      ConfigCase{"ru", "lang=ru\r\nmode=\r\n", "ru/", false, false},
                      ConfigCase{"KeyInCapitals", "LANG=ru\r\n", "ru/", false, false},
                      ConfigCase{"ValueInCapitals", "LANG=RU\r\n", "en/", false, false},
                      ConfigCase{"other", "lang=de\r\n", "en/", false, false},
                      ConfigCase{"expertSystem", "Mode=es\n", "en/", true, false},
                      ConfigCase{"operator", "lang=ru\nMODE=dse\n", "ru/", false, true},
                      ConfigCase{"modeInCapitals", "mode=DSE\n", "en/", false, false},
                      ConfigCase{"firstLineCounts", "lang=ru\nlang=en\n", "ru/", false, false},
                      ConfigCase{"noEquals", "ru\nmode\n", "en/", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using AppConfigFile = FileFixture;

TEST_F(AppConfigFile, RewriteKeepsLanguageExpertSystemModeAndTheChosenServer)
{
    write("orvx.cfg", "tessel_server_url=cloud.example.org\r\nLANG=ru\r\nmode=dse\r\nextra=1\r\n");
    TAppConfig cfg;
    ASSERT_EQ(cfg.Load(path("orvx.cfg")), 0);
    EXPECT_EQ(cfg.TesselServerUrl, "cloud.example.org");
    EXPECT_TRUE(cfg.OperatorPolicy());

    ASSERT_EQ(cfg.Save(path("orvx.cfg")), 0);
    EXPECT_EQ(read("orvx.cfg"), QByteArray("lang=ru\r\nmode=\r\ntessel_server_url=cloud.example.org\r\n"));

    // After a run with the Operator policy the next start uses the Administrator policy; the
    // server the user chose stays chosen.
    TAppConfig next;
    ASSERT_EQ(next.Load(path("orvx.cfg")), 0);
    EXPECT_EQ(next.LangFolder, "ru/");
    EXPECT_FALSE(next.OperatorPolicy());
    EXPECT_EQ(next.TesselServerUrl, "cloud.example.org");
    EXPECT_TRUE(next.OrielListUrl.isEmpty());

    next.OrielListUrl = "https://oriel.example.org/api/get-all-knowledge-bases-list";
    next.TesselServerUrl = TAppConfig::DefaultTesselServerUrl;
    ASSERT_EQ(next.Save(path("orvx.cfg")), 0);
    EXPECT_EQ(read("orvx.cfg"),
              QByteArray("lang=ru\r\nmode=\r\noriel_list_url=https://oriel.example.org/api/get-all-knowledge-bases-list\r\n"));
}

TEST_F(AppConfigFile, ExpertSystemModeSurvivesTheRewrite)
{
    write("orvx.cfg", "mode=es\r\n");
    TAppConfig cfg;
    cfg.Load(path("orvx.cfg"));
    cfg.LangFolder = "en/";
    ASSERT_EQ(cfg.Save(path("orvx.cfg")), 0);
    EXPECT_EQ(read("orvx.cfg"), QByteArray("lang=en\r\nmode=es\r\n"));
}

TEST_F(AppConfigFile, AdministratorKeywordIsASettingKeptOnlyWhenChanged)
{
    TAppConfig plain;
    EXPECT_EQ(plain.AdminKeyword, "zorb");
    ASSERT_EQ(plain.Save(path("a.cfg")), 0);
    EXPECT_EQ(read("a.cfg"), QByteArray("lang=en\r\nmode=\r\n"));

    write("b.cfg", "admin_keyword=  open sesame \r\n");
    TAppConfig own;
    ASSERT_EQ(own.Load(path("b.cfg")), 0);
    EXPECT_EQ(own.AdminKeyword, "open sesame");
    ASSERT_EQ(own.Save(path("b.cfg")), 0);
    TAppConfig again;
    ASSERT_EQ(again.Load(path("b.cfg")), 0);
    EXPECT_EQ(again.AdminKeyword, "open sesame");
}

TEST_F(AppConfigFile, SaveCreatesTheConfigFolder)
{
    TAppConfig cfg;
    EXPECT_EQ(cfg.Save(path("Config/orvx.cfg")), 0);
    EXPECT_EQ(read("Config/orvx.cfg"), QByteArray("lang=en\r\nmode=\r\n"));
}

TEST_F(AppConfigFile, UnwritablePlaceFails)
{
    write("blocker", "x");
    TAppConfig cfg;
    EXPECT_EQ(cfg.Save(path("blocker/orvx.cfg")), -1);
}

} // namespace
