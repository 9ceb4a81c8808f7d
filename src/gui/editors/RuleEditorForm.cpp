/*
 * Drives a five-page rule wizard over a TRuleEditor. The constructor builds the pages once; after
 * that, showValues, showPreview and showLoom refill one page from the editor's working rule and
 * select it. Typed values reach the editor in three ways: through StoreValue as each box is
 * finished, through StoreBoxes before any step that rebuilds or leaves a values page, and through
 * leaveMain for the rule's own fields. Forward asks the editor whether the current page may be
 * left, and on the Loom page has it confirm the rule with the edit runner; Back only moves between
 * pages.
 */
#include "gui/editors/RuleEditorForm.h"

#include "gui/presentation/ElementTables.h"
#include "gui/presentation/TreeIcons.h"
#include "gui/reasoning/RunResults.h"
#include "gui/editors/EditorWidgets.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/LoomView.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "storage/EditRunner.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks the key up in language file 7, the same number the wizard frame is given in the
// constructor.
QString t7(const char* key)
{
    return Translation::Get(7, QString::fromLatin1(key));
}

// Builds an auto-raised tool button that shows picture number image from ViewPictures::List(),
// with hint as its tooltip and name as its object name.
QToolButton* picture(QWidget* parent, int image, const QString& hint, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(ViewPictures::List().value(image)));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// A container in a scroll area whose children stack from the top.
QWidget* stackArea(QWidget* page, QLayout* into, const char* name)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto* area = new QWidget(scroll);
    area->setObjectName(QString::fromLatin1(name));
    // The returned area is the widget inside the scroll area; callers add to it through
    // area->layout(), which is this top-aligned box.
    auto* layout = new QVBoxLayout(area);
    layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(area);
    into->addWidget(scroll);
    return area;
}

void clearArea(QWidget* area)
{
    // Children are first queued with deleteLater, so a block whose button signal is still being
    // handled is not destroyed during that call.
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->deleteLater();
    // The second pass detaches the same still-living children, so until deletion runs they neither
    // show in the area nor answer name lookups such as StoreBoxes makes for Component0, a name the
    // new blocks reuse.
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setParent(nullptr);
}

} // namespace

TRuleEditorForm::TRuleEditorForm(TRuleEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help,
                                 QWidget* parent)
    : TWizardFrame(7, parent)
    , editor_(editor)
    , edits_(edits)
{
    setObjectName(QStringLiteral("AddRuleForm2"));
    setWindowTitle(editor_.Caption());
    SetSteps(TRuleEditor::Steps());
    SetHelp(help);
    // Defaults go into the working rule before any page is built, since showValues at the end
    // reads every field from it.
    editor_.ApplyDefaults();
    // Five pages are added in this order: condition values, condition preview, action values,
    // action preview, Loom surface; pageOfSide and the page switches pick them by TRuleEditor's
    // page numbers.
    buildValuesPage(AddPage(), TRuleEditor::Conditions);
    buildPreviewPage(AddPage(), TRuleEditor::Conditions);
    buildValuesPage(AddPage(), TRuleEditor::Actions);
    buildPreviewPage(AddPage(), TRuleEditor::Actions);
    QWidget* loomPage = AddPage();
    auto* loomLayout = new QVBoxLayout(loomPage);
    loomHeader_ = EditorWidgets::BoldLabel(loomPage, QString());
    loomLayout->addWidget(loomHeader_);
    loom_ = new TLoomView(loomPage);
    loom_->setObjectName(QStringLiteral("LoomSurface"));
    loomLayout->addWidget(loom_, 1);
    if (const QString hint = Translation::Get(7, QStringLiteral("RzButton21h")); hint != QLatin1String("RzButton21h"))
        ForwardButton()->setToolTip(hint);
    resize(900, 640);
    showValues(TRuleEditor::Conditions);
}

