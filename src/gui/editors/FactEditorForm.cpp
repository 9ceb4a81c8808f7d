/*
 * Runs the fact editor as a wizard of four pages: base and template, slot values, preview, and
 * retrieval results. Each show method fills its page from TFactEditor and then calls ShowPage,
 * while Forward and Back pick the next page from the current Page(). Before the values page is
 * left forward or back, readInputs copies its widgets into the editor. shownRows_ and inputs_
 * match by index, so the values page must be built before its inputs are read. The last step
 * either confirms a fact or stores a task, and the result is kept in made_ or madeTask_.
 */
#include "gui/editors/FactEditorForm.h"

#include "gui/presentation/Descriptions.h"
#include "gui/presentation/WaitingProgress.h"
#include "gui/reasoning/CaseResultForm.h"
#include "gui/reasoning/RunResults.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/InterfaceHelper.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "reasoning/SimilarityColour.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pixel sizes of one slot row on the values page: the row height and the widths of the name, value
// and weight columns. The row panel is their sum plus 20, which is 505.
constexpr int kRowHeight = 26;
constexpr int kNameWidth = 180;
constexpr int kInputWidth = 260;
constexpr int kWeightWidth = 45;
// Colour of the value text on the preview page, passed where CreateLabel takes a text colour.
constexpr int kGreen = 0x008000;

// Looks a key up in language file 3, where this window's captions come from.
QString t3(const char* key) { return Translation::Get(3, QString::fromUtf8(key)); }

QLabel* bold(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Pages are added in a fixed order: base, values, preview, results. Later, ShowPage is given
// TFactEditor's page constants for them.
TFactEditorForm::TFactEditorForm(TFactEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help,
                                 QWidget* parent)
    : TWizardFrame(3, parent)
    , editor_(editor)
    , edits_(edits)
{
    setObjectName(QStringLiteral("AddFactForm2"));
    setWindowTitle(editor_.Caption());
    SetSteps(editor_.Steps());
    SetHelp(help);
    buildBasePage(AddPage());
    buildValuesPage(AddPage());
    QScrollArea* scroll = nullptr;
    QWidget* page = AddPage();
    auto* previewLayout = new QVBoxLayout(page);
    preview_ = RunResults::NewArea(page, &scroll);
    preview_->setObjectName(QStringLiteral("Preview"));
    previewLayout->addWidget(scroll);
    page = AddPage();
    auto* resultsLayout = new QVBoxLayout(page);
    results_ = RunResults::NewArea(page, &scroll);
    results_->setObjectName(QStringLiteral("Results"));
    resultsLayout->addWidget(scroll);
    // By default a detail view opens modally. The member can be replaced, so results can open
    // their detail another way.
    ShowDetail = [](QDialog& d) { d.exec(); };
    // The tooltip is set only when the lookup gives something other than the key itself, which is
    // taken to mean a translation exists.
    if (const QString hint = Translation::Get(3, QStringLiteral("RzButton21h")); hint != QLatin1String("RzButton21h"))
        ForwardButton()->setToolTip(hint);
    resize(840, 600);
    // The editor decides whether the wizard opens on the base page or goes straight to the slot
    // values.
    if (editor_.FirstPage() == TFactEditor::BasePage)
        showBasePage();
    else
        showValues();
}

// The no-base check below runs only on the first show, not when the dialog is shown again.
void TFactEditorForm::showEvent(QShowEvent* e)
{
    TWizardFrame::showEvent(e);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Without a base to work in the dialog closes at once, once it stands on screen.
    if (editor_.Bases().empty() && editor_.Mode() != TFactEditor::TMode::Edit)
        QTimer::singleShot(0, this, [this] {
            const QString message = editor_.NoBasesMessage();
            // An empty message closes the dialog without a box.
            if (!message.isEmpty())
                MMessageBox(1, 0, message, this);
            reject();
        });
}

void TFactEditorForm::buildBasePage(QWidget* page)
{
    // The base list is editable, so a name can be typed. Both picking an entry and finishing a
    // typed name go through ChooseBase and then redraw the page.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bold(page, editor_.Caption()));
    baseList_ = new QComboBox(page);
    baseList_->setObjectName(QStringLiteral("BaseList"));
    baseList_->setEditable(true);
    for (const auto& kb : editor_.Bases())
        baseList_->addItem(kb->Name);
    layout->addWidget(baseList_);
    templates_ = new QListWidget(page);
    templates_->setObjectName(QStringLiteral("TemplateList"));
    layout->addWidget(templates_, 1);
    const auto chooseBase = [this] {
        editor_.ChooseBase(baseList_->currentText());
        showBasePage();
    };
    connect(baseList_, &QComboBox::activated, this, chooseBase);
    connect(baseList_->lineEdit(), &QLineEdit::editingFinished, this, chooseBase);
    // Row -1 comes from a cleared list and is ignored, as is the template already chosen. Forward
    // stays enabled only while the editor has a template.
    connect(templates_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != editor_.TemplateIndex())
            editor_.ChooseTemplate(row);
        ForwardButton()->setEnabled(editor_.Template() != nullptr);
    });
    // A double-click acts like the forward button, and Forward ignores it while the button is
    // disabled.
    connect(templates_, &QListWidget::itemDoubleClicked, this, [this] { Forward(); });
}

