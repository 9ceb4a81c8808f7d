/*
 * Connects the main window to the cloud service. StartFetch runs CloudClient::FetchLists on a
 * QThread with copies of the settings and posts the result back to Take, which replaces the stored
 * lists and rebuilds the two menus. Each base action carries its index and calls LoadRemoteBase,
 * which confirms, checks the clips format, downloads the base and hands the file to the transfer
 * shell. The update timer starts with the first fetch, ticks every 10 seconds up to 30 times, and
 * offers an announced newer version at most once.
 */
#include "gui/shell/CloudShell.h"

#include "exchange/Formats.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/TransferShell.h"
#include "network/NetLibrary.h"
#include "storage/AppSettings.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QThread>
#include <QTimer>

TCloudShell::TCloudShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus, TTransferShell& transfer)
    : QObject(&window)
    , window_(window)
    , settings_(settings)
    , menus_(menus)
    , transfer_(transfer)
{
    // Starts detached in the program folder. Tests can replace this function, and UpdateTick
    // treats an empty one as "not started".
    StartUpdateCentre = [] {
        return QProcess::startDetached(ProgramFolder::Path(QStringLiteral("ORVX_uc")), {}, ProgramFolder::Dir());
    };
    updateTimer_ = new QTimer(this);
    // 10,000 ms, so 30 ticks cover five minutes.
    updateTimer_->setInterval(10000);
    connect(updateTimer_, &QTimer::timeout, this, &TCloudShell::UpdateTick);
}

TCloudShell::~TCloudShell()
{
    if (worker_ && worker_->isRunning()) {
        NetLibrary::CancelRequests();
        worker_->wait();
    }
}

bool TCloudShell::FetchRunning() const
{
    return worker_ && worker_->isRunning();
}

void TCloudShell::StartFetch()
{
    if (FetchRunning())
        return;
    // The worker gets plain copies of what it needs and touches nothing of the window; its
    // result crosses back as one queued call, which is dropped if the window has gone.
    const QString server = settings_.Config.TesselServerUrl;
    const QString oriel = settings_.Config.OrielListUrl;
    const QString version = Application::Version();
    QThread* thread = QThread::create([this, server, oriel, version] {
        // A shared_ptr lets the queued lambda carry the result through a copyable handle, which
        // Take then moves from.
        auto result = std::make_shared<CloudClient::TFetchResult>(CloudClient::FetchLists(server, oriel, version));
        // The queued call runs on this object's thread; the destructor waits for the worker, so
        // the worker never outlives this object.
        QMetaObject::invokeMethod(
            this, [this, result] { Take(std::move(*result)); }, Qt::QueuedConnection);
    });
    // The previous thread, already finished because FetchRunning was false, is deleted later; the
    // new one is owned by this object.
    if (worker_)
        worker_->deleteLater();
    worker_ = thread;
    thread->setParent(this);
    thread->start();
    // The timer starts with the first fetch and is not restarted once 30 ticks have passed.
    if (!updateTimer_->isActive() && ticks_ < 30)
        updateTimer_->start();
}

void TCloudShell::Take(CloudClient::TFetchResult result)
{
    modules_ = std::move(result.Modules);
    bases_ = std::move(result.Bases);
    newerVersion_ = result.NewerVersion;
    rebuildMenus();
    Q_EMIT Fetched();
}

void TCloudShell::rebuildMenus()
{
    QMenu* basesMenu = menus_.Menu(MainFormControls::CloudBasesMenu);
    QMenu* modulesMenu = menus_.Menu(MainFormControls::CloudModulesMenu);
    if (!basesMenu || !modulesMenu)
        return;
    basesMenu->clear();
    modulesMenu->clear();
    for (size_t i = 0; i < bases_.size(); ++i) {
        QAction* a = basesMenu->addAction(bases_[i]->Name);
        a->setData(static_cast<int>(i));
        // The action runs LoadRemoteBase with its own position in bases_.
        connect(a, &QAction::triggered, this, [this, i] { LoadRemoteBase(static_cast<int>(i)); });
    }
    for (const auto& m : modules_)
        if (m->mStatus == 1)
            modulesMenu->addAction(m->Name);
    // A menu with nothing in it is disabled rather than shown empty.
    basesMenu->setEnabled(!basesMenu->actions().isEmpty());
    modulesMenu->setEnabled(!modulesMenu->actions().isEmpty());
}

void TCloudShell::LoadRemoteBase(int index)
{
    // An index outside the last fetched list does nothing.
    if (index < 0 || index >= static_cast<int>(bases_.size()))
        return;
    // A result of 0 is the confirming answer; any other answer stops here.
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Load the remote knowledge base?")), &window_) != 0)
        return;
    const TFormat* clips = Formats::Find(QStringLiteral("clips"));
    // The base is read through the clips format, so it needs that format readable and its library
    // file present.
    if (!clips || !clips->CanRead() || !QFileInfo::exists(clips->LibraryPath())) {
        ShowMessage(TMessageKind::Warning, LS(QStringLiteral("Programming languages support modules are missing")),
                    &window_);
        return;
    }
    QString file, failure;
    // The download runs on this thread under a wait cursor, which is restored before any message
    // is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = CloudClient::DownloadKnowledgeBase(settings_.Config.TesselServerUrl, bases_[size_t(index)]->kbType,
                                                      file, failure);
    QApplication::restoreOverrideCursor();
    if (rc != 0) {
        ShowMessage(TMessageKind::Error, failure, &window_);
        return;
    }
    transfer_.ImportFile(*clips, file);
}

void TCloudShell::UpdateTick()
{
    // After 30 ticks, or once asked, the notice is over for this run.
    if (ticks_ >= 30) {
        updateTimer_->stop();
        return;
    }
    // For example, the 30th tick stops the timer but still looks at newerVersion_ once.
    if (++ticks_ >= 30)
        updateTimer_->stop();
    if (newerVersion_.isEmpty())
        return;
    updateTimer_->stop();
    // With ticks_ at 30, any later tick stops the timer and StartFetch does not restart it, so the
    // question is asked only once.
    ticks_ = 30;
    const QString text = QStringLiteral("0=") + LS(QStringLiteral("New version of software is awailable:")) +
                         QStringLiteral(" ") + newerVersion_ + QStringLiteral("\r\n$000E9A0E=") +
                         LS(QStringLiteral("Do Update?"));
    if (MMessageBox(1, 1, text, &window_) == 0) {
        // Only an update centre that has started closes the window; otherwise the user is told to
        // fetch the update themselves.
        if (StartUpdateCentre && StartUpdateCentre()) {
            window_.close();
            return;
        }
        MMessageBox(2, 0,
                    QStringLiteral("255=") +
                        LS(QStringLiteral("Извините, модуль обновления не обнаружен, но Вы можете самостоятельно "
                                          "скачать обновление программы с нашего сайта")),
                    &window_);
        return;
    }
    // Declining resets the window title and removes a leftover tmp.exe from the program folder.
    window_.setWindowTitle(QLatin1Char(' ') + Application::Title() + QStringLiteral(" v.") + Application::Version());
    const QString leftover = ProgramFolder::Path(QStringLiteral("tmp.exe"));
    if (QFile::exists(leftover))
        QFile::remove(leftover);
}
