/*
 * A three-page wizard for rule templates. The first page takes base, folder, name and description;
 * the second chooses the IF and THEN templates in an edit panel; the third draws the result.
 * TGRuleEditor holds the working rule template and its rules: each show method fills its page from
 * it, and Forward asks it before moving on. The parts panel reports changes through hooks, and
 * ReadParts copies the chosen templates back into the editor. The last Forward confirms through
 * TEditRunner and keeps the made rule template.
 */
#include "gui/editors/GRuleEditorForm.h"

#include "editing/GRuleEditor.h"
#include "gui/presentation/GRuleEditPanel.h"
#include "gui/editors/EditorWidgets.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/LoomView.h"
#include "gui/visual/Panel.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "storage/EditRunner.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looks a key up in language file 1.
QString t1(const char* key)
{
    return Translation::Get(1, QString::fromLatin1(key));
}

// Turns the templates chosen under one tag into their indexes in the base's template list, in the
// order Chosen gives them.
std::vector<int> rowsOf(const QWidget* panel, int tag, const TKnowledgeBase& kb)
{
    std::vector<int> rows;
    for (const TTemplate* t : GRuleEditPanel::Chosen(panel, tag, kb))
        rows.push_back(kb.Templates->IndexOf(t));
    return rows;
}

} // namespace

TGRuleEditorForm::TGRuleEditorForm(TGRuleEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help,
                                   QWidget* parent)
    : TWizardFrame(1, parent)
    , editor_(editor)
    , edits_(edits)
{
    setObjectName(QStringLiteral("AddGRuleForm"));
    setWindowTitle(editor_.Caption());
    SetSteps(TGRuleEditor::Steps());
    SetHelp(help);

    QWidget* page = AddPage();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(EditorWidgets::BoldLabel(page, editor_.Caption()));
    auto* form = new QFormLayout;
    baseList_ = new QComboBox(page);
    baseList_->setObjectName(QStringLiteral("BaseList"));
    for (const auto& kb : editor_.Bases())
        baseList_->addItem(kb->Name);
    // The base can be changed only in create mode.
    baseList_->setEnabled(editor_.CreateMode());
    folderLabel_ = new QLabel(LS(QStringLiteral("Folder:")), page);
    folders_ = new QComboBox(page);
    folders_->setObjectName(QStringLiteral("FolderList"));
    idLabel_ = new QLabel(page);
    idLabel_->setObjectName(QStringLiteral("IdLabel"));
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("NameEdit"));
    clash_ = new QLabel(page);
    clash_->setObjectName(QStringLiteral("ClashLabel"));
    clash_->setStyleSheet(QStringLiteral("color: red;"));
    description_ = new QPlainTextEdit(page);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    form->addRow(LS(QStringLiteral("Knowledge base:")), baseList_);
    form->addRow(folderLabel_, folders_);
    form->addRow(idLabel_, name_);
    form->addRow(QString(), clash_);
    form->addRow(LS(QStringLiteral("Description:")), description_);
    layout->addLayout(form);
    layout->addStretch();
    connect(baseList_, &QComboBox::activated, this, [this] {
        editor_.ChooseBase(baseList_->currentText());
        showNamePage();
    });
    connect(folders_, &QComboBox::activated, this, [this](int i) { editor_.ChooseFolder(i); });
    // Every keystroke goes through nameTyped, which cleans the name and sets the forward button.
    connect(name_, &QLineEdit::textEdited, this, &TGRuleEditorForm::nameTyped);

    page = AddPage();
    layout = new QVBoxLayout(page);
    partsHeader_ = EditorWidgets::BoldLabel(page, QString());
    layout->addWidget(partsHeader_);
    layout->addWidget(new QLabel(LS(QStringLiteral("You need to select the templates for the conditions (IF) and actions (THEN)")), page));
    auto* scroll = new QScrollArea(page);
    parts_ = new QWidget(scroll);
    parts_->setObjectName(QStringLiteral("Parts"));
    parts_->setMinimumSize(600, 400);
    scroll->setWidget(parts_);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);

    page = AddPage();
    layout = new QVBoxLayout(page);
    loomHeader_ = EditorWidgets::BoldLabel(page, QString());
    layout->addWidget(loomHeader_);
    loom_ = new TLoomView(page);
    loom_->setObjectName(QStringLiteral("LoomSurface"));
    layout->addWidget(loom_, 1);
    resize(900, 620);
    showNamePage();
}

void TGRuleEditorForm::showNamePage()
{
    // The folder list and its label are hidden, with no current index, when the base has no
    // folders.
    const TGRule& g = editor_.Working();
    baseList_->setCurrentIndex(editor_.BaseIndex());
    const QStringList folders = editor_.FolderEntries();
    folders_->clear();
    folders_->addItems(folders);
    folders_->setCurrentIndex(folders.isEmpty() ? -1 : editor_.FolderIndex());
    folders_->setVisible(!folders.isEmpty());
    folderLabel_->setVisible(!folders.isEmpty());
    idLabel_->setText(QLatin1Char('[') + g.ID + QLatin1Char(']'));
    name_->setText(g.Name);
    description_->setPlainText(g.Description);
    // nameTyped runs on the loaded name, so the clash text and forward button match it before any
    // typing.
    nameTyped(name_->text());
    ForwardButton()->setText(t1("Next >>"));
    ShowPage(TGRuleEditor::NamePage, TGRuleEditor::NamePage, editor_.HelpMessage(TGRuleEditor::NamePage));
}

