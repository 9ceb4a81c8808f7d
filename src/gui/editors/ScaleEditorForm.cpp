/*
 * Shows and edits one fuzzy scale held by a TScaleEditor in a single dialog. showScale copies the
 * editor's mode and scale into every field, and each field's signal passes user edits back to the
 * editor's setters. The filling_ flag guards the writes showScale makes. buildRows builds the term
 * rows from the editor's scale, and wireRow connects their name, point cells and point count back
 * to the editor and redraws each chart. Edits that alter the rows schedule a rebuild through
 * rowsLater.
 */
#include "gui/editors/ScaleEditorForm.h"

#include "editing/ScaleEditor.h"
#include "gui/presentation/EditRows.h"
#include "gui/reasoning/RunResults.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/InterfaceHelper.h"
#include "model/FScale.h"
#include "util/Messages.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QString t15(const char* key) { return Translation::Get(15, QString::fromUtf8(key)); }

} // namespace

void ShowFieldState(QLineEdit* edit, bool red)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(0, 0, 128));
    edit->setPalette(p);
}

TScaleEditorForm::TScaleEditorForm(TScaleEditor& editor, TEditRunner& edits, QWidget* parent)
    : QDialog(parent)
    , editor_(editor)
    , edits_(edits)
{
    setObjectName(QStringLiteral("AddScaleForm"));
    setWindowTitle(TScaleEditor::Caption());
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QHBoxLayout;
    existing_ = new QRadioButton(LS(QStringLiteral("Entered before:")), this);
    existing_->setObjectName(QStringLiteral("ExistingScale"));
    scales_ = new QComboBox(this);
    scales_->setObjectName(QStringLiteral("ScaleList"));
    scales_->addItems(editor_.ScaleList());
    new_ = new QRadioButton(LS(QStringLiteral("New scale")), this);
    new_->setObjectName(QStringLiteral("NewScale"));
    mode->addWidget(existing_);
    mode->addWidget(scales_, 1);
    mode->addWidget(new_);
    layout->addLayout(mode);

    auto* form = new QFormLayout;
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("TypeList"));
    type_->setEditable(true);
    type_->addItems(TScaleEditor::Types());
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("NameEdit"));
    units_ = new QLineEdit(this);
    units_->setObjectName(QStringLiteral("UnitsEdit"));
    description_ = new QLineEdit(this);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    terms_ = new QSpinBox(this);
    terms_->setObjectName(QStringLiteral("TermCount"));
    terms_->setRange(1, 5);
    min_ = new QLineEdit(this);
    min_->setObjectName(QStringLiteral("MinEdit"));
    max_ = new QLineEdit(this);
    max_->setObjectName(QStringLiteral("MaxEdit"));
    form->addRow(t15("Type:"), type_);
    form->addRow(t15("Name:"), name_);
    form->addRow(t15("Units:"), units_);
    form->addRow(t15("Description:"), description_);
    form->addRow(t15("Number of terms:"), terms_);
    auto* range = new QHBoxLayout;
    range->addWidget(min_);
    range->addWidget(max_);
    form->addRow(t15("Min / Max:"), range);
    layout->addLayout(form);

    QScrollArea* scroll = nullptr;
    // NewArea hands back both the term-row container and the scroll area around it; only the
    // scroll area joins the layout.
    rows_ = RunResults::NewArea(this, &scroll);
    rows_->setObjectName(QStringLiteral("TermRows"));
    scroll->setMinimumHeight(180);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(t15("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    ok_ = new QPushButton(t15("Ok"), this);
    ok_->setObjectName(QStringLiteral("OkButton"));
    ok_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &TScaleEditorForm::Confirm);
    connect(existing_, &QRadioButton::clicked, this, [this] {
        editor_.SetExistingMode(true);
        showScale();
    });
    connect(new_, &QRadioButton::clicked, this, [this] {
        editor_.SetExistingMode(false);
        showScale();
    });
    // activated fires only for a user's choice, and in new mode it changes nothing; the form is
    // refilled only when the editor accepts the chosen index.
    connect(scales_, &QComboBox::activated, this, [this](int i) {
        if (editor_.ExistingMode() && editor_.ChooseScale(i))
            showScale();
    });
    connect(type_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (filling_)
            return;
        // a text that is no type is not kept: the list goes back to its first entry
        if (!TScaleEditor::Types().contains(t)) {
            // Signals are blocked while the list is reset, so this handler does not run again for
            // index 0.
            const QSignalBlocker quiet(type_);
            type_->setCurrentIndex(0);
        }
        editor_.SetType(type_->currentText());
    });
    // textEdited ignores setText, so filling these three fields in showScale never reaches the
    // editor's setters.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) {
        editor_.SetName(t);
        rowsLater();
    });
    connect(units_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.SetUnits(t); });
    connect(description_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.SetDescription(t); });
    connect(terms_, &QSpinBox::valueChanged, this, [this](int n) {
        // setValue in showScale also fires valueChanged; filling_ keeps that from counting as an
        // edit.
        if (filling_)
            return;
        editor_.SetTermCount(n);
        rowsLater();
    });
    connect(min_, &QLineEdit::editingFinished, this, [this] { minMaxFinished(min_, true); });
    connect(max_, &QLineEdit::editingFinished, this, [this] { minMaxFinished(max_, false); });
    showScale();
}

