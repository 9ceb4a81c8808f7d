// Bad input gets the reader's message and -1; a failed save keeps the previous file.
#include "LargeBase.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

const QString kReadFailure = QString::fromUtf8("Выбран неверный файл");
const QString kWriteFailure = QStringLiteral("Sorry, there was an error while saving the knowledge base (project)");

// What the user is told: the failure, the file and the reason, one line each.
void expectReport(const QString& shown, const QString& failure, const QString& path)
{
    const QStringList lines = shown.split('\n');
    ASSERT_EQ(lines.size(), 3) << shown.toStdString();
    EXPECT_EQ(lines[0], failure);
    EXPECT_EQ(lines[1], "File: " + path);
    EXPECT_TRUE(lines[2].startsWith("Reason: ") && lines[2].size() > 8) << lines[2].toStdString();
}

QByteArray repeated(const QByteArray& part, int n)
{
    QByteArray out;
    out.reserve(part.size() * n);
    for (int i = 0; i < n; ++i)
        out += part;
    return out;
}

struct BadInput {
    const char* label;
    QByteArray (*bytes)();
};

QByteArray truncatedBase()
{
    const QByteArray full = ProjectFile::ToBytes(*richBase());
    return full.left(full.size() / 2);
}

class ReaderRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(ReaderRejects, WithTheMessageAndMinusOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ekb");
    ASSERT_TRUE(writeAll(path, GetParam().bytes()));
    MessageLog log;
    auto kb = freshBase();
    EXPECT_EQ(ProjectFile::Read(path, *kb), -1);
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].first, TMessageKind::Plain);
    expectReport(log.shown[0].second, kReadFailure, path);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReaderRejects, ::testing::Values(
    BadInput{"Empty", [] { return QByteArray(); }},
    BadInput{"Blank", [] { return QByteArray(" \r\n\t "); }},
    BadInput{"NotXml", [] { return QByteArray("Just some text, not a project."); }},
    BadInput{"Binary", [] { return QByteArray("\x00\x01\x02\xFF\xFE\x00<<<>>>\x00", 14); }},
    BadInput{"Truncated", truncatedBase},
    BadInput{"UnclosedDocumentElement", [] { return QByteArray("<Structure><KnowledgeBase><Kind>0</Kind>"); }},
    BadInput{"NoKnowledgeBase", [] { return QByteArray("<Structure><Other/></Structure>"); }},
    BadInput{"KindNotInteger", [] { return QByteArray("<Structure><KnowledgeBase><Kind>one</Kind></KnowledgeBase></Structure>"); }},
    BadInput{"KindDecimal", [] { return QByteArray("<S><KnowledgeBase><Kind>1.5</Kind></KnowledgeBase></S>"); }},
    BadInput{"KindTooLarge", [] { return QByteArray("<S><KnowledgeBase><Kind>99999999999</Kind></KnowledgeBase></S>"); }},
    BadInput{"PackageId2NotInteger", [] {
        return QByteArray("<S><KnowledgeBase><Kind>0</Kind><RulePackageList><Package><ID>1</ID><ID2>x</ID2>"
                          "</Package></RulePackageList></KnowledgeBase></S>");
    }},
    BadInput{"PackageWithoutId2", [] {
        return QByteArray("<S><KnowledgeBase><Kind>0</Kind><TempPackageList><Package/></TempPackageList></KnowledgeBase></S>");
    }},
    BadInput{"DeepUnclosedNesting", [] { return QByteArray("<S><KnowledgeBase><Kind>0</Kind>") + repeated("<a>", 1000000); }},
    BadInput{"MismatchedTags", [] { return QByteArray("<S><KnowledgeBase><Kind>0</Kind></Other></S>"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReaderRejects, MissingFileAndFolder)
{
    QTemporaryDir dir;
    MessageLog log;
    auto kb = freshBase();
    EXPECT_EQ(ProjectFile::Read(dir.filePath("nosuch.ekb"), *kb), -1);
    EXPECT_EQ(ProjectFile::Read(dir.path(), *kb), -1);
    ASSERT_EQ(log.shown.size(), 2u);
    expectReport(log.shown[0].second, kReadFailure, dir.filePath("nosuch.ekb"));
    expectReport(log.shown[1].second, kReadFailure, dir.path());
}

TEST(ReaderRejects, KeepsWhatWasReadBeforeTheFailure)
{
    auto kb = freshBase();
    kb->Templates->Add(fixture::templ("T001", "old"));
    const QByteArray bytes("<S><KnowledgeBase><Name>half</Name><Kind>?</Kind></KnowledgeBase></S>");
    EXPECT_EQ(ProjectFile::ReadBytes(bytes, *kb), -1);
    EXPECT_EQ(kb->Name, "half");
    EXPECT_EQ(kb->Templates->Count(), 0); // emptied before reading
}

TEST(ReaderLimits, DeepWellFormedNestingIsReadWithoutRecursion)
{
    const int depth = 1000000;
    const QByteArray bytes = "<S><KnowledgeBase><Kind>0</Kind><Description>" + repeated("<a>", depth)
                           + repeated("</a>", depth) + "</Description><Templates>" + repeated("<T>", depth)
                           + repeated("</T>", depth) + "</Templates></KnowledgeBase></S>";
    auto kb = freshBase();
    EXPECT_EQ(ProjectFile::ReadBytes(bytes, *kb), 0);
    EXPECT_EQ(kb->Templates->Count(), 1);
}

TEST(ReaderLimits, HugeTextIsReadWhole)
{
    const QByteArray big(64 * 1024 * 1024, 'x');
    auto kb = freshBase();
    EXPECT_EQ(ProjectFile::ReadBytes("<S><KnowledgeBase><Kind>0</Kind><Description>" + big
                                         + "</Description></KnowledgeBase></S>",
                                     *kb),
              0);
    EXPECT_EQ(kb->Description.size(), big.size());
}

// --- saving

class FailingSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        old_ = QByteArray("previous contents\r\n");
        target_ = dir_.filePath("base.ekb");
        ASSERT_TRUE(writeAll(target_, old_));
    }
    void expectFailureShownAndOldFileKept(int rc)
    {
        EXPECT_EQ(rc, -1);
        ASSERT_EQ(log_.shown.size(), 1u);
        EXPECT_EQ(log_.shown[0].first, TMessageKind::Error);
        EXPECT_TRUE(log_.shown[0].second.startsWith(kWriteFailure + "\nFile: ")) << log_.shown[0].second.toStdString();
        EXPECT_EQ(readAll(target_), old_);
        // no temporary file left behind
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"base.ekb"});
    }

    QTemporaryDir dir_;
    QString target_;
    QByteArray old_;
    MessageLog log_;
};

