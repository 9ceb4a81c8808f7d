#include "CliTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CliTranslit, BothDirections)
{
    auto fl = runCli({"translit", "fl", QString::fromUtf8("Щука и ёж")});
    EXPECT_EQ(fl.exitCode, 0);
    EXPECT_EQ(fl.out, "Shchuka-i-ezh\n");
    auto bl = runCli({"translit", "bl", "Shchi-i-kasha"});
    EXPECT_EQ(bl.exitCode, 0);
    EXPECT_EQ(bl.out, QString::fromUtf8("Щи и каша\n"));
}

struct UsageCase {
    QStringList args;
    int exitCode;
    const char* errContains;
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ReportsOnStderrWithExitCode)
{
    auto r = runCli(GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().errContains))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUsage, ::testing::Values(
    UsageCase{{}, 2, "usage: orvx-cli"},
    UsageCase{{"nosuch"}, 2, "unknown command 'nosuch'"},
    UsageCase{{"translit"}, 2, "usage: orvx-cli translit fl|bl TEXT"},
    UsageCase{{"translit", "xx", "a"}, 2, "unknown direction 'xx'"},
    UsageCase{{"--lang", "de", "translit", "fl", "a"}, 2, "--lang takes en or ru"},
    UsageCase{{"--bogus"}, 2, "unknown option --bogus"}));

TEST(CliHelp, OverviewAndPerCommand)
{
    auto all = runCli({"--help"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_TRUE(all.out.contains("translit"));
    auto one = runCli({"translit", "--help"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.startsWith("usage: orvx-cli translit fl|bl TEXT"));
}

} // namespace
