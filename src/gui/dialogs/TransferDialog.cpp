/*
 * Builds the transfer dialog from a mode record and runs that mode's operation. The constructor
 * lays out the controls, translates them from language file 2, and then applies the mode's title,
 * icon, group caption and prompt. It also fills the base list and, when a source is given, the
 * check tree. Choosing a base calls baseChosen, whose call to fillTree rebuilds both the element
 * selection and the index from objects to tree items. Ticking an item asks the selection what else
 * it pulls in and ticks those items too. Run dispatches on the mode's kind to one of four run
 * methods, keeps their code in result_, and always closes the dialog with accept.
 */
#include "gui/dialogs/TransferDialog.h"

#include "exchange/Formats.h"
#include "exchange/transfer/Transfer.h"
#include "gui/dialogs/TranslateWindow.h"
#include "gui/presentation/CheckTreeView.h"
#include "gui/presentation/TreeIcons.h"
#include "gui/presentation/TreeItems.h"
#include "gui/presentation/AwayFromWindow.h"
#include "gui/shell/HelpPane.h"
#include "gui/visual/Panel.h"
#include "model/KnowledgeBase.h"
#include "ruleset/BulkCopy.h"
#include "ruleset/Reversing.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/CommandUi.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An unknown mode number falls back to the record of mode 4, so mode_, a reference member, is
// always bound to a record that Find returned.
const TTransferMode& modeOrExport(int mode)
{
    const TTransferMode* m = TransferModes::Find(mode);
    return m ? *m : *TransferModes::Find(4);
}

// Looks a key up in language file 2, the same file TranslateWindow reads for this dialog's named
// controls.
QString t002(const char* key)
{
    return Translation::Get(2, QLatin1String(key));
}

} // namespace

// mode_ is a reference, so it can only be bound here, and it is declared first so it is set before
// anything below reads it.
TTransferDialog::TTransferDialog(int mode, std::shared_ptr<TKnowledgeBase> source, TServices services, QWidget* parent)
    : QDialog(parent)
    , mode_(modeOrExport(mode))
    , source_(std::move(source))
    , services_(services)
{
    setObjectName(QStringLiteral("TransferDialog"));
    auto* layout = new QVBoxLayout(this);
    bases_ = new QComboBox(this);
    bases_->setObjectName(QStringLiteral("BaseList"));
    layout->addWidget(bases_);
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("PromptPanel"));
    layout->addWidget(prompt_);
    helpArea_ = new TPanel(this);
    helpArea_->setObjectName(QStringLiteral("HelpArea"));
    helpArea_->setMinimumHeight(60);
    // The help area is visible only when help messages were passed in; showEvent fills it.
    helpArea_->setVisible(services_.Help != nullptr);
    layout->addWidget(helpArea_);
    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("ElementsGroup"));
    auto* groupLayout = new QVBoxLayout(group_);
    tree_ = new QTreeWidget(group_);
    tree_->setObjectName(QStringLiteral("ElementTree"));
    tree_->setHeaderHidden(true);
    groupLayout->addWidget(tree_);
    layout->addWidget(group_, 1);
    valuesOnly_ = new QCheckBox(QStringLiteral("Process properties with values only"), this);
    valuesOnly_->setObjectName(QStringLiteral("ValuesOnlyCheck"));
    layout->addWidget(valuesOnly_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    run_ = new QPushButton(QStringLiteral("Run"), this);
    run_->setObjectName(QStringLiteral("RunButton"));
    run_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(run_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Translation must come after every named control exists, because it only visits children
    // already present; the title, group caption and prompt set below replace whatever it gave
    // them.
    TranslateWindow(this, 2, services_.Language);

    setWindowTitle(QLatin1Char(' ') + LS(QLatin1String(mode_.Title)));
    setWindowIcon(TreeIcons::Icon(mode_.Icon));
    // Load shows the group text as it is; every other kind frames it as " text: ".
    group_->setTitle(mode_.Kind == TTransferKind::Load
                         ? t002(mode_.Group)
                         : QLatin1Char(' ') + t002(mode_.Group) + QStringLiteral(": "));
    prompt_->setText(t002(mode_.Prompt));
    valuesOnly_->setVisible(mode_.ValuesOnlyBox);

    // The list holds the open bases in their order, so an index below Bases.Count() is a base
    // position. The optional new-base entry comes last with index Count(): with 2 open bases it
    // sits at index 2.
    for (int i = 0; i < services_.Bases.Count(); ++i)
        bases_->addItem(services_.Bases[i]->Name);
    if (TransferModes::HasNewBaseItem(mode_))
        bases_->addItem(t002("New knowledge base"));
    // A given source is shown right away; in modes with a new-base item, baseChosen never replaces
    // it.
    if (source_)
        fillTree(source_);
    // Connected only after the list is filled, so adding items does not call baseChosen.
    connect(bases_, &QComboBox::currentIndexChanged, this, &TTransferDialog::baseChosen);
    connect(tree_, &QTreeWidget::itemChanged, this, &TTransferDialog::itemChanged);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { setToolTip(item->text(0)); });
    connect(run_, &QPushButton::clicked, this, &TTransferDialog::Run);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Adding the first item already made index 0 current while the signal was not yet connected,
    // so setCurrentIndex(0) emits nothing and baseChosen is called directly.
    if (bases_->count() > 0) {
        bases_->setCurrentIndex(0);
        baseChosen(0);
    }
    // Selects the first top-level item so the tree starts with a current item.
    if (tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(0));
    resize(520, 600);
}

