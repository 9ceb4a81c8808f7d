// ORVX, the workbench. Without a display it renders its window off screen, writes a
// picture of it and a summary of the bases it was given, and ends.
#include "shell/MainWindow.h"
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
