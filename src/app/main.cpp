// ORVX, the workbench. Without a display it renders its window off screen, writes a
// picture of it and a summary of the bases it was given, and ends.
#include "shell/MainWindow.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace {

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

QString optionValue(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    const bool headless = !hasDisplay();
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);

    // The project files named on the command line, summarised on the console.
    for (const QString& arg : args) {
        if (!arg.contains(QLatin1String(".ekb")))
            continue;
        TKnowledgeBase kb;
        kb.Init();
        ProjectFile::Failure failure;
        if (ProjectFile::ReadQuiet(arg, kb, &failure) != 0) {
            out << arg << ": " << failure.message << "\n";
            continue;
        }
        const int problems = kb.Kind == 0 ? kb.CheckForCErrors() : 0;
        out << "Opened " << QFileInfo(arg).fileName() << ": \"" << kb.Name << "\", "
            << (kb.Kind == 0 ? "production base" : "case base") << ", " << kb.Templates->Count() << " templates, "
            << kb.Facts->Count() << (kb.Kind == 0 ? " facts, " : " cases, ") << kb.Rules->Count() << " rules, "
            << kb.GRules->Count() << " rule templates; integrity problems: " << problems << "\n";
    }
    out.flush();

    TMainForm window;
    window.show();

    QString screenshot = optionValue(args, QStringLiteral("--screenshot"));
    if (headless && screenshot.isEmpty())
        screenshot = QDir::temp().filePath(QStringLiteral("orvex-main-window.png"));
    const QString quitAfter = optionValue(args, QStringLiteral("--quit-after"));

    if (!screenshot.isEmpty()) {
        QTimer::singleShot(300, &window, [&] {
            const bool saved = window.grab().save(screenshot);
            if (headless)
                out << "No display found: Orvex ran off screen.\n";
            out << (saved ? "Picture of the main window: " : "Could not write the picture ") << screenshot << "\n";
            out << "Program folder: " << ProgramFolder::Dir() << "\n";
            out.flush();
            if (headless || quitAfter.isEmpty())
                window.close();
        });
    }
    if (!quitAfter.isEmpty())
        QTimer::singleShot(quitAfter.toInt(), &window, &QWidget::close);
    return app.exec();
}
