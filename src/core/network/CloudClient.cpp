#include "network/CloudClient.h"

#include "network/NetLibrary.h"
#include "storage/TextFile.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVersionNumber>

namespace CloudClient {

QString ServerBase(const QString& setting)
{
    QString s = setting.trimmed();
    if (s.isEmpty())
        return {};
    const qsizetype sep = s.indexOf(QStringLiteral("://"));
    if (sep >= 0) {
        const QString scheme = s.left(sep).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return {};
        s = scheme + s.mid(sep);
    } else {
        s = QStringLiteral("http://") + s;
    }
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

namespace {

bool writableFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(dir + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString LogFolder()
{
    const QString config = ProgramFolder::Path(QStringLiteral("Config"));
    if (writableFolder(config))
        return config;
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (user.isEmpty())
        user = QDir::homePath() + QStringLiteral("/.local/share");
    const QString own = user + QStringLiteral("/Orvex/Config");
    QDir().mkpath(own);
    return own;
}

QString TesselLogPath()
{
    return LogFolder() + QStringLiteral("/Tessel_request.log");
}

QString OrielLogPath()
{
    return LogFolder() + QStringLiteral("/Oriel_request.log");
}

namespace {

// The answer, trimmed; empty when the request failed.
QString get(const QString& url)
{
    QString answer;
    if (NetLibrary::SendRequestForGet(url, QString(), answer) != 0)
        return {};
    return answer.trimmed();
}

void saveLog(const QString& path, const QString& text)
{
    TextFile::WriteLines(path, text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
}

} // namespace

QString NewerVersionOf(const QString& answer, const QString& ownVersion)
{
    const QString v = answer.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]+){0,5}$"));
    if (v.size() > 40 || !shape.match(v).hasMatch())
        return {};
    return QVersionNumber::fromString(v) > QVersionNumber::fromString(ownVersion) ? v : QString();
}

TFetchResult FetchLists(const QString& serverSetting, const QString& orielListUrl, const QString& ownVersion)
{
    TFetchResult r;
    const QString base = ServerBase(serverSetting);
    if (!base.isEmpty()) {
        const QString modules = get(base + QLatin1String(kModulesPath));
        if (!modules.isEmpty()) {
            saveLog(TesselLogPath(), modules);
            CloudLists::ParseModules(modules, r.Modules);
        }
        const QString bases = get(base + QLatin1String(kBasesPath));
        if (!bases.isEmpty()) {
            saveLog(TesselLogPath(), bases);
            CloudLists::ParseKnowledgeBases(bases, r.Bases);
        }
        r.NewerVersion = NewerVersionOf(get(base + QLatin1String(kVersionPath)), ownVersion);
    }
    // The second service's list is only kept in its log.
    if (!orielListUrl.trimmed().isEmpty()) {
        const QString oriel = get(orielListUrl.trimmed());
        if (!oriel.isEmpty())
            saveLog(OrielLogPath(), oriel);
    }
    return r;
}

int DownloadKnowledgeBase(const QString& serverSetting, int kbType, QString& file, QString& failure)
{
    file.clear();
    const QString base = ServerBase(serverSetting);
    if (base.isEmpty()) {
        failure = LS(QStringLiteral("The cloud server is not set"));
        return -1;
    }
    QString answer, why;
    const int rc = NetLibrary::SendRequestForGet(base + QLatin1String(kExportPath) + QString::number(kbType), QString(),
                                                 answer, &why);
    if (rc != 0) {
        failure = LS(QStringLiteral("The remote knowledge base could not be downloaded")) + QStringLiteral(": ") + why;
        return -1;
    }
    answer = answer.trimmed();
    if (answer.isEmpty()) {
        failure = LS(QStringLiteral("The remote knowledge base could not be downloaded")) + QStringLiteral(": ") +
                  LS(QStringLiteral("the server sent nothing"));
        return -1;
    }
    const QString path = TesselLogPath();
    if (TextFile::WriteLines(path, answer.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) != 0) {
        failure = LS(QStringLiteral("The remote knowledge base could not be downloaded")) + QStringLiteral(": ") + path;
        return -1;
    }
    file = path;
    return 0;
}

} // namespace CloudClient
