#pragma once
// The window's side of the cloud service: the start-up fetch on a worker thread, the
// "Tessel Cloud [beta]" menus it fills, loading a published base into the import dialog,
// and the update notice that offers a newer version the service announced.
#include "network/CloudClient.h"

#include <QObject>
#include <QString>
#include <functional>

class QMainWindow;
class QThread;
class QTimer;
class TAppSettings;
class TMainMenus;
class TTransferShell;

class TCloudShell : public QObject {
    Q_OBJECT
public:
    TCloudShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus, TTransferShell& transfer);
    // Ends a fetch still under way (its requests are cancelled) before the window goes.
    ~TCloudShell() override;

    // Starts the background fetch of the lists; the menus are rebuilt when it ends. Does
    // nothing while one is running.
    void StartFetch();
    bool FetchRunning() const;

    // What the last fetch found (the user-interface thread's copies).
    const TTesselBases& Bases() const { return bases_; }
    const TTesselModules& Modules() const { return modules_; }
    QString NewerVersion() const { return newerVersion_; }

    // Takes a fetch result over and rebuilds the menus (the worker's result arrives here).
    void Take(CloudClient::TFetchResult result);
    // Loading the base at that position of the base list: asks, downloads, and opens the
    // import dialog on what was read. A failed download is told and nothing is read.
    void LoadRemoteBase(int index);

    // The update notice: a 10-second timer that looks at the newer version, at most 30 times.
    QTimer* UpdateTimer() const { return updateTimer_; }
    void UpdateTick();
    // Starts the update centre beside the program (replaceable by tests); true when started.
    std::function<bool()> StartUpdateCentre;

Q_SIGNALS:
    void Fetched();

private:
    void rebuildMenus();

    QMainWindow& window_;
    TAppSettings& settings_;
    TMainMenus& menus_;
    TTransferShell& transfer_;
    QThread* worker_ = nullptr;
    TTesselBases bases_;
    TTesselModules modules_;
    QString newerVersion_;
    QTimer* updateTimer_ = nullptr;
    int ticks_ = 0;
};