void TRuleEditorForm::buildValuesPage(QWidget* page, int side)
{
    auto* layout = new QVBoxLayout(page);
    headers_[side] = EditorWidgets::BoldLabel(page, QString());
    headers_[side]->setObjectName(QStringLiteral("Header%1").arg(side));
    layout->addWidget(headers_[side]);
    // Only the conditions page carries the rule's own fields; the actions page has just its
    // header, count and blocks.
    if (side == TRuleEditor::Conditions) {
        auto* form = new QFormLayout;
        name_ = new QLineEdit(page);
        name_->setObjectName(QStringLiteral("NameEdit"));
        clash_ = new QLabel(page);
        clash_->setObjectName(QStringLiteral("ClashLabel"));
        clash_->setStyleSheet(QStringLiteral("color: red;"));
        description_ = new QPlainTextEdit(page);
        description_->setObjectName(QStringLiteral("DescriptionEdit"));
        description_->setMaximumHeight(60);
        salience_ = new QComboBox(page);
        salience_->setObjectName(QStringLiteral("SalienceBox"));
        salience_->setEditable(true);
        for (int i = 0; i <= 100; ++i)
            salience_->addItem(QString::number(i));
        cf_ = new QLineEdit(page);
        cf_->setObjectName(QStringLiteral("CFEdit"));
        auto* numbers = new QHBoxLayout;
        numbers->addWidget(new QLabel(LS(QStringLiteral("Salience:")), page));
        numbers->addWidget(salience_);
        numbers->addWidget(new QLabel(LS(QStringLiteral("Certainty factor:")), page));
        numbers->addWidget(cf_);
        numbers->addStretch();
        form->addRow(LS(QStringLiteral("Name:")), name_);
        form->addRow(QString(), clash_);
        form->addRow(LS(QStringLiteral("Description:")), description_);
        form->addRow(numbers);
        layout->addLayout(form);
        // textEdited fires for typing, not for setText, which is why showValues calls nameTyped
        // itself after filling the field.
        connect(name_, &QLineEdit::textEdited, this, &TRuleEditorForm::nameTyped);
        // When the certainty factor box is left, its text is replaced by TRuleEditor's normalised
        // form.
        connect(cf_, &QLineEdit::editingFinished, this, [this] { cf_->setText(TRuleEditor::NormalisedCF(cf_->text())); });
    }
    counts_[side] = new QLabel(page);
    counts_[side]->setObjectName(QStringLiteral("Count%1").arg(side));
    layout->addWidget(counts_[side]);
    areas_[side] = stackArea(page, layout, side == TRuleEditor::Conditions ? "ConditionBlocks" : "ActionBlocks");
}

void TRuleEditorForm::buildPreviewPage(QWidget* page, int side)
{
    auto* layout = new QVBoxLayout(page);
    previewHeaders_[side] = EditorWidgets::BoldLabel(page, QString());
    layout->addWidget(previewHeaders_[side]);
    previews_[side] = stackArea(page, layout, side == TRuleEditor::Conditions ? "ConditionPreview" : "ActionPreview");
}

int TRuleEditorForm::pageOfSide(int side, bool preview) const
{
    if (side == TRuleEditor::Conditions)
        return preview ? TRuleEditor::ConditionPreviewPage : TRuleEditor::ConditionsPage;
    return preview ? TRuleEditor::ActionPreviewPage : TRuleEditor::ActionsPage;
}

void TRuleEditorForm::showValues(int side)
{
    const auto s = static_cast<TRuleEditor::TSide>(side);
    const TRule& r = editor_.Working();
    headers_[side]->setText(editor_.Header() + QLatin1Char(' ') + r.Name);
    if (side == TRuleEditor::Conditions) {
        name_->setText(r.Name);
        description_->setPlainText(r.Description);
        salience_->setCurrentText(r.Salience);
        cf_->setText(r.CF);
        nameTyped(name_->text());
    } else {
        // The actions page has no name check, so Forward is enabled again.
        ForwardButton()->setEnabled(true);
    }
    counts_[side]->setText(editor_.CountText(s));
    QWidget* area = areas_[side];
    // Each call rebuilds the blocks from scratch, so the indexes captured by the lambdas below
    // match the components as they stand at this build.
    clearArea(area);
    for (int i = 0; i < editor_.ComponentCount(s); ++i) {
        auto* block = new QWidget(area);
        block->setObjectName(QStringLiteral("Component%1").arg(i));
        auto* blockLayout = new QVBoxLayout(block);
        auto* top = new QHBoxLayout;
        top->addWidget(EditorWidgets::BoldLabel(block, editor_.ComponentCaption(s, i)));
        const QStringList choices = editor_.AutoFillChoices(s, i);
        if (!choices.isEmpty()) {
            auto* fill = picture(block, ViewPictures::AddTemplate, LS(QStringLiteral("Auto-fill")), "AutoFill");
            auto* menu = new QMenu(fill);
            for (int c = 0; c < choices.size(); ++c)
                menu->addAction(choices[c], this, [this, side, i, c] { AutoFill(side, i, c); });
            fill->setMenu(menu);
            fill->setPopupMode(QToolButton::InstantPopup);
            top->addWidget(fill);
        }
        // Remove appears only where TRuleEditor::CanRemove allows it; Add appears on every block
        // and passes i to AddComponent.
        if (TRuleEditor::CanRemove(i)) {
            auto* remove = picture(block, ViewPictures::Delete, LS(QStringLiteral("Remove")), "Remove");
            connect(remove, &QToolButton::clicked, this, [this, side, i] { RemoveComponent(side, i); });
            top->addWidget(remove);
        }
        auto* add = picture(block, ViewPictures::Add, LS(QStringLiteral("Add")), "Add");
        connect(add, &QToolButton::clicked, this, [this, side, i] { AddComponent(side, i); });
        top->addWidget(add);
        top->addStretch();
        blockLayout->addLayout(top);
        auto* rows = new QFormLayout;
        const auto boxes = editor_.Boxes(s, i);
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            const auto& box = boxes[static_cast<size_t>(b)];
            QWidget* input = nullptr;
            // List boxes become editable combos offering the box's Offers, other kinds plain line
            // edits; both store their text when editing finishes.
            if (box.Kind == TRuleEditor::TValueBox::List) {
                auto* combo = new QComboBox(block);
                combo->setEditable(true);
                combo->addItems(box.Offers);
                combo->setCurrentText(box.Value);
                connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, s, i, b, combo] {
                    // A value the editor accepts and the combo lacks is appended after trimming:
                    // typing " 5 " when the offers are 1 and 2 stores it and adds "5".
                    if (editor_.StoreValue(s, i, b, combo->currentText()) && combo->findText(combo->currentText().trimmed()) < 0)
                        combo->addItem(combo->currentText().trimmed());
                });
                input = combo;
            } else {
                auto* edit = new QLineEdit(box.Value, block);
                connect(edit, &QLineEdit::editingFinished, this,
                        [this, s, i, b, edit] { editor_.StoreValue(s, i, b, edit->text()); });
                input = edit;
            }
            // StoreBoxes finds inputs by these Value names, counting up from 0.
            input->setObjectName(QStringLiteral("Value%1").arg(b));
            input->setMinimumWidth(260);
            rows->addRow(box.Name, input);
        }
        blockLayout->addLayout(rows);
        area->layout()->addWidget(block);
    }
    ForwardButton()->setText(t7("Next >>"));
    ShowPage(pageOfSide(side, false), TRuleEditor::ConditionsPage, TRuleEditor::HelpMessage(pageOfSide(side, false)));
}