void TFactEditorForm::buildValuesPage(QWidget* page)
{
    // The top row holds either a description label and box (ordinary bases) or the bracketed ID
    // (case bases); showValues decides which is visible. The slot rows go into a scrolling area
    // that showValues fills.
    auto* layout = new QVBoxLayout(page);
    valuesHeading_ = bold(page, QString());
    valuesHeading_->setObjectName(QStringLiteral("ValuesHeading"));
    layout->addWidget(valuesHeading_);
    auto* topRow = new QHBoxLayout;
    id_ = new QLabel(page);
    id_->setObjectName(QStringLiteral("IdLabel"));
    topLabel_ = new QLabel(page);
    topLabel_->setObjectName(QStringLiteral("TopLabel"));
    top_ = new QLineEdit(page);
    top_->setObjectName(QStringLiteral("TopEdit"));
    topRow->addWidget(topLabel_);
    topRow->addWidget(id_);
    topRow->addWidget(top_, 1);
    layout->addLayout(topRow);
    QScrollArea* scroll = nullptr;
    rows_ = RunResults::NewArea(page, &scroll);
    rows_->setObjectName(QStringLiteral("ValueRows"));
    layout->addWidget(scroll, 1);
    // textEdited fires only for typing, not for setText, so writing the cleaned text back does not
    // call this again. The cursor stays at its old index.
    connect(top_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString clean = editor_.TopTyped(typed);
        if (clean != typed) {
            const int at = top_->cursorPosition();
            top_->setText(clean);
            top_->setCursorPosition(at);
        }
    });
}

// For example, last = true looks up "RzButton2c". If the lookup returns that key unchanged, the
// translated "Ok" is used instead.
QString TFactEditorForm::forwardCaption(bool last) const
{
    // the button's own keys; without them (no language file) the plain captions
    const QString key = last ? QStringLiteral("RzButton2c") : QStringLiteral("RzButton21c");
    const QString caption = Translation::Get(3, key);
    if (caption != key)
        return caption;
    return last ? t3("Ok") : t3("Next >>");
}

void TFactEditorForm::showBasePage()
{
    // Signals of the template list are blocked while it is refilled, so clear() and setCurrentRow
    // do not reach the currentRowChanged handler and call ChooseTemplate. The forward button is
    // set explicitly afterwards.
    baseList_->setCurrentIndex(editor_.BaseIndex());
    {
        const QSignalBlocker quiet(templates_);
        templates_->clear();
        templates_->addItems(editor_.TemplateEntries());
        templates_->setCurrentRow(editor_.TemplateIndex());
    }
    ForwardButton()->setText(forwardCaption(false));
    ForwardButton()->setEnabled(editor_.Template() != nullptr);
    ShowPage(TFactEditor::BasePage, editor_.FirstPage(), editor_.HelpMessage(TFactEditor::BasePage));
}

