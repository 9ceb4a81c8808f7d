#include "gui/editors/TemplateEditorForm.h"

#include "editing/ScaleEditor.h"
#include "editing/TemplateEditor.h"
#include "gui/editors/EditorWidgets.h"
#include "gui/editors/ScaleEditorForm.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/EditRows.h"
#include "gui/presentation/ElementTables.h"
#include "gui/presentation/TreeIcons.h"
#include "gui/reasoning/RunResults.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/InterfaceHelper.h"
#include "model/FScale.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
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

constexpr int kHelpName = 81;
constexpr int kHelpSlots = 82;
constexpr int kHelpPreview = 83;

QString t6(const char* key) { return Translation::Get(6, QString::fromUtf8(key)); }

// The controls of a slot row, left to right: name, type, value, description.
QWidget* rowControl(QWidget* row, int i)
{
    return row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(i);
}

} // namespace

TTemplateEditorForm::TTemplateEditorForm(TTemplateEditor& editor, TEditRunner& edits,
                                         const TList<THelpMessage>* help, QWidget* parent)
    : TWizardFrame(6, parent)
    , editor_(editor)
    , edits_(edits)
{
    setObjectName(QStringLiteral("AddTempForm"));
    setWindowTitle(editor_.Caption());
    SetSteps(TTemplateEditor::Steps());
    SetHelp(help);
    buildNamePage(AddPage());
    buildSlotsPage(AddPage());
    QScrollArea* scroll = nullptr;
    QWidget* page = AddPage();
    auto* layout = new QVBoxLayout(page);
    preview_ = RunResults::NewArea(page, &scroll);
    preview_->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(scroll);
    ShowScaleEditor = [](QDialog& d) { d.exec(); };
    resize(820, 560);
    showNamePage();
}

void TTemplateEditorForm::buildNamePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    caption_ = new QLabel(editor_.Caption(), page);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    layout->addWidget(caption_);
    auto* form = new QFormLayout;
    baseList_ = new QComboBox(page);
    baseList_->setObjectName(QStringLiteral("BaseList"));
    baseList_->setEditable(true);
    for (const auto& kb : editor_.Bases())
        baseList_->addItem(kb->Name);
    baseList_->setCurrentIndex(editor_.BaseIndex());
    // an edited template stays in its base
    baseList_->setEnabled(editor_.CreateMode());
    idLabel_ = new QLabel(page);
    idLabel_->setObjectName(QStringLiteral("IdLabel"));
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("NameEdit"));
    description_ = new QPlainTextEdit(page);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    clash_ = new QLabel(page);
    clash_->setObjectName(QStringLiteral("ClashLabel"));
    clash_->setStyleSheet(QStringLiteral("color: red;"));
    form->addRow(t6("Knowledge base:"), baseList_);
    form->addRow(idLabel_, name_);
    form->addRow(QString(), clash_);
    form->addRow(t6("Description:"), description_);
    layout->addLayout(form);
    layout->addStretch();

    connect(baseList_, &QComboBox::activated, this, [this] {
        editor_.ChooseBase(baseList_->currentText());
        showNamePage();
    });
    connect(baseList_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        editor_.ChooseBase(baseList_->currentText());
        showNamePage();
    });
    connect(name_, &QLineEdit::textEdited, this, &TTemplateEditorForm::nameTyped);
}

void TTemplateEditorForm::buildSlotsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    slotsHeader_ = new QLabel(page);
    slotsHeader_->setObjectName(QStringLiteral("SlotsHeader"));
    layout->addWidget(slotsHeader_);
    QScrollArea* scroll = nullptr;
    rows_ = RunResults::NewArea(page, &scroll);
    rows_->setObjectName(QStringLiteral("SlotRows"));
    layout->addWidget(scroll, 1);
    addSlot_ = TInterfaceHelper().CreatePicture(page, 0, TAlign::None, ViewPictures::List(), ViewPictures::Add, 16, 0);
    if (addSlot_) {
        addSlot_->setObjectName(QStringLiteral("AddSlot"));
        addSlot_->setToolTip(LS(QStringLiteral("Add a new slot (property)")));
        layout->addWidget(addSlot_);
        OnClick(addSlot_, [this] { AddSlotRow(); });
    }
}

void TTemplateEditorForm::showNamePage()
{
    const TTemplate& t = editor_.Working();
    baseList_->setCurrentIndex(editor_.BaseIndex());
    idLabel_->setText(QLatin1Char('[') + t.ID + QLatin1Char(']'));
    name_->setText(t.Name);
    description_->setPlainText(t.Description);
    nameTyped(name_->text());
    ForwardButton()->setText(t6("Next >>"));
    ShowPage(NamePage, NamePage, kHelpName);
}