TEST_F(FailingSave, PathIsAFolder)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ekb"));
    auto kb = richBase();
    EXPECT_EQ(ProjectFile::Write(*kb, dir_.filePath("folder.ekb")), -1);
    EXPECT_TRUE(QFileInfo(dir_.filePath("folder.ekb")).isDir());
    ASSERT_EQ(log_.shown.size(), 1u);
    expectReport(log_.shown[0].second, kWriteFailure, dir_.filePath("folder.ekb"));
}

TEST_F(FailingSave, ParentIsAFile)
{
    auto kb = richBase();
    EXPECT_EQ(ProjectFile::Write(*kb, target_ + "/inner.ekb"), -1);
    expectFailureShownAndOldFileKept(-1);
}

// Root writes anywhere, so as root the save runs in a child process that has given up
// its privileges.
TEST_F(FailingSave, ReadOnlyFolder)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                        | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), readOnly));
    auto kb = richBase();
    int rc = 0;
    if (::geteuid() != 0) {
        rc = ProjectFile::Write(*kb, target_);
    } else {
        QFile::setPermissions(target_, QFile::permissions(target_) | QFileDevice::ReadOther);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            const int childRc = dropped ? ProjectFile::WriteQuiet(*kb, target_) : 0;
            ::_exit(childRc == -1 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged save did not fail";
        rc = ProjectFile::Write(*kb, target_ + "/inner.ekb"); // shows the message in this process
    }
    QFile::setPermissions(dir_.path(), readOnly | QFileDevice::WriteOwner);
    expectFailureShownAndOldFileKept(rc);
}

// A file-size limit makes every write past it fail as a full disk does.
TEST_F(FailingSave, DiskFull)
{
    auto kb = MakeLargeBase(LargeBaseParams::Scaled(0.002));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = ProjectFile::Write(*kb, target_);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    expectFailureShownAndOldFileKept(rc);
}

TEST_F(FailingSave, SuccessReplacesTheOldFileWhole)
{
    auto kb = richBase();
    ASSERT_EQ(ProjectFile::Write(*kb, target_), 0);
    EXPECT_EQ(readAll(target_), ProjectFile::ToBytes(*kb));
    ASSERT_EQ(log_.shown.size(), 1u);
    EXPECT_EQ(log_.shown[0].first, TMessageKind::Information);
}

} // namespace
