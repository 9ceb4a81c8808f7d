#include "FileFixture.h"
#include "storage/RecentFiles.h"

namespace {

using RecentFilesTest = FileFixture;

TEST_F(RecentFilesTest, NewPathGoesFirstAndAnEqualEntryMovesUp)
{
    const TRecentFiles recent(path("Config/recent.log"));
    EXPECT_TRUE(recent.Entries().isEmpty());
    ASSERT_EQ(recent.AddToRecentFiles("/data/a.ekb"), 0);
    ASSERT_EQ(recent.AddToRecentFiles("/data/b.ekb"), 0);
    EXPECT_EQ(recent.Entries(), QStringList({"/data/b.ekb", "/data/a.ekb"}));
    ASSERT_EQ(recent.AddToRecentFiles("/DATA/A.ekb"), 0);
    EXPECT_EQ(recent.Entries(), QStringList({"/DATA/A.ekb", "/data/b.ekb"}));
    EXPECT_EQ(read("Config/recent.log"), QByteArray("/DATA/A.ekb\r\n/data/b.ekb\r\n"));
}

TEST_F(RecentFilesTest, NoLengthLimit)
{
    const TRecentFiles recent(path("recent.log"));
    for (int i = 0; i < 40; ++i)
        recent.AddToRecentFiles(QString("/f%1.ekb").arg(i));
    EXPECT_EQ(recent.Entries().size(), 40);
    EXPECT_EQ(recent.Entries().first(), "/f39.ekb");
}

TEST_F(RecentFilesTest, DeletedFileLeavesTheMenuButStaysInTheLog)
{
    const QString kept = write("Data/kept.ekb", "<x/>");
    const QString gone = write("Data/gone.ekb", "<x/>");
    const TRecentFiles recent(path("recent.log"));
    recent.AddToRecentFiles(kept);
    recent.AddToRecentFiles(gone);
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_EQ(recent.ExistingEntries(), QStringList({kept}));
    EXPECT_EQ(recent.Entries(), QStringList({gone, kept}));
}

} // namespace