void TTemplateEditorForm::nameTyped(const QString& typed)
{
    const QString clean = TTemplateEditor::CleanName(typed);
    EditorWidgets::ShowCleanName(name_, typed, clean);
    QString clash;
    ForwardButton()->setEnabled(editor_.NameAllowed(clean, &clash));
    clash_->setText(clash);
}

void TTemplateEditorForm::showSlots()
{
    const TTemplate& t = editor_.Working();
    slotsHeader_->setText(QLatin1Char('[') + t.ID + QStringLiteral("] ") + t.Name);
    ShowEditPanelsForSlots(t, rows_, [this](QWidget* row) { DeleteRow(row); });
    wireRows();
    ForwardButton()->setEnabled(true);
    ForwardButton()->setText(t6("Next >>"));
    ShowPage(SlotsPage, NamePage, kHelpSlots);
}

void TTemplateEditorForm::wireRows()
{
    int bottom = 0;
    for (QWidget* row : rows_->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
        bottom = std::max(bottom, row->y() + row->height());
        if (auto* type = qobject_cast<QComboBox*>(rowControl(row, 1)))
            connect(type, &QComboBox::textActivated, this, [this, row](const QString& t) {
                if (t == QLatin1String("Fuzzy"))
                    FuzzyChosen(row);
            });
    }
    RunResults::Fit(rows_, bottom + 5);
}

void TTemplateEditorForm::showPreview()
{
    RefreshFromSlotPanels(editor_.Working(), rows_);
    RunResults::Clear(preview_);
    RunResults::Fit(preview_, ShowAsTable(editor_.Working(), preview_, 0, 1));
    ForwardButton()->setText(t6("Ok"));
    ShowPage(PreviewPage, NamePage, kHelpPreview);
}

void TTemplateEditorForm::AddSlotRow()
{
    RefreshFromSlotPanels(editor_.Working(), rows_);
    editor_.AddSlot();
    ShowEditPanelsForSlots(editor_.Working(), rows_, [this](QWidget* row) { DeleteRow(row); });
    wireRows();
}

void TTemplateEditorForm::DeleteRow(QWidget* row)
{
    RefreshFromSlotPanels(editor_.Working(), rows_);
    const auto* name = qobject_cast<QLineEdit*>(rowControl(row, 0));
    const QString rowName = name ? name->text() : QString();
    if (MMessageBox(1, 1, TTemplateEditor::RemoveQuestion(rowName), this) != 0)
        return;
    if (editor_.RemoveSlot(rowName) < 0)
        return;
    // the rows are made again once the picture's click is over
    QTimer::singleShot(0, this, [this] {
        ShowEditPanelsForSlots(editor_.Working(), rows_, [this](QWidget* r) { DeleteRow(r); });
        wireRows();
    });
}

void TTemplateEditorForm::FuzzyChosen(QWidget* row)
{
    if (!editor_.Base())
        return;
    const auto* name = qobject_cast<QLineEdit*>(rowControl(row, 0));
    TScaleEditor scales(*editor_.Base(), editor_.ProposedScaleName(name ? name->text() : QString()));
    TScaleEditorForm form(scales, edits_, this);
    ShowScaleEditor(form);
    if (form.result() == QDialog::Accepted && scales.Confirmed())
        editor_.ScN = scales.Confirmed()->Name.left(255);
    if (auto* value = qobject_cast<QLineEdit*>(rowControl(row, 2)))
        value->setText(editor_.ScN);
}

void TTemplateEditorForm::Forward()
{
    switch (Page()) {
    case NamePage: {
        if (!ForwardButton()->isEnabled())
            return;
        QString refusal;
        if (editor_.LeaveStep1(name_->text(), description_->toPlainText(), refusal) != 0) {
            if (!refusal.isEmpty())
                MMessageBox(1, 0, QStringLiteral("0=") + refusal, this);
            return;
        }
        showSlots();
        return;
    }
    case SlotsPage:
        showPreview();
        return;
    default:
        break;
    }
    if (!editor_.CreateMode()) {
        const QString question = editor_.ChangeQuestion();
        if (!question.isEmpty() && MMessageBox(1, 1, question, this) != 0)
            return;
    }
    made_ = editor_.Confirm(edits_);
    if (made_)
        accept();
}

void TTemplateEditorForm::Back()
{
    switch (Page()) {
    case SlotsPage:
        RefreshFromSlotPanels(editor_.Working(), rows_);
        showNamePage();
        break;
    case PreviewPage:
        showSlots();
        break;
    default:
        break;
    }
}