// Reads every box straight from its widget rather than waiting for editingFinished, so a box still
// holding focus is taken too. Blocks are found by their Component name among the area's direct
// children, and a missing block is skipped.
void TRuleEditorForm::StoreBoxes(int side)
{
    const auto s = static_cast<TRuleEditor::TSide>(side);
    for (int i = 0; i < editor_.ComponentCount(s); ++i) {
        QWidget* block = areas_[side]->findChild<QWidget*>(QStringLiteral("Component%1").arg(i), Qt::FindDirectChildrenOnly);
        if (!block)
            continue;
        // Boxes are read from Value0 upwards, and reading stops at the first missing number.
        for (int b = 0;; ++b) {
            QWidget* input = block->findChild<QWidget*>(QStringLiteral("Value%1").arg(b));
            if (!input)
                break;
            if (auto* combo = qobject_cast<QComboBox*>(input))
                editor_.StoreValue(s, i, b, combo->currentText());
            else if (auto* edit = qobject_cast<QLineEdit*>(input))
                editor_.StoreValue(s, i, b, edit->text());
        }
    }
}

void TRuleEditorForm::showPreview(int side)
{
    const auto s = static_cast<TRuleEditor::TSide>(side);
    const TRule& r = editor_.Working();
    previewHeaders_[side]->setText(editor_.Header() + QLatin1Char(' ') + r.Name);
    QWidget* area = previews_[side];
    clearArea(area);
    for (int i = 0; i < editor_.ComponentCount(s); ++i) {
        // The preview takes the fact at the component's index from the working rule's condition or
        // action list; a component without a fact gets no entry.
        const TFact* f = side == TRuleEditor::Conditions ? r.Conditions->Items(i)->Fact.get()
                                                          : r.Actions->Items(i)->Fact.get();
        if (!f)
            continue;
        area->layout()->addWidget(EditorWidgets::BoldLabel(area, editor_.ComponentCaption(s, i)));
        // A fact whose completeness check reports anything is shown only as a red "no data" under
        // its caption.
        if (!f->CompletenessCheck().isEmpty()) {
            auto* none = EditorWidgets::BoldLabel(area, LS(QStringLiteral("no data")));
            none->setStyleSheet(QStringLiteral("color: red;"));
            area->layout()->addWidget(none);
            continue;
        }
        auto* table = new QWidget(area);
        RunResults::Fit(table, ShowAsTable(*f, table, 0, 0)); // the caption stands above it already
        // The fitted height becomes the table's minimum, so the top-aligned column does not
        // squeeze it.
        table->setMinimumHeight(table->height());
        area->layout()->addWidget(table);
    }
    ForwardButton()->setText(t7("Next >>"));
    ShowPage(pageOfSide(side, true), TRuleEditor::ConditionsPage, TRuleEditor::HelpMessage(pageOfSide(side, true)));
}

