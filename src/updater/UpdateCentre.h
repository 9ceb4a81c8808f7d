#pragma once
// ORVX_uc's window: downloads the newest package and its signature from the cloud server
// named in Config/orvx.cfg beside the program, into a private temporary folder; checks the
// signature against Config/update_key.pem; starts the package from that folder only when it
// is genuine. A package that fails the check is deleted and never started.
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QTemporaryDir;

class TUpdateCentre : public QWidget {
    Q_OBJECT
public:
    // programDir: the folder of ORVX_uc (its Config/ is read).
    explicit TUpdateCentre(const QString& programDir, QWidget* parent = nullptr);
    ~TUpdateCentre() override;

    // 0 when a verified package was started, 1 otherwise; the program's exit code.
    int Outcome() const { return outcome_; }
    QString Status() const;

    // The server's address from a settings text (the tessel_server_url line): "https://…" and
    // "http://…" as given, a bare host with "http://"; empty when unset or another scheme.
    static QString ServerBase(const QByteArray& settings);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void begin();
    void download();
    void fetched(const QByteArray& signature, const QString& failure);
    void finish();
    void setStatus(const QString& text, const char* colour = "black");
    static void pause(int ms);

    QString programDir_;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::unique_ptr<QNetworkAccessManager> net_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString package_;
    bool started_ = false;
    int outcome_ = 1;
};
