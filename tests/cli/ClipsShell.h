#pragma once
// What the Debian `clips` shell itself makes of a program text: the rules it fires and the
// facts left at the end, for comparing our run with the real engine.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

struct ClipsShellRun {
    bool available = false;
    QStringList fired;
    QStringList facts;
    QString output;
};

inline ClipsShellRun runClipsShell(const QString& program)
{
    ClipsShellRun r;
    const QString clips = QStandardPaths::findExecutable(QStringLiteral("clips"));
    if (clips.isEmpty())
        return r;
    r.available = true;
    QTemporaryDir dir;
    const QString clp = dir.filePath("program.clp");
    const QString script = dir.filePath("script.bat");
    {
        QFile f(clp);
        f.open(QIODevice::WriteOnly);
        f.write(program.toUtf8());
    }
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("(load \"%1\")\n(watch rules)\n(reset)\n(run)\n(facts)\n(exit)\n").arg(clp).toUtf8());
    }
    QProcess p;
    p.start(clips, {"-f", script});
    p.waitForFinished(120000);
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression fire(QStringLiteral("^FIRE\\s+\\d+ (.*): "));
    static const QRegularExpression fact(QStringLiteral("^f-\\d+\\s+(\\(.*\\))$"));
    for (const QString& line : r.output.split('\n')) {
        if (auto m = fire.match(line); m.hasMatch())
            r.fired << m.captured(1);
        else if (auto m2 = fact.match(line.trimmed()); m2.hasMatch())
            r.facts << m2.captured(1);
    }
    return r;
}
