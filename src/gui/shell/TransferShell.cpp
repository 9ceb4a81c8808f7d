#include "gui/shell/TransferShell.h"

#include "exchange/Formats.h"
#include "exchange/report/EntityReport.h"
#include "exchange/summary/EntitySummary.h"
#include "exchange/staruml/StarUmlFiles.h"
#include "exchange/transfer/TransferModes.h"
#include "exchange/sheaf/CanonicalTables.h"
#include "gui/dialogs/AggStrategesSelectForm.h"
#include "gui/dialogs/TransferDialog.h"
#include "gui/presentation/WaitingProgress.h"
#include "gui/shell/RuleSetCommands.h"
#include "ruleset/Aggregation.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/ProjectTreeView.h"
#include "model/KnowledgeBase.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/commands/CommandUi.h"
#include "storage/commands/ProjectCommands.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QUrl>

namespace {

// A document is handed to the desktop only where there is one to show it.
bool haveDesktop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QString filterOf(const QString& name, const QString& extension)
{
    return name + QStringLiteral(" |*.") + extension + QLatin1Char('|') + LS(QStringLiteral("All")) +
           QStringLiteral("|*.*");
}

} // namespace

TTransferShell::TTransferShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus, TOpenBases& bases,
                               TEditRunner& edits, TProjectCommands& commands, TProjectTreeView& tree, TCommandUi& ui)
    : QObject(&window)
    , window_(window)
    , settings_(settings)
    , menus_(menus)
    , bases_(bases)
    , edits_(edits)
    , commands_(commands)
    , tree_(tree)
    , ui_(ui)
{
    using namespace MainFormControls;
    const auto on = [this](const char* name, auto slot) {
        QAction* a = menus_.Action(name);
        menus_.Carry(a);
        connect(a, &QAction::triggered, this, slot);
    };
    // Every export item whose format this build writes.
    const std::pair<const char*, int> exports[] = {{ExportClipsItem, 4}, {ExportRoseItem, 5}, {ExportXtmItem, 6},
                                                   {ExportXmiItem, 7},   {ExportOwlItem, 8},  {ExportRdfItem, 9},
                                                   {ExportPhpItem, 10},  {ExportDecisionTablesItem, 11},
                                                   {ExportDroolsItem, 44}};
    for (const auto& [item, mode] : exports) {
        const TTransferMode* m = TransferModes::Find(mode);
        const TFormat* f = m ? Formats::Find(QLatin1String(m->Format)) : nullptr;
        if (f && f->CanWrite())
            on(item, [this, mode = mode] { OpenDialog(mode, nullptr); });
    }
    if (const TFormat* f = Formats::Find(Formats::kFuzzyClips); f && f->CanWrite())
        on(ExportFuzzyClipsItem, &TTransferShell::ExportFuzzyClips);
    const std::pair<const char*, const char*> imports[] = {{ImportClipsItem, "clips"}, {ImportRoseItem, "mdl"}};
    for (const auto& [item, key] : imports)
        if (const TFormat* f = Formats::Find(QLatin1String(key)); f && f->CanRead())
            on(item, [this, key = key] { Import(QLatin1String(key)); });
    if (const TFormat* f = Formats::Find(QStringLiteral("cxl")); f && f->CanRead())
        on(ImportCmapItem, [this] { Import(QStringLiteral("cxl")); });
    on(ImportStarUmlItem, &TTransferShell::ImportStarUml);
    on(ImportSheafItem, &TTransferShell::ImportSheaf);
    on(ReverseItem, [this] { OpenDialog(12, nullptr); });
    on(ReportItem, [this] { Report(); });
    on(EntityReportsItem, &TTransferShell::TextReport);

    commands_.ChooseLoaded = [this](const QString& path) {
        TKnowledgeBase& scratch = commands_.Scratch();
        // The scratch base lives as long as the commands; the dialog only borrows it.
        OpenDialog(1, std::shared_ptr<TKnowledgeBase>(std::shared_ptr<void>(), &scratch), path);
    };
    commands_.SaveCopy = [this](TKnowledgeBase& kb) { return OpenDialog(2, nullptr, QString(), &kb); };
}

