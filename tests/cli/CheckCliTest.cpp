#include "CliTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures");

TEST(CliCheck, ListsEveryProblemAsTheWindowDoes)
{
    const CliResult r = runCli({"check", kFixtures + "/broken.ekb"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QString expected =
        "1. [T001]: Shortname of the template: \"pressure\" contains restricted symbols:  ( )\n"
        "2. [T002]: Shortname of the template: \"pressure\" is a duplicate\n"
        "3. [F001]: Template \"ghost\" for the fact  is not found\n"
        "4. [F002]:  Slot colour in the template pressure is not found\n";
    EXPECT_EQ(r.out, expected);
}

TEST(CliCheck, RussianLabelsWithLangRu)
{
    const CliResult r = runCli({"--lang", "ru", "check", kFixtures + "/broken.ekb"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith("1. [T001]: ")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("is a duplicate")) << r.out.toStdString();
}

TEST(CliCheck, UnreadableFileExitsTwoWithTheReadersMessage)
{
    const CliResult r = runCli({"check", kFixtures + "/no-such-file.ekb"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("The chosen file cannot be read as a knowledge base\n")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const CliResult ru = runCli({"--lang", "ru", "check", kFixtures + "/no-such-file.ekb"});
    EXPECT_TRUE(ru.err.startsWith(QString::fromUtf8("Выбран неверный файл\n"))) << ru.err.toStdString();
}

TEST(CliCheck, EveryBundledSampleIsClean)
{
    const QDir data(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data"));
    const QStringList samples = data.entryList({"*.ekb"}, QDir::Files);
    ASSERT_FALSE(samples.isEmpty());
    for (const QString& s : samples) {
        const CliResult r = runCli({"check", data.filePath(s)});
        EXPECT_EQ(r.exitCode, 0) << s.toStdString() << "\n" << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << s.toStdString();
    }
}

} // namespace