TTransferDialog::~TTransferDialog() = default;

void TTransferDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Laid out only now, so that the message is wrapped to the area's real width.
    if (services_.Help)
        ReloadHelpMessage(helpArea_, mode_.Help, *services_.Help);
}

// If the index differs from the current one, the combo's signal runs baseChosen and refills the
// tree.
void TTransferDialog::ChooseBase(int index)
{
    if (index >= 0 && index < bases_->count())
        bases_->setCurrentIndex(index);
}

void TTransferDialog::baseChosen(int index)
{
    // Loading and importing choose the target; the tree shows what was read.
    if (TransferModes::HasNewBaseItem(mode_) || index < 0 || index >= services_.Bases.Count())
        return;
    // The chosen base becomes source_ and the tree is rebuilt, which drops every earlier tick.
    source_ = services_.Bases.List().Shared(index);
    fillTree(source_);
}

void TTransferDialog::fillTree(std::shared_ptr<TKnowledgeBase> kb)
{
    // Blocking signals keeps clear and AddNode's check-state setup out of itemChanged while the
    // tree and selection_ do not yet match.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    items_.clear();
    // Each fill makes a fresh selection; the second argument is true only for the Reverse kind.
    selection_ = std::make_unique<TElementSelection>(kb, mode_.Kind == TTransferKind::Reverse);
    TreeItems::AddNode(tree_, nullptr, selection_->Tree(), true);
    // Every element's item, to tick what an element pulls in.
    std::function<void(QTreeWidgetItem*)> index = [&](QTreeWidgetItem* item) {
        // The walk is depth-first in top-level order and keeps the first item found per object, so
        // an object shown twice maps to its first item. The lambda is a std::function so that it
        // can call itself.
        if (const auto o = TreeItems::ObjectOf(item); o && !items_.contains(o.get()))
            items_.insert(o.get(), item);
        for (int i = 0; i < item->childCount(); ++i)
            index(item->child(i));
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        index(tree_->topLevelItem(i));
}

void TTransferDialog::itemChanged(QTreeWidgetItem* item, int column)
{
    // Only column 0 carries the check box; changes that arrive before any fill are ignored.
    if (column != 0 || !selection_)
        return;
    const auto object = TreeItems::ObjectOf(item);
    if (!object)
        return;
    // Unchecked or partially checked both untick this element; no other item's check state is
    // changed here.
    if (item->checkState(0) != Qt::Checked) {
        selection_->Untick(object.get());
        return;
    }
    // Signals are not blocked here, so checking a pulled item runs itemChanged for it too, and
    // whatever that item pulls in is ticked in turn.
    for (const TObject* pulled : selection_->Tick(object.get()))
        if (QTreeWidgetItem* other = ItemOf(pulled); other && other != item)
            other->setCheckState(0, Qt::Checked);
}

QString TTransferDialog::saveTitle(const QString& command) const
{
    return Application::Title() + QStringLiteral(": ") + command;
}

void TTransferDialog::Run()
{
    switch (mode_.Kind) {
    case TTransferKind::Load:
    case TTransferKind::Import:
        result_ = runLoadOrImport();
        break;
    case TTransferKind::SaveSubset:
        result_ = runSubset();
        break;
    case TTransferKind::Export:
        result_ = runExport();
        break;
    case TTransferKind::Reverse:
        result_ = runReverse();
        break;
    }
    // Only a zero result notifies the open bases. The dialog is accepted in every case, and the
    // code stays readable through Result().
    if (result_ == 0)
        services_.Bases.NotifyChanged();
    accept();
}

int TTransferDialog::runLoadOrImport()
{
    // -3, the value Result reports before a run, marks a run that did nothing.
    if (!selection_)
        return -3;
    const bool load = mode_.Kind == TTransferKind::Load;
    // The index is read before the edit starts. Index -1 or an index of Count() or more, such as
    // the new-base entry, makes a new base. In Load, that base takes the loaded file's name, and
    // it is added to the open bases before the copy.
    const int chosen = bases_->currentIndex();
    int rc = -1;
    std::vector<TCopySkip> skipped;
    // The callback reports success to the edit runner as rc == 0; rc stays -1 if the callback
    // never runs.
    services_.Edits.Run(LS(QLatin1String(mode_.Title)), TOperationsLog::Open, [&] {
        std::shared_ptr<TKnowledgeBase> target;
        if (chosen >= 0 && chosen < services_.Bases.Count()) {
            target = services_.Bases.List().Shared(chosen);
        } else {
            target = Transfer::NewTarget();
            if (load)
                target->FileName = services_.LoadedFile;
            services_.Bases.Add(target);
        }
        rc = Transfer::Into(*target, *selection_, &skipped);
        return rc == 0;
    });
    // Skipped elements are reported after the edit, whether or not it succeeded.
    if (const QString text = BulkCopy::SkipsText(skipped); !text.isEmpty())
        services_.Ui.Tell(TMessageKind::Information, text);
    return rc;
}

int TTransferDialog::runSubset()
{
    if (!selection_ || !source_)
        return -3;
    // The subset is built in a local base before any file is chosen; a failure here stops the run
    // before the save dialog.
    TKnowledgeBase subset;
    subset.Init();
    int rc = Transfer::Subset(*selection_, subset);
    if (rc != 0) {
        services_.Ui.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")));
        return rc;
    }
    const QString filter = QStringLiteral("EKB files |*.ekb|") + LS(QStringLiteral("All")) + QStringLiteral("|*.*");
    QString name = services_.Ui.ChooseFileToSave(saveTitle(LS(QStringLiteral("Save"))), filter,
                                                 ProgramFolder::Path(QStringLiteral("Data")));
    // Cancelling the file choice returns the subset's 0, so Run still notifies the open bases.
    if (name.isEmpty())
        return rc;
    name = Transfer::WithProjectExtension(name);
    // A write failure shows its message and turns rc into -1; success keeps 0.
    services_.Edits.Run(LS(QStringLiteral("Save")), TOperationsLog::Save, [&] {
        ProjectFile::Failure failure;
        if (ProjectFile::WriteQuiet(subset, name, &failure) != 0) {
            services_.Ui.Tell(TMessageKind::Error, failure.message);
            rc = -1;
            return false;
        }
        return true;
    });
    return rc;
}

int TTransferDialog::runExport()
{
    // The format is found by the mode's format name; a missing or read-only format, or no
    // selection, ends with -3.
    const TFormat* format = Formats::Find(QLatin1String(mode_.Format));
    if (!format || !format->CanWrite() || !selection_)
        return -3;
    // A format that names a library needs that file on disk before anything is asked.
    if (!format->Library.isEmpty() && !QFileInfo::exists(format->LibraryPath())) {
        services_.Ui.Tell(TMessageKind::Warning, LS(QStringLiteral("Programming languages support modules are missing")));
        return -3;
    }
    const QString filter = QLatin1String(mode_.FilterName) + QStringLiteral(" |*.") + format->Extension +
                           QLatin1Char('|') + LS(QStringLiteral("All")) + QStringLiteral("|*.*");
    const QString name = services_.Ui.ChooseFileToSave(saveTitle(LS(QStringLiteral("Export"))), filter,
                                                       ProgramFolder::Path(QLatin1String(mode_.Folder)));
    // Cancelling the save dialog returns -3, so nothing is reported as changed.
    if (name.isEmpty())
        return -3;
    // A large base takes seconds to write: the window keeps painting meanwhile, with input
    // held back so that nothing changes the base under the writer.
    const bool valuesOnly = valuesOnly_->isChecked();
    const TFormatResult written = AwayFromWindow::Run([&] {
        return Transfer::Export(*format, *selection_, name, valuesOnly);
    });
    // Only a file that was written is reported as exported.
    if (!written) {
        // The format's own failure text is appended after the generic error message.
        services_.Ui.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")) + QStringLiteral(": ") +
                                                   written.Failure);
        return -1;
    }
    services_.Ui.Tell(TMessageKind::Information, LS(QStringLiteral("The knowledge base is exported")));
    return 0;
}

int TTransferDialog::runReverse()
{
    // The base is read from the list position again rather than from source_; -3 if there is none
    // or no tree was filled.
    const int chosen = bases_->currentIndex();
    if (chosen < 0 || chosen >= services_.Bases.Count() || !selection_)
        return -3;
    const std::shared_ptr<TKnowledgeBase> kb = services_.Bases.List().Shared(chosen);
    // A package counts as ticked only when all it holds is: the widget's own check state.
    const std::vector<TCheckNode> ticks = CheckTreeView::ToCheckNodes(tree_);
    int rc = -1;
    // The entry is taken before the change, so undo brings back the rules as they were; a
    // failed reversal changes nothing and takes its entry away.
    const TEditOutcome outcome = services_.Edits.Run(LS(QStringLiteral("Reversing")), TOperationsLog::Reversing, [&] {
        rc = ReversingRules(*kb, ticks);
        return rc == 0;
    });
    // The message follows the edit runner's outcome, while the returned code is the reversal's own
    // rc.
    if (outcome == TEditOutcome::Applied)
        services_.Ui.Tell(TMessageKind::Information, LS(QStringLiteral("The rules are processed")));
    else
        services_.Ui.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")));
    return rc;
}