void TRuleEditorForm::showLoom()
{
    loomHeader_->setText(editor_.Header() + QLatin1Char(' ') + editor_.Working().Name);
    loom_->DrawElement(&editor_.Working(), &editor_.Base());
    ForwardButton()->setText(t7("Ok"));
    ShowPage(TRuleEditor::LoomPage, TRuleEditor::ConditionsPage, TRuleEditor::HelpMessage(TRuleEditor::LoomPage));
}

void TRuleEditorForm::nameTyped(const QString& typed)
{
    // The cleaned name decides: Forward is enabled only when the editor allows it, and the clash
    // label shows whatever reason the editor wrote.
    const QString clean = TRuleEditor::CleanName(typed);
    EditorWidgets::ShowCleanName(name_, typed, clean);
    QString clash;
    ForwardButton()->setEnabled(editor_.NameAllowed(clean, &clash));
    clash_->setText(clash);
}

void TRuleEditorForm::leaveMain()
{
    editor_.LeaveMainFields(name_->text(), description_->toPlainText(), salience_->currentText(), cf_->text());
}

void TRuleEditorForm::AddComponent(int side, int i)
{
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Add a new component?")), this) != 0)
        return;
    // Typed values are stored first, since the rebuild refills every box from the editor.
    StoreBoxes(side);
    // Only a zero result rebuilds. The page is redrawn on the next event-loop pass because the
    // clicked picture belongs to a block that showValues clears.
    if (editor_.AddComponent(static_cast<TRuleEditor::TSide>(side), i) == 0)
        QTimer::singleShot(0, this, [this, side] { showValues(side); });
}

void TRuleEditorForm::RemoveComponent(int side, int i)
{
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Really remove the component of the rule?")), this) != 0)
        return;
    StoreBoxes(side);
    if (editor_.RemoveComponent(static_cast<TRuleEditor::TSide>(side), i) == 0)
        QTimer::singleShot(0, this, [this, side] { showValues(side); });
}

void TRuleEditorForm::AutoFill(int side, int i, int choice)
{
    StoreBoxes(side);
    // Here any result of zero or more triggers the rebuild.
    if (editor_.AutoFill(static_cast<TRuleEditor::TSide>(side), i, choice) >= 0)
        QTimer::singleShot(0, this, [this, side] { showValues(side); });
}

void TRuleEditorForm::Forward()
{
    const int page = Page();
    if (page == TRuleEditor::ConditionsPage) {
        // Forward is public and can be called without the button, so a name refusal that disabled
        // the button is honoured here too.
        if (!ForwardButton()->isEnabled())
            return;
        // The main fields go to the editor before the page check below reads the name and
        // description from the working rule.
        leaveMain();
    }
    if (page == TRuleEditor::ConditionsPage || page == TRuleEditor::ActionsPage)
        StoreBoxes(page == TRuleEditor::ConditionsPage ? TRuleEditor::Conditions : TRuleEditor::Actions);
    QString refusal;
    // Every page except the Loom one must be allowed by the editor; a nonzero answer keeps the
    // current page and shows the refusal when there is one.
    if (page != TRuleEditor::LoomPage) {
        const TRule& r = editor_.Working();
        if (editor_.Forward(page, r.Name, r.Description, refusal) != 0) {
            if (!refusal.isEmpty())
                MMessageBox(1, 0, QStringLiteral("0=") + refusal, this);
            return;
        }
    }
    switch (page) {
    case TRuleEditor::ConditionsPage: showPreview(TRuleEditor::Conditions); return;
    case TRuleEditor::ConditionPreviewPage: showValues(TRuleEditor::Actions); return;
    case TRuleEditor::ActionsPage: showPreview(TRuleEditor::Actions); return;
    case TRuleEditor::ActionPreviewPage: showLoom(); return;
    default: break;
    }
    // Reached from the Loom page: the editor confirms the rule with the edit runner and returns
    // the rule made or changed, or null.
    made_ = editor_.Confirm(edits_, refusal);
    if (made_) {
        accept();
        return;
    }
    // When the editor gives no refusal, the runner's last failure is shown instead.
    MMessageBox(1, 0, QStringLiteral("0=") + (refusal.isEmpty() ? edits_.LastFailure() : refusal), this);
}

void TRuleEditorForm::Back()
{
    // Back never consults the editor; on the first page it does nothing.
    switch (Page()) {
    case TRuleEditor::ConditionPreviewPage: showValues(TRuleEditor::Conditions); break;
    case TRuleEditor::ActionsPage:
        // The actions boxes are stored before leaving, since returning to that page rebuilds them
        // from the editor.
        StoreBoxes(TRuleEditor::Actions);
        showPreview(TRuleEditor::Conditions);
        break;
    case TRuleEditor::ActionPreviewPage: showValues(TRuleEditor::Actions); break;
    case TRuleEditor::LoomPage: showPreview(TRuleEditor::Actions); break;
    default: break;
    }
}
