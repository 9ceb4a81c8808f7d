#pragma once
// A running orvx-cloud on a free loopback port for the client tests: a root folder of its
// own (bases, lists, tickets, update) and the address it listens on.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

class CloudServerProcess {
public:
    // Sample bases of the program folder published under the given file names.
    explicit CloudServerProcess(const QStringList& extraArgs = {}, const QString& program = QString())
    {
        QDir(root.path()).mkpath("bases");
        QDir(root.path()).mkpath("update");
        program_ = program.isEmpty() ? QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cloud") : program;
        extra_ = extraArgs;
    }
    ~CloudServerProcess() { Stop(); }

    void Publish(const QString& sample, const QString& asName)
    {
        QFile::copy(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/") + sample, root.filePath("bases/" + asName));
    }
    void Write(const QString& relative, const QByteArray& bytes)
    {
        QDir(root.path()).mkpath(QFileInfo(root.filePath(relative)).path());
        QFile f(root.filePath(relative));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    // Starts the server and waits for its "listening on URL" line; false when it did not
    // come (why says what the server printed).
    bool Start()
    {
        process.setProgram(program_);
        process.setArguments(QStringList{"--root", root.path(), "--port", "0"} + extra_);
        process.start();
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        QByteArray out;
        static const QRegularExpression line(QStringLiteral("listening on (\\S+)"));
        while (t.elapsed() < 15000) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
            const auto m = line.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                Url = m.captured(1);
                return true;
            }
            if (process.state() == QProcess::NotRunning)
                break;
        }
        why = QString::fromUtf8(out + process.readAllStandardError());
        return false;
    }
    bool Running() const { return process.state() == QProcess::Running; }
    void Stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString Host() const { return QString(Url).remove(QRegularExpression(QStringLiteral("^https?://"))); }
    int Port() const { return Url.section(QLatin1Char(':'), -1).toInt(); }
    // The ticket files stored so far, by name.
    QStringList Tickets() const
    {
        return QDir(root.filePath("tickets")).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
    QString TicketText(const QString& number) const
    {
        QFile f(root.filePath(QStringLiteral("tickets/%1.txt").arg(number.toLongLong(), 8, 10, QLatin1Char('0'))));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir root;
    QProcess process;
    QString Url;
    QString why;

private:
    QString program_;
    QStringList extra_;
};