void TFactEditorForm::showValues()
{
    // EnterValues is called before anything for this page is read from the editor: rows, ID or top
    // text.
    editor_.EnterValues();
    // Case bases show the fact's ID in brackets in place of the description label.
    const bool caseBase = editor_.CaseBase();
    valuesHeading_->setText(editor_.Mode() == TFactEditor::TMode::Edit ? editor_.EditModeHeading() : QString());
    valuesHeading_->setVisible(editor_.Mode() == TFactEditor::TMode::Edit);
    topLabel_->setText(caseBase ? QString() : t3("Description:"));
    topLabel_->setVisible(!caseBase);
    id_->setText(QLatin1Char('[') + editor_.Working().ID + QLatin1Char(']'));
    id_->setVisible(caseBase);
    top_->setText(editor_.TopText());

    // The rows are rebuilt from scratch on every showing. shownRows_ keeps the rows as shown, and
    // inputs_ gets one empty entry per row, filled as widgets are made, so index i in both vectors
    // is the same slot.
    RunResults::Clear(rows_);
    shownRows_ = editor_.ValueRows();
    inputs_.assign(shownRows_.size(), TInput());
    const TInterfaceHelper h;
    TWaitingProgress wait(this);
    int top = 0;
    try {
        for (size_t i = 0; i < shownRows_.size(); ++i) {
            wait.Step(LS(QStringLiteral("Loading (")), static_cast<int>(i), static_cast<int>(shownRows_.size()));
            const TFactEditor::TValueRow& r = shownRows_[i];
            // Each row panel sits at the running top offset, which grows by kRowHeight per row;
            // for example, row i = 2 starts at 52.
            TPanel* row = h.CreatePanel(top, 0, kRowHeight, kNameWidth + kInputWidth + kWeightWidth + 20, rows_,
                                        static_cast<int>(i), TAlign::None, TColors::Cream, 0, QString());
            // A null panel ends the loop. Later rows get no widgets, and their inputs_ entries
            // stay null.
            if (!row)
                break;
            row->setObjectName(QStringLiteral("ValueRow"));
            h.CreateLabel(row, r.Name, 5, 5, kNameWidth - 10, TColors::Black, TColors::None, 0);
            // List rows get an editable combo: a value found among the entries is selected, and
            // any other value is shown as typed text. Rows of neither kind get no value input.
            if (r.Kind == TFactEditor::TValueRow::List) {
                auto* list = new QComboBox(row);
                list->setEditable(true);
                list->addItems(r.Entries);
                const int at = list->findText(r.Value);
                if (at >= 0)
                    list->setCurrentIndex(at);
                else
                    list->setEditText(r.Value);
                list->setGeometry(kNameWidth, 1, kInputWidth, kRowHeight - 2);
                inputs_[i].value = list;
            } else if (r.Kind == TFactEditor::TValueRow::Text) {
                auto* edit = new QLineEdit(r.Value, row);
                edit->setGeometry(kNameWidth, 1, kInputWidth, kRowHeight - 2);
                inputs_[i].value = edit;
            }
            if (inputs_[i].value)
                inputs_[i].value->setObjectName(QStringLiteral("ValueInput"));
            // In retrieval mode every row also has a weight list from 1 to 5, set to the row's
            // weight.
            if (editor_.Retrieval()) {
                auto* weight = new QComboBox(row);
                weight->setObjectName(QStringLiteral("WeightList"));
                weight->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                  QStringLiteral("5")});
                weight->setCurrentText(r.Weight);
                weight->setGeometry(kNameWidth + kInputWidth + 5, 1, kWeightWidth, kRowHeight - 2);
                inputs_[i].weight = weight;
            }
            // Widgets created after their parent is shown stay hidden until show() is called on
            // them.
            for (QWidget* w : row->findChildren<QWidget*>())
                w->show();
            top += kRowHeight;
        }
    } catch (...) {
        // the rows made so far stay
    }
    // The area is sized to the rows actually made plus a 5 pixel margin, so a load that stopped
    // early is sized to what it made.
    RunResults::Fit(rows_, top + 5);
    ForwardButton()->setText(forwardCaption(false));
    ForwardButton()->setEnabled(true);
    ShowPage(TFactEditor::ValuesPage, editor_.FirstPage(), editor_.HelpMessage(TFactEditor::ValuesPage));
}

// Both getters return null for an index outside inputs_ and for a row without that widget.
QWidget* TFactEditorForm::ValueInput(int row) const
{
    return row >= 0 && row < static_cast<int>(inputs_.size()) ? inputs_[static_cast<size_t>(row)].value : nullptr;
}

QComboBox* TFactEditorForm::WeightList(int row) const
{
    return row >= 0 && row < static_cast<int>(inputs_.size()) ? inputs_[static_cast<size_t>(row)].weight : nullptr;
}

void TFactEditorForm::readInputs()
{
    // Works on a copy of shownRows_, so a row without an input keeps its shown value. Combos give
    // their current text and line edits give their text. The loop stops at the shorter vector, and
    // all rows go to ApplyInputs in one call.
    std::vector<TFactEditor::TValueRow> rows = shownRows_;
    for (size_t i = 0; i < rows.size() && i < inputs_.size(); ++i) {
        if (auto* list = qobject_cast<QComboBox*>(inputs_[i].value))
            rows[i].Value = list->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(inputs_[i].value))
            rows[i].Value = edit->text();
        if (inputs_[i].weight)
            rows[i].Weight = inputs_[i].weight->currentText();
    }
    editor_.ApplyInputs(rows);
}

