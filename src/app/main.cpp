// ORVX, the workbench. Without a display it renders its window off screen, writes a
// picture of it and ends. With --screenshot FILE it writes a picture of the screen (or of
// the window off screen) a moment after start-up and ends, answering "No" to the closing
// questions.
#include "model/KnowledgeBase.h"
#include "gui/presentation/TreeItems.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/shell/TransferShell.h"
#include "exchange/Formats.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform != "offscreen" && platform != "minimal";
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

QString optionValue(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// The whole screen, dialogs included, where there is one; the window alone off screen.
QPixmap picture(QWidget& window, bool onScreen)
{
    if (onScreen)
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->grabWindow(0);
    return window.grab();
}

// Ends a picture run: open dialogs are dismissed and the closing questions answered "No".
void endPictureRun(TMainForm& window)
{
    SetMessageBoxAnswerer([](int, int, const QString&) { return 1; });
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    window.close();
}

// Selects the first node whose caption contains the text, opening elements on the way.
void selectNode(QTreeWidget& tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        TreeItems::EnsureParts(*it);
        if ((*it)->text(0).contains(text)) {
            tree.setCurrentItem(*it);
            tree.scrollToItem(*it);
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool headless = qgetenv("QT_QPA_PLATFORM").isEmpty() && !hasDisplay();
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool onScreen = hasDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvex"));
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);

    TMainForm window;
    // The project files named on the command line, summarised on the console
    // (after the window, whose settings choose the language of the messages).
    for (const QString& arg : args) {
        if (!arg.contains(QLatin1String(".ekb")))
            continue;
        TKnowledgeBase kb;
        kb.Init();
        ProjectFile::Failure failure;
        if (ProjectFile::ReadQuiet(arg, kb, &failure) != 0) {
            out << arg << ": " << failure.message << (failure.detail.isEmpty() ? QString() : ": " + failure.detail) << "\n";
            continue;
        }
        const int problems = kb.Kind == 0 ? kb.CheckForCErrors() : 0;
        out << "Opened " << QFileInfo(arg).fileName() << ": \"" << kb.Name << "\", "
            << (kb.Kind == 0 ? "production base" : "case base") << ", " << kb.Templates->Count() << " templates, "
            << kb.Facts->Count() << (kb.Kind == 0 ? " facts, " : " cases, ") << kb.Rules->Count() << " rules, "
            << kb.GRules->Count() << " rule templates; integrity problems: " << problems << "\n";
    }
    out.flush();

    window.show();

    QString screenshot = optionValue(args, QStringLiteral("--screenshot"));
    if (headless && screenshot.isEmpty())
        screenshot = QDir::temp().filePath(QStringLiteral("orvex-main-window.png"));
    const QString quitAfter = optionValue(args, QStringLiteral("--quit-after"));
    const bool pictureRun = !screenshot.isEmpty() && (headless || quitAfter.isEmpty());

    // Without a display nobody could answer the start dialog: only named files are opened,
    // or in an expert system the base beside the program (no dialog is asked for there).
    const bool namesFiles = std::any_of(args.begin(), args.end(), [](const QString& a) { return a.contains(QStringLiteral(".ekb")); });
    if (!headless || namesFiles || window.Settings().Config.ExpertSystemMode())
        QTimer::singleShot(0, &window, [&] {
            window.StartUp(args);
            // --select TEXT and --page N: show a node and a page at once (pictures, demonstrations).
            const QString select = optionValue(args, QStringLiteral("--select"));
            if (!select.isEmpty())
                selectNode(window.Shell().Tree(), select);
            const QString page = optionValue(args, QStringLiteral("--page"));
            if (!page.isEmpty())
                window.Elements().Pages().Tabs()->setCurrentIndex(page.toInt());
            // --dialog N shows the export and import dialog in mode N; --import-clips FILE
            // imports a CLIPS file into it, as if chosen in the file dialog.
            const QString clips = optionValue(args, QStringLiteral("--import-clips"));
            const QString dialog = optionValue(args, QStringLiteral("--dialog"));
            if (const TFormat* f = Formats::Find(Formats::kClips); f && !clips.isEmpty())
                window.Shell().Transfer().ImportFile(*f, clips);
            else if (!dialog.isEmpty())
                window.Shell().Transfer().OpenDialog(dialog.toInt(), nullptr);
            // --command NAME: runs a menu command on that selection (its window in the picture).
            const QString command = optionValue(args, QStringLiteral("--command"));
            if (QAction* a = command.isEmpty() ? nullptr : window.findChild<QAction*>(command))
                QTimer::singleShot(0, a, &QAction::trigger);
        });

    if (!screenshot.isEmpty()) {
        QTimer::singleShot(700, &window, [&] {
            const bool saved = picture(window, onScreen).save(screenshot);
            if (headless)
                out << "No display found: Orvex ran off screen.\n";
            out << (saved ? "Picture of the main window: " : "Could not write the picture ") << screenshot << "\n";
            out << "Program folder: " << ProgramFolder::Dir() << "\n";
            out << "Window caption: " << window.windowTitle() << "\n";
            const QTabWidget* pages = window.Elements().Pages().Tabs();
            out << "Current page: " << pages->tabText(pages->currentIndex()) << "\n";
            if (const QTreeWidgetItem* selected = window.Shell().Tree().currentItem())
                out << "Selected: " << selected->text(0) << "\n";
            const TOpenBases& bases = window.Shell().Bases();
            for (int i = 0; i < bases.Count(); ++i)
                out << "Open knowledge base: " << bases[i]->Name << " (" << bases[i]->FileName << ")\n";
            // The tree as the user sees it: the root, each base and its groups with their counts.
            if (const QTreeWidgetItem* root = window.Shell().Tree().topLevelItem(0)) {
                out << "Project tree: " << root->text(0) << "\n";
                for (int i = 0; i < root->childCount(); ++i) {
                    const QTreeWidgetItem* base = root->child(i);
                    out << "  " << base->text(0) << "\n";
                    for (int g = 0; g < base->childCount(); ++g)
                        out << "    " << base->child(g)->text(0) << "\n";
                }
            }
            out.flush();
            if (pictureRun)
                endPictureRun(window);
        });
    }
    if (!quitAfter.isEmpty())
        QTimer::singleShot(quitAfter.toInt(), &window, [&] { endPictureRun(window); });
    return app.exec();
}