void TGRuleEditorForm::nameTyped(const QString& typed)
{
    // Forward is enabled only when NameAllowed accepts the cleaned name. Its reason, possibly
    // empty, replaces the clash label's text.
    const QString clean = TGRuleEditor::CleanName(typed);
    EditorWidgets::ShowCleanName(name_, typed, clean);
    QString clash;
    ForwardButton()->setEnabled(editor_.NameAllowed(clean, &clash));
    clash_->setText(clash);
}

void TGRuleEditorForm::ReadParts()
{
    // rows added since the last reading report their choices too
    for (QComboBox* box : parts_->findChildren<QComboBox*>()) {
        if (box->property("watched").toBool())
            continue;
        box->setProperty("watched", true);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ReadParts(); });
    }
    // Only the first panel directly under parts_ is read, and nothing is read without a base.
    const auto* panel = parts_->findChild<TPanel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel || !editor_.Base())
        return;
    editor_.SetParts(rowsOf(panel, GRuleEditPanel::ConditionTag, *editor_.Base()),
                     rowsOf(panel, GRuleEditPanel::ActionTag, *editor_.Base()));
    // The forward button is updated only while the parts page is current.
    if (Page() == TGRuleEditor::PartsPage)
        ForwardButton()->setEnabled(editor_.PartsComplete());
}

void TGRuleEditorForm::showParts()
{
    const TGRule& g = editor_.Working();
    partsHeader_->setText(QLatin1Char('[') + g.ID + QStringLiteral("] ") + g.Name);
    // The previous panel is deleted before a new one is built from the working rule template.
    qDeleteAll(parts_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (editor_.Base()) {
        GRuleEditPanel::THooks hooks;
        hooks.ConfirmAdd = [this](int tag) {
            // A box result of 0 confirms. The question is AddQuestion(0) for the condition tag and
            // AddQuestion(1) for any other.
            return MMessageBox(1, 1, TGRuleEditor::AddQuestion(tag == GRuleEditPanel::ConditionTag ? 0 : 1), this) == 0;
        };
        hooks.ConfirmRemove = [this] { return MMessageBox(1, 1, TGRuleEditor::RemoveQuestion(), this) == 0; };
        // Reading is queued on a zero timer, so it runs after the panel's own change handling
        // returns.
        hooks.Changed = [this] { QTimer::singleShot(0, this, [this] { ReadParts(); }); };
        ShowEditGRulePanel(*editor_.Base(), &g, parts_, 5, 5, hooks);
        for (QWidget* w : parts_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->show();
    }
    // ShowPage comes before ReadParts, so ReadParts sees the parts page as current and sets the
    // button.
    ShowPage(TGRuleEditor::PartsPage, TGRuleEditor::NamePage, editor_.HelpMessage(TGRuleEditor::PartsPage));
    ReadParts();
    ForwardButton()->setText(t1("Next >>"));
    ForwardButton()->setEnabled(editor_.PartsComplete());
}

void TGRuleEditorForm::showLoom()
{
    loomHeader_->setText(QLatin1Char('[') + editor_.Working().ID + QStringLiteral("] ") + editor_.Working().Name);
    loom_->DrawElement(&editor_.Working(), editor_.Base());
    // The last page's button takes its caption and tooltip from language file 1.
    ForwardButton()->setText(t1("RzButton2c"));
    ForwardButton()->setToolTip(t1("RzButton2h"));
    ShowPage(TGRuleEditor::LoomPage, TGRuleEditor::NamePage, editor_.HelpMessage(TGRuleEditor::LoomPage));
}

void TGRuleEditorForm::Forward()
{
    QString refusal;
    switch (Page()) {
    case TGRuleEditor::NamePage:
        if (!ForwardButton()->isEnabled())
            return;
        // A nonzero result keeps the name page, and a non-empty refusal is shown.
        if (editor_.LeaveNamePage(name_->text(), description_->toPlainText(), refusal) != 0) {
            if (!refusal.isEmpty())
                MMessageBox(1, 0, QStringLiteral("0=") + refusal, this);
            return;
        }
        showParts();
        return;
    case TGRuleEditor::PartsPage:
        // The parts are read again here, and the page stays until the editor finds them complete.
        ReadParts();
        if (!editor_.PartsComplete())
            return;
        showLoom();
        return;
    default:
        break;
    }
    // Reached from the drawing page. On failure the dialog stays open and shows TEditRunner's last
    // failure, if it has one.
    made_ = editor_.Confirm(edits_);
    if (made_)
        accept();
    else if (!edits_.LastFailure().isEmpty())
        MMessageBox(1, 0, QStringLiteral("0=") + edits_.LastFailure(), this);
}

void TGRuleEditorForm::Back()
{
    switch (Page()) {
    case TGRuleEditor::PartsPage:
        // The parts are read before leaving, so the choices stay in the working rule template.
        ReadParts();
        showNamePage();
        break;
    case TGRuleEditor::LoomPage:
        showParts();
        break;
    default:
        break;
    }
}
