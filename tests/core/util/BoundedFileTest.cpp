// Paths from a project file are opened only when they name a regular file of bounded size.
#include "util/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class BoundedFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir_;
};

TEST_F(BoundedFileTest, ReadsARegularFileAndALinkToOne)
{
    const QString f = file(QStringLiteral("logo.png"), "picture bytes");
    ASSERT_TRUE(QFile::link(f, path(QStringLiteral("link.png"))));
    for (const QString& p : {f, path(QStringLiteral("link.png"))}) {
        QByteArray bytes;
        QString why;
        EXPECT_EQ(BoundedFile::Read(p, bytes, &why), 0) << why.toStdString();
        EXPECT_EQ(bytes, QByteArray("picture bytes"));
    }
    QByteArray empty;
    EXPECT_EQ(BoundedFile::Read(file(QStringLiteral("empty"), QByteArray()), empty), 0);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(BoundedFileTest, RefusesWhatIsNotARegularFileWithoutOpeningIt)
{
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, path(QStringLiteral("link-to-fifo"))));
    const QStringList refused = {fifo, path(QStringLiteral("link-to-fifo")), dir_.path(), QStringLiteral("/dev/zero"),
                                 path(QStringLiteral("missing")), QString()};
    for (const QString& p : refused) {
        QByteArray bytes = "stale";
        QString why;
        EXPECT_EQ(BoundedFile::Check(p, &why), -1) << p.toStdString();
        EXPECT_EQ(BoundedFile::Read(p, bytes, &why), -1) << p.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(BoundedFileTest, RefusesAFileAboveTheLimit)
{
    // A sparse file: its size is what counts, not the blocks it takes.
    QFile big(path(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(BoundedFile::kDefaultLimit + 1));
    big.close();
    QByteArray bytes;
    QString why;
    EXPECT_EQ(BoundedFile::Read(big.fileName(), bytes, &why), -1);
    EXPECT_TRUE(why.contains(QStringLiteral("16 MB"))) << why.toStdString();
    const QString small = file(QStringLiteral("small"), QByteArray(11, 'x'));
    EXPECT_EQ(BoundedFile::Read(small, bytes, &why, 10), -1);
    EXPECT_EQ(BoundedFile::Read(small, bytes, &why, 11), 0);
    EXPECT_EQ(bytes.size(), 11);
}

} // namespace