TKnowledgeBase* TTransferShell::commandBase() const
{
    if (TKnowledgeBase* kb = tree_.SelectedBase())
        return kb;
    return tree_.CommandBase().get();
}

int TTransferShell::OpenDialog(int mode, std::shared_ptr<TKnowledgeBase> source, const QString& loadedFile,
                               const TKnowledgeBase* preselect)
{
    TTransferDialog dialog(mode, std::move(source),
                           TTransferDialog::TServices{bases_, edits_, ui_, *settings_.Language, loadedFile, &settings_.HelpMessages}, &window_);
    if (preselect)
        dialog.ChooseBase(bases_.IndexOf(preselect));
    else if (const TKnowledgeBase* kb = tree_.SelectedBase(); kb && !TransferModes::HasNewBaseItem(dialog.Mode()))
        dialog.ChooseBase(bases_.IndexOf(kb));
    dialog.exec();
    tree_.Rebuild();
    return dialog.Result();
}

void TTransferShell::Import(const QString& formatKey)
{
    const TFormat* format = Formats::Find(formatKey);
    if (!format || !format->CanRead())
        return;
    if (!format->Library.isEmpty() && !QFileInfo::exists(format->LibraryPath())) {
        ui_.Tell(TMessageKind::Warning, LS(QStringLiteral("Programming languages support modules are missing")));
        return;
    }
    const TTransferMode* m = TransferModes::ForFormat(formatKey);
    const QString filter =
        filterOf((m ? QLatin1String(m->FilterName) : format->Caption), format->Extension);
    const QString file = ui_.ChooseFileToOpen(Application::Title() + QStringLiteral(": ") + LS(QStringLiteral("Import")),
                                              filter, ProgramFolder::Path(format->DefaultFolder));
    if (!file.isEmpty())
        ImportFile(*format, file);
}

void TTransferShell::ImportStarUml()
{
    const QString file = ui_.ChooseFileToOpen(Application::Title() + QStringLiteral(": ") + LS(QStringLiteral("Import")),
                                              StarUmlFiles::OpenFilter(LS(QStringLiteral("All"))),
                                              ProgramFolder::Path(QStringLiteral("Models")));
    if (file.isEmpty())
        return;
    const TFormat* format = Formats::Find(StarUmlFiles::FormatFor(file));
    if (format && format->CanRead()) {
        ImportFile(*format, file);
        return;
    }
    // Without the reader of that file the selection opens with nothing to choose.
    auto empty = std::make_shared<TKnowledgeBase>();
    empty->Init();
    OpenDialog(3, empty);
}