void TScaleEditorForm::showScale()
{
    // While filling_ is raised, the type and term-count handlers return early, so writing the
    // fields does not feed back into the editor.
    filling_ = true;
    const bool existing = editor_.ExistingMode();
    const TFScale& s = editor_.Scale();
    existing_->setChecked(existing);
    new_->setChecked(!existing);
    // Existing mode can be chosen only when the editor lists a scale; the index -1 below leaves
    // the list with no selection in new mode.
    existing_->setEnabled(!editor_.ScaleList().isEmpty());
    scales_->setEnabled(existing);
    scales_->setCurrentIndex(existing ? editor_.ChosenScale() : -1);
    // In existing mode the fields that define the scale are locked; units and description stay
    // editable in both modes.
    for (QWidget* w : std::initializer_list<QWidget*>{type_, name_, terms_, min_, max_})
        w->setEnabled(!existing);
    // A type not in the list gives indexOf -1, which falls back to index 0; existing mode shows
    // index 0.
    type_->setCurrentIndex(existing ? 0 : std::max<int>(0, static_cast<int>(TScaleEditor::Types().indexOf(s.FType))));
    name_->setText(s.Name);
    units_->setText(s.UnitsName);
    description_->setText(s.Description);
    // A length of 0 shows as 1, and a length of 7 as 5.
    terms_->setValue(std::clamp(s.Len, 1, 5));
    min_->setText(s.Min);
    max_->setText(s.Max);
    ShowFieldState(min_, false);
    ShowFieldState(max_, false);
    filling_ = false;
    buildRows();
}

void TScaleEditorForm::minMaxFinished(QLineEdit* edit, bool isMin)
{
    // Ignored while filling and in existing mode; otherwise the field shows the text the editor
    // returns and turns red when the editor flags it.
    if (filling_ || editor_.ExistingMode())
        return;
    const auto f = isMin ? editor_.SetMin(edit->text()) : editor_.SetMax(edit->text());
    edit->setText(f.Text);
    ShowFieldState(edit, f.Red);
    rowsLater();
}

void TScaleEditorForm::rowsLater()
{
    // The rows are rebuilt once the control that asked for it has finished its signal.
    QTimer::singleShot(0, this, [this] { buildRows(); });
}

void TScaleEditorForm::buildRows()
{
    const bool editable = !editor_.ExistingMode();
    // The panels are passed 1 when the scale is new and 0 when it exists, and every row is
    // disabled in existing mode.
    ShowEditPanelsForScale(editor_.Scale(), rows_, editable ? 1 : 0);
    int bottom = 0;
    for (QWidget* row : rows_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        wireRow(row, TInterfaceHelper::Tag(row));
        row->setEnabled(editable);
        bottom = std::max(bottom, row->y() + row->height());
    }
    // The container is fitted to the lowest row edge plus 5: rows ending at 120 and 245 give 250.
    RunResults::Fit(rows_, bottom + 5);
}

void TScaleEditorForm::wireRow(QWidget* row, int term)
{
    const QList<QLineEdit*> own = row->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    // The row's first direct line edit is taken as the term's name.
    if (QLineEdit* name = own.value(0))
        connect(name, &QLineEdit::textEdited, this, [this, term](const QString& t) { editor_.SetTermName(term, t); });
    auto* chart = row->findChild<QChartView*>();
    if (chart)
        redraw(chart, term);
    // the points table: value over membership for every point, in order
    for (QWidget* table : row->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
        const QList<QLineEdit*> cells = table->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
        for (int c = 0; c < cells.size(); ++c) {
            QLineEdit* cell = cells[c];
            // Cells alternate value and membership: with six cells, cell 3 is point 1's membership
            // and cell 4 is point 2's value.
            const int point = c / 2;
            const bool isX = c % 2 == 0;
            // The chart is captured as found, possibly null; after a cell is stored, redraw runs
            // only when there is a chart.
            connect(cell, &QLineEdit::editingFinished, this, [this, cell, term, point, isX, chart] {
                const auto f = isX ? editor_.SetPointX(term, point, cell->text())
                                   : editor_.SetPointMembership(term, point, cell->text());
                cell->setText(f.Text);
                ShowFieldState(cell, f.Red);
                if (chart)
                    redraw(chart, term);
            });
        }
    }
    if (auto* count = row->findChild<QSpinBox*>()) {
        // The range is set before connecting, so a value clamped by setRange is not sent to the
        // editor.
        count->setRange(0, 20);
        connect(count, &QSpinBox::valueChanged, this, [this, term](int n) {
            editor_.SetPointCount(term, n);
            rowsLater();
        });
    }
}

void TScaleEditorForm::redraw(QChartView* view, int term)
{
    QChart* chart = view->chart();
    const auto series = chart->series();
    // Only a line series in first place is redrawn; a chart without one is left alone.
    auto* line = series.isEmpty() ? nullptr : qobject_cast<QLineSeries*>(series.first());
    if (!line)
        return;
    QList<QPointF> points;
    for (const QPointF& p : editor_.ChartPoints(term))
        points.append(p);
    line->replace(points);
    // The horizontal range starts at 0 to 1 and widens to take in every point: x values -2, 0.5
    // and 3 give -2 to 3.
    double lowX = 0, highX = 1;
    for (const QPointF& p : points) {
        lowX = std::min(lowX, p.x());
        highX = std::max(highX, p.x());
    }
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        axis->setRange(lowX, highX);
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        axis->setRange(0, 1);
}

void TScaleEditorForm::Confirm()
{
    // a field still being edited counts as finished
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QString refusal;
    if (editor_.Confirm(edits_, refusal) != 0) {
        MMessageBox(1, 0, QStringLiteral("0=") + refusal, this);
        return;
    }
    accept();
}
