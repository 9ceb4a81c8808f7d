#include "UpdateCentre.h"

#include "PackageSignature.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kParts = 2300;
constexpr int kBlock = 1024;
constexpr qint64 kMaxPackage = 512LL * 1024 * 1024;
constexpr int kTimeoutMs = 60000;

QPixmap programPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(4, 4, 56, 56, 10, 10);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(34);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("O"));
    return pm;
}

} // namespace

TUpdateCentre::TUpdateCentre(const QString& programDir, QWidget* parent)
    : QWidget(parent)
    , programDir_(programDir)
{
    setWindowTitle(QStringLiteral("ORVX: Центр обновления"));
    setFixedSize(422, 109);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setPixmap(programPicture());
    picture->setFixedSize(72, 72);
    auto* product = new QLabel(QStringLiteral("Orvex"), this);
    product->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    auto* line = new QLabel(QStringLiteral("Программный комплекс для создания баз знаний и экспертных систем"), this);
    line->setStyleSheet(QStringLiteral("font-weight: bold;"));
    line->setWordWrap(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Progress"));
    bar_->setFixedWidth(147);
    bar_->setTextVisible(false);

    auto* right = new QVBoxLayout;
    right->addWidget(product);
    right->addWidget(line);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(bar_);
    right->addLayout(statusRow);
    auto* all = new QHBoxLayout(this);
    all->addWidget(picture, 0, Qt::AlignTop);
    all->addLayout(right, 1);
    setStatus(QStringLiteral("Проверка обновления"));

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TUpdateCentre::~TUpdateCentre() = default;

QString TUpdateCentre::Status() const
{
    return status_->text();
}

QString TUpdateCentre::ServerBase(const QByteArray& settings)
{
    QString value;
    for (const QByteArray& raw : settings.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).toLower() == QLatin1String("tessel_server_url")) {
            value = line.mid(eq + 1).trimmed();
            break;
        }
    }
    if (value.isEmpty())
        return {};
    const qsizetype sep = value.indexOf(QStringLiteral("://"));
    if (sep >= 0) {
        const QString scheme = value.left(sep).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return {};
        value = scheme + value.mid(sep);
    } else {
        value = QStringLiteral("http://") + value;
    }
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

void TUpdateCentre::setStatus(const QString& text, const char* colour)
{
    status_->setText(text);
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

void TUpdateCentre::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TUpdateCentre::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &TUpdateCentre::begin);
}

void TUpdateCentre::begin()
{
    QCoreApplication::processEvents();
    setStatus(QStringLiteral("Проверка обновления ..."));
    bar_->hide();
    pause(1000);
    download();
}

void TUpdateCentre::download()
{
    QFile cfg(programDir_ + QStringLiteral("/Config/orvx.cfg"));
    const QString base = cfg.open(QIODevice::ReadOnly) ? ServerBase(cfg.read(64 * 1024)) : QString();
    folder_ = std::make_unique<QTemporaryDir>();
    if (base.isEmpty() || !folder_->isValid()) {
        fetched({}, QStringLiteral("no server"));
        return;
    }
    QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    package_ = folder_->filePath(QStringLiteral("update.exe"));
    auto file = std::make_shared<QFile>(package_);
    if (!file->open(QIODevice::WriteOnly)) {
        fetched({}, QStringLiteral("cannot write the package"));
        return;
    }
    net_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(QUrl(base + QStringLiteral("/downloads/orvx/update.exe")));
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ORVX_uc"));
    bar_->setRange(0, kParts);
    bar_->setValue(0);
    setStatus(QStringLiteral("Загрузка ..."));
    bar_->show();
    QNetworkReply* reply = net_->get(request);
    auto written = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, file, written] {
        while (reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(kBlock);
            *written += block.size();
            if (*written > kMaxPackage || file->write(block) != block.size()) {
                reply->abort();
                return;
            }
            bar_->setValue(qMin(kParts, bar_->value() + 1));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, base] {
        reply->deleteLater();
        file->close();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            fetched({}, reply->errorString());
            return;
        }
        QNetworkRequest sigRequest(QUrl(base + QStringLiteral("/downloads/orvx/update.exe.sig")));
        sigRequest.setTransferTimeout(kTimeoutMs);
        QNetworkReply* sig = net_->get(sigRequest);
        connect(sig, &QNetworkReply::finished, this, [this, sig] {
            sig->deleteLater();
            const int st = sig->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray bytes = sig->read(PackageSignature::kSignatureSize + 1);
            if (sig->error() != QNetworkReply::NoError || st < 200 || st > 299)
                fetched({}, QStringLiteral("no signature"));
            else
                fetched(bytes, QString());
        });
    });
}

void TUpdateCentre::fetched(const QByteArray& signature, const QString& failure)
{
    bar_->hide();
    bool genuine = false;
    if (failure.isEmpty()) {
        // The bytes that would run, read back from the private folder, against the shipped key.
        QFile key(programDir_ + QStringLiteral("/Config/update_key.pem"));
        QFile package(package_);
        if (key.open(QIODevice::ReadOnly) && package.open(QIODevice::ReadOnly))
            genuine = PackageSignature::Verify(package.readAll(), signature, key.read(64 * 1024));
    }
    if (!genuine) {
        if (!package_.isEmpty())
            QFile::remove(package_);
        setStatus(QStringLiteral("Ошибка"), "red");
        QTextStream(stderr) << "ORVX_uc: "
                            << (failure.isEmpty() ? QStringLiteral("the package is not signed by the maker; deleted")
                                                  : failure)
                            << Qt::endl;
        finish();
        return;
    }
    setStatus(QStringLiteral("Загрузка завершена"), "green");
    pause(1000);
    setStatus(QStringLiteral("Запуск обновления ..."));
    QFile::setPermissions(package_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QProcess::startDetached(package_, {}, folder_->path())) {
        // The package runs from the folder it was checked in; the folder stays for it.
        folder_->setAutoRemove(false);
        outcome_ = 0;
    } else {
        setStatus(QStringLiteral("Ошибка запуска обновления"), "red");
        QTextStream(stderr) << "ORVX_uc: the package could not be started" << Qt::endl;
    }
    finish();
}

void TUpdateCentre::finish()
{
    pause(1000);
    close();
}