void TTransferShell::ImportFile(const TFormat& format, const QString& file)
{
    auto read = std::make_shared<TKnowledgeBase>();
    read->Init();
    const TFormatResult result = format.Read(file, *read);
    if (!result) {
        ui_.Tell(TMessageKind::Error, result.Failure);
        return;
    }
    if (result.Skipped > 0) {
        // What the reader could not map is named before the user picks from the rest.
        constexpr int kShown = 20;
        QStringList lines = result.SkippedWhat.mid(0, kShown);
        if (result.SkippedWhat.size() > kShown)
            lines << QStringLiteral("…");
        ui_.Tell(TMessageKind::Information,
                 LS(QStringLiteral("Parts of the file that could not be imported: %1")).arg(result.Skipped) +
                     QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
    OpenDialog(3, read);
}

void TTransferShell::ImportSheaf()
{
    const QStringList files =
        ui_.ChooseFilesToOpen(Application::Title() + QStringLiteral(": ") + LS(QStringLiteral("Import")),
                              filterOf(QStringLiteral("CSV files"), QStringLiteral("csv")),
                              ProgramFolder::Path(QStringLiteral("Data")));
    if (!files.isEmpty())
        ImportSheafFiles(files);
}

void TTransferShell::ImportSheafFiles(const QStringList& files)
{
    const QStringList strategies =
        RuleSetCommands::ChooseStrategies(&window_, *settings_.Language, settings_.HelpMessages);
    if (strategies.isEmpty())
        return;
    auto read = std::make_shared<TKnowledgeBase>();
    read->Init();
    QStringList failures;
    int rc = -1;
    {
        TWaitingProgress waiting(&window_);
        rc = CanonicalTables::ImportFiles(
            *read, files, TAggStrategesSelectForm::AsText(strategies), Aggregation::CreateInstances(),
            [&](const QString&, const TFormatResult& result) {
                if (!result)
                    failures << result.Failure;
            },
[&](const QString& text) { waiting.Show(text); });
    }
    for (const QString& failure : failures)
        ui_.Tell(TMessageKind::Error, failure);
    if (rc < 0) {
        ui_.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")));
        return;
    }
    OpenDialog(3, read);
}

void TTransferShell::ExportFuzzyClips()
{
    TKnowledgeBase* kb = commandBase();
    if (!kb) {
        ui_.Tell(TMessageKind::Warning, LS(QStringLiteral("Please, select the knowledge base")));
        return;
    }
    const TFormat* format = Formats::Find(Formats::kFuzzyClips);
    if (!QFileInfo::exists(format->LibraryPath())) {
        ui_.Tell(TMessageKind::Warning, LS(QStringLiteral("Programming languages support modules are missing")));
        return;
    }
    const QString name = ui_.ChooseFileToSave(
        Application::Title() + QStringLiteral(": ") + LS(QStringLiteral("Export to FuzzyCLIPS")),
        filterOf(QStringLiteral("FuzzyCLIPS files"), format->Extension), ProgramFolder::Path(QStringLiteral("Data")));
    if (name.isEmpty())
        return;
    const TFormatResult written = format->Write(*kb, format->WithExtension(name));
    if (!written) {
        ui_.Tell(TMessageKind::Error, written.Failure);
        return;
    }
    ui_.Tell(TMessageKind::Information, LS(QStringLiteral("The knowledge base is exported")));
}

QString TTransferShell::Report()
{
    TKnowledgeBase* kb = commandBase();
    if (!kb) {
        ui_.Tell(TMessageKind::Warning, LS(QStringLiteral("Please, select the knowledge base")));
        return {};
    }
    const QString folder = ProgramFolder::Path(QStringLiteral("Reports"));
    if (!QDir().mkpath(folder)) {
        ui_.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")) + QStringLiteral(": ") + folder);
        return {};
    }
    const QString file = EntityReport::FileNameFor(*kb, folder);
    QStatusBar* status = window_.statusBar();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TFormatResult written = EntityReport::Write(*kb, file, [status](const QString& text) {
        status->showMessage(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    status->clearMessage();
    if (!written) {
        ui_.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")) + QStringLiteral(": ") +
                                          written.Failure);
        return {};
    }
    ui_.Tell(TMessageKind::Information, LS(QStringLiteral("Report is created")));
    if (haveDesktop())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return file;
}

void TTransferShell::TextReport()
{
    TKnowledgeBase* kb = commandBase();
    if (!kb) {
        ui_.Tell(TMessageKind::Warning, LS(QStringLiteral("Please, select the knowledge base")));
        return;
    }
    const QString name = ui_.ChooseFileToOpen(Application::Title(), filterOf(QStringLiteral("Txt files"), "txt"),
                                              ProgramFolder::Path(QStringLiteral("Reports")));
    if (name.isEmpty())
        return;
    const TFormatResult written = SaveToTxt(*kb, name);
    if (!written) {
        ui_.Tell(TMessageKind::Error, written.Failure);
        return;
    }
    ui_.Tell(TMessageKind::Information, LS(QStringLiteral("Report is created")));
}
