// A task's logo comes from a path in a project file: a FIFO there must not freeze the
// window, and a real picture still shows.
#include "GuiApp.h"
#include "ModelBuilders.h"
#include "gui/presentation/PictureFile.h"
#include "gui/reasoning/GeneralInfoView.h"
#include "model/Task.h"

#include <QFile>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class LogoPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir_.isValid());
    }
    QString picture()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString p = dir_.filePath(QStringLiteral("logo.png"));
        EXPECT_TRUE(image.save(p));
        return p;
    }
    QTemporaryDir dir_;
};

// Opens the FIFO's other end if nothing else did within the time: a reader blocked on it
// then returns, and the test fails instead of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo)
        : path_(QFile::encodeName(fifo))
        , thread_([this] {
            for (int i = 0; i < 100 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done_)
                return;
            fired_ = true;
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        })
    {
    }
    ~FifoWatchdog()
    {
        done_ = true;
        thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    QByteArray path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

TEST_F(LogoPictureTest, ATaskWhoseLogoIsAFifoIsShownWithoutBlocking)
{
    const QString fifo = dir_.filePath(QStringLiteral("logo.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto kb = std::shared_ptr<TKnowledgeBase>(fixture::base());
    auto task = New<TTask>();
    task->Name = QStringLiteral("Advisor");
    task->Logo_file = QStringLiteral("  ") + fifo + QStringLiteral(" ");
    TGeneralInfoView view;
    {
        FifoWatchdog watchdog(fifo);
        view.Show(kb, task);
        QTest::qWait(200); // the load off the window's thread has had its chance
        EXPECT_FALSE(watchdog.Fired()) << "showing the task waited on the FIFO";
    }
    auto* logo = view.findChild<QLabel*>(QStringLiteral("Logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->pixmap().isNull());
    EXPECT_EQ(view.Field("NameField")->text(), QStringLiteral("Advisor"));

    // A real picture still comes.
    task->Logo_file = picture();
    view.Show(kb, task);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logo->pixmap().isNull(); }, 10000));
    EXPECT_EQ(logo->pixmap().height(), 150);
}

TEST_F(LogoPictureTest, ALaterRequestSupersedesOneUnderWay)
{
    QLabel label;
    PictureFile::ShowLater(&label, picture(), 30);
    PictureFile::ShowLater(&label, QString(), 30);
    QTest::qWait(300);
    EXPECT_TRUE(label.pixmap().isNull()) << "the first picture arrived after the label was emptied";

    PictureFile::ShowLater(&label, dir_.filePath(QStringLiteral("logo.png")), 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label.pixmap().isNull(); }, 10000));
    EXPECT_EQ(label.pixmap().height(), 30);
}

} // namespace
