// An expert system built from the car sample runs from wherever its folder is copied: its
// ORVX opens on the expert-system page of the task, its libraries are its own, and its base
// fires what the sample fires.
#include "../cli/ClipsShell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tools and the sample base come from the built program folder, which the built expert system must
// no longer need.
const QString kProgram = QStringLiteral(ORVX_PROGRAM_DIR);
const QString kCar = QStringLiteral(ORVX_PROGRAM_DIR "/Data/car_diagnosis_en.ekb");

// exitCode stays -1 after a timeout or crash, and then out and err stay empty.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// workDir is applied only when given, so the default runs in the test's current folder. The
// timeout is 120 s.
Ran run(const QString& program, const QStringList& args, const QString& workDir = QString(),
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Keeps the text after "fired: " in output order: "fired: r1" gives "r1". Comparing the lists
// compares both the rules that fired and their order.
QStringList firedIn(const QString& runOutput)
{
    QStringList fired;
    for (const QString& line : runOutput.split('\n'))
        if (line.startsWith("fired: "))
            fired << line.mid(7);
    return fired;
}

// Every library the file needs, as the dynamic loader resolves it: none may be missing, and
// none may come from the program folder the expert system was built from.
void expectOwnLibraries(const QString& file, const QString& folder)
{
    const Ran ldd = run(QStringLiteral("ldd"), {file});
    ASSERT_EQ(ldd.exitCode, 0) << file.toStdString() << ldd.err.toStdString();
    EXPECT_FALSE(ldd.out.contains("not found")) << file.toStdString() << "\n" << ldd.out.toStdString();
    EXPECT_FALSE(ldd.out.contains(kProgram + "/")) << file.toStdString() << "\n" << ldd.out.toStdString();
    // Matches loader lines like "liborvxX.so => /path/liborvxX.so", capturing the library name and
    // the path it resolved to.
    static const QRegularExpression resolved(QStringLiteral("(liborvx\\S*) => (\\S+)"));
    int ours = 0;
    // ours is incremented after each match, so it counts the liborvx libraries found.
    for (auto m = resolved.globalMatch(ldd.out); m.hasNext(); ++ours) {
        const auto hit = m.next();
        // cleanPath removes ".." and "." from the loader's path before it is compared with the
        // folder's own lib/.
        EXPECT_EQ(QDir::cleanPath(hit.captured(2)), folder + "/lib/" + hit.captured(1));
    }
    // Only ORVX and cs.so must link a liborvx library. For the others, zero matches passes.
    if (file.endsWith("/ORVX") || file.endsWith("/cs.so"))
        EXPECT_GT(ours, 0) << file.toStdString() << "\n" << ldd.out.toStdString();
}

class ExpertSystemFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(ExpertSystemFolder, RunsAfterBeingCopiedElsewhere)
{
    const QString platform = QString::fromLatin1(GetParam());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir(tmp.path()).mkdir("built");
    // stdout is the path of the built folder. Its name ends with the title of task P001.
    const Ran built = run(kProgram + "/orvx-cli", {"build-es", kCar, "P001", "--platform", platform, "--into", tmp.filePath("built")});
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QString name = QDir(built.out.trimmed()).dirName();
    EXPECT_TRUE(name.endsWith("_The_car_does_not_start")) << name.toStdString();

    // The folder moves on, and the one it was built in goes.
    QDir(tmp.path()).mkdir("elsewhere");
    const QString es = tmp.filePath("elsewhere/" + name);
    // cp -a keeps links and permissions. Removing the build folder afterwards breaks anything that
    // still points into it.
    ASSERT_EQ(run("cp", {"-a", built.out.trimmed(), es}).exitCode, 0);
    ASSERT_TRUE(QDir(tmp.filePath("built")).removeRecursively());
    const QString base = QDir(es).filePath(name + "." + platform);
    ASSERT_TRUE(QFileInfo(base).size() > 0);
    // The folder holds only the base for its platform, not the other format.
    EXPECT_FALSE(QFileInfo::exists(QDir(es).filePath(name + (platform == "ekb" ? ".clp" : ".ekb"))));

    for (const char* file : {"ORVX", "orvx-engine", "Dll/inference.so", "Dll/cs.so"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(QDir(es).filePath(file)).isFile());
        expectOwnLibraries(QDir(es).filePath(file), es);
    }
    EXPECT_TRUE(QFileInfo(QDir(es).filePath("ORVX")).isExecutable());
    EXPECT_TRUE(QFileInfo(QDir(es).filePath("orvx-engine")).isExecutable());

    // Started as the menu starts it: from its folder, off screen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString shot = tmp.filePath("es.png");
    // Run with its own folder as the current folder and the offscreen platform, so it needs no
    // display. --screenshot makes it report its state on stdout.
    const Ran app = run(QDir(es).filePath("ORVX"), {"--screenshot", shot}, es, env);
    ASSERT_EQ(app.exitCode, 0) << app.err.toStdString() << app.out.toStdString();
    EXPECT_GT(QFileInfo(shot).size(), 0);
    EXPECT_TRUE(app.out.contains("Program folder: " + es + "\n")) << app.out.toStdString();
    EXPECT_TRUE(app.out.contains("Window caption: Expert system: The_car_does_not_start v.1.0\n")) << app.out.toStdString();
    EXPECT_TRUE(app.out.contains("Current page: Expert system\n")) << app.out.toStdString();
    EXPECT_TRUE(app.out.contains("Selected: P001")) << app.out.toStdString();
    EXPECT_TRUE(app.out.contains("Open knowledge base: ")) << app.out.toStdString();

    // The base in the folder fires what the sample fires.
    const Ran sample = run(kProgram + "/orvx-cli", {"run", kCar});
    ASSERT_EQ(sample.exitCode, 0) << sample.err.toStdString();
    const QStringList expected = firedIn(sample.out);
    ASSERT_FALSE(expected.isEmpty());
    if (platform == "ekb") {
        const Ran ours = run(kProgram + "/orvx-cli", {"run", base});
        ASSERT_EQ(ours.exitCode, 0) << ours.err.toStdString();
        EXPECT_EQ(firedIn(ours.out), expected);
    } else {
        QFile clp(base);
        ASSERT_TRUE(clp.open(QIODevice::ReadOnly));
        const ClipsShellRun shell = runClipsShell(QString::fromUtf8(clp.readAll()));
        if (!shell.available)
            GTEST_SKIP() << "the clips shell is not installed";
        // Matches bracketed capitals followed by digits, the form of the shell's error tags.
        static const QRegularExpression error(QStringLiteral("\\[[A-Z]+[0-9]+\\]"));
        EXPECT_FALSE(shell.output.contains(error)) << "the clips shell reports an error:\n" << shell.output.toStdString();
        EXPECT_EQ(shell.fired, expected) << shell.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, ExpertSystemFolder, ::testing::Values("ekb", "clp"));

} // namespace
