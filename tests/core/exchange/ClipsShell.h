#pragma once
// Runs the real CLIPS shell (the Debian "clips" package) over generated text: loads it,
// resets, optionally runs, and reports what CLIPS printed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

struct ClipsRun {
    bool ran = false;
    QString output;
    // CLIPS marks every error and warning with "[CODE]" or "ERROR:".
    bool HasErrors() const
    {
        static const QRegularExpression marker(QStringLiteral("\\[[A-Z]+[0-9]+\\]|ERROR:"));
        return marker.match(output).hasMatch();
    }
};

inline bool ClipsShellPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("clips")).isEmpty();
}

// commands: what to do after (load) (reset), e.g. "(run)" or a printout. workDir: the shell's
// working folder (a temporary one when empty), for tests that look at what it left there.
inline ClipsRun RunClips(const QString& program, const QString& commands = QString(), const QString& workDir = QString())
{
    ClipsRun r;
    QTemporaryDir dir;
    if (!dir.isValid())
        return r;
    const QString clp = dir.filePath(QStringLiteral("program.clp"));
    const QString bat = dir.filePath(QStringLiteral("run.bat"));
    QFile f(clp);
    if (!f.open(QIODevice::WriteOnly))
        return r;
    f.write(program.toUtf8());
    f.close();
    QFile b(bat);
    if (!b.open(QIODevice::WriteOnly))
        return r;
    b.write((QStringLiteral("(load \"%1\")\n(reset)\n%2\n(exit)\n").arg(clp, commands)).toUtf8());
    b.close();
    QProcess p;
    p.setWorkingDirectory(workDir.isEmpty() ? dir.path() : workDir);
    p.start(QStringLiteral("clips"), {QStringLiteral("-f"), bat});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ran = true;
    r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}