void TFactEditorForm::showPreview()
{
    // The inputs are read first, so the preview and every later step see the values as they were
    // typed.
    readInputs();
    RunResults::Clear(preview_);
    const TInterfaceHelper h;
    // The header label's returned offset becomes the top of the first row.
    int top = h.CreateLabel(preview_, editor_.PreviewHeader(), 5, 5, 600, TColors::Black, TColors::None, fsBold);
    for (const auto& r : editor_.PreviewRows()) {
        TPanel* row = h.CreatePanel(top, 0, 0, 560, preview_, 0, TAlign::None, TColors::Cream, 0, QString());
        // A null panel skips only that row, unlike on the values page where it ends the loop.
        if (!row)
            continue;
        row->setObjectName(QStringLiteral("PreviewRow"));
        QLabel* value = nullptr;
        h.CreateLabel(row, r.Name, 3, 5, 200, TColors::Black, TColors::None, 0);
        const int bottom = h.CreateLabel(row, r.Value, 3, 210, 280, kGreen, TColors::None, fsBold, &value);
        if (editor_.Retrieval()) {
            int text = TColors::Black;
            // WeightColour returns the background and may change the text colour, which starts as
            // black.
            const int background = WeightColour(r.Weight, &text);
            h.CreateLabel(row, r.Weight, 3, 500, 30, text, background, fsBold);
        }
        // A row is as tall as the bottom of its value label, but at least 22 pixels; rows stack by
        // their heights.
        row->resize(row->width(), std::max(bottom, 22));
        top += row->height();
    }
    RunResults::Fit(preview_, top + 5);
    // In retrieval mode the preview is not the last step, so the button reads "Next >>". Otherwise
    // it gets the final caption.
    ForwardButton()->setText(editor_.Retrieval() ? t3("Next >>") : forwardCaption(true));
    ForwardButton()->setEnabled(true);
    ShowPage(TFactEditor::PreviewPage, editor_.FirstPage(), editor_.HelpMessage(TFactEditor::PreviewPage));
}

void TFactEditorForm::showResults()
{
    RunResults::Clear(results_);
    // The page is shown before retrieval starts, so progress appears over it. The progress object
    // is destroyed at the end of its block, before any results are drawn.
    ShowPage(TFactEditor::ResultsPage, editor_.FirstPage(), editor_.HelpMessage(TFactEditor::ResultsPage));
    int rc = -1;
    {
        TWaitingProgress wait(this);
        rc = editor_.Retrieve([&wait](int i, int n) { wait.Step(LS(QStringLiteral("Processing (")), i, n); });
    }
    int top = 5;
    // Any nonzero rc adds the failure notice and leaves the forward button disabled, though the
    // task's results are still listed below.
    if (rc != 0) {
        // the task's earlier results (if any) stay, shown below the notice as what it had
        top = RunResults::Nothing(results_, top, LS(QStringLiteral("The retrieval failed; the task keeps its earlier "
                                                                  "results")));
    }
    const TTask* task = editor_.Task();
    if (task && editor_.Base())
        top = Descriptions::CaseResults(*task, *editor_.Base(), results_, top, [this](int line) { OpenResult(line); },
                                        LS(QStringLiteral("Loading (")));
    RunResults::Fit(results_, top + 5);
    ForwardButton()->setText(t3("Ok"));
    ForwardButton()->setEnabled(rc == 0);
}

void TFactEditorForm::OpenResult(int line)
{
    const TTask* task = editor_.Task();
    if (!task || !editor_.Base())
        return;
    // The detail form lives on the stack, so ShowDetail must be done with it before this method
    // returns.
    TCaseResultForm detail(*task, *editor_.Base(), line, true, this);
    ShowDetail(detail);
}

void TFactEditorForm::Forward()
{
    // A disabled forward button makes this a no-op, which also guards the double-click path from
    // the template list.
    if (!ForwardButton()->isEnabled())
        return;
    switch (Page()) {
    case TFactEditor::BasePage:
        if (editor_.Template())
            showValues();
        return;
    case TFactEditor::ValuesPage:
        showPreview();
        return;
    case TFactEditor::PreviewPage:
        if (editor_.Retrieval()) {
            showResults();
            return;
        }
        break;
    default:
        // Any page after the preview stores the task: madeTask_ records it and made_ stays null. A
        // nonzero result leaves the dialog open.
        if (editor_.StoreTask(edits_) == 0) {
            madeTask_ = editor_.Task();
            accept();
        }
        return;
    }
    // Reached only from the preview page outside retrieval mode. Confirm returns the new fact, or
    // null with a reason in refusal. An empty refusal shows no box.
    QString refusal;
    made_ = editor_.Confirm(edits_, refusal);
    if (made_) {
        accept();
        return;
    }
    if (!refusal.isEmpty())
        MMessageBox(1, 0, QStringLiteral("0=") + refusal, this);
}

void TFactEditorForm::Back()
{
    // Leaving the values page reads the inputs, so typed values survive the trip back to the base
    // page. The other cases just rebuild the previous page from the editor.
    switch (Page()) {
    case TFactEditor::ValuesPage:
        readInputs();
        showBasePage();
        break;
    case TFactEditor::PreviewPage:
        showValues();
        break;
    case TFactEditor::ResultsPage:
        showPreview();
        break;
    default:
        break;
    }
}
