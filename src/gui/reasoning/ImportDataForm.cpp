#include "gui/reasoning/ImportDataForm.h"

#include "gui/presentation/WaitingProgress.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/WindowCommandUi.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "model/Slot.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace DataImport;

namespace {

constexpr int kFilePage = 0;
constexpr int kMappingPage = 1;
constexpr int kPreviewLines = 1000; // the content preview shows the start of a large file

QString tr20(const char* key)
{
    return Translation::Get(20, QString::fromUtf8(key));
}

} // namespace

TImportDataForCasesForm::TImportDataForCasesForm(TMode mode, TOpenBases& bases, TEditRunner& edits,
                                                 std::function<void()> refresh, QWidget* parent)
    : TWizardFrame(20, parent)
    , mode_(mode)
    , bases_(bases)
    , edits_(edits)
    , refresh_(std::move(refresh))
{
    setObjectName(QStringLiteral("TImportDataForCasesForm"));
    setWindowTitle(QLatin1Char(' ') + tr20("Importing data from decision tables"));
    resize(900, 640);
    SetSteps({{kFilePage, tr20("STEP 1:") + QLatin1Char(' ') + tr20("Select a file for import")},
              {kMappingPage, tr20("STEP 2:") + QLatin1Char(' ') + tr20("Define relationships for template slots and table columns")}});

    // The file page.
    QWidget* file = AddPage();
    auto* fl = new QVBoxLayout(file);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(tr20("File for import:"), file));
    pathBox_ = new QLineEdit(file);
    pathBox_->setObjectName(QStringLiteral("PathBox"));
    pathBox_->setReadOnly(true);
    pathRow->addWidget(pathBox_, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), file);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    pathRow->addWidget(browse);
    fl->addLayout(pathRow);
    fl->addWidget(new QLabel(tr20("File content preview:"), file));
    preview_ = new QPlainTextEdit(file);
    preview_->setObjectName(QStringLiteral("ContentPreview"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    fl->addWidget(preview_, 1);
    auto* options = new QFormLayout;
    delimiter_ = new QComboBox(file);
    delimiter_->setObjectName(QStringLiteral("DelimiterBox"));
    delimiter_->setEditable(true);
    delimiter_->addItems({QStringLiteral("spacing"), QStringLiteral("tabstop"), QStringLiteral(";"), QStringLiteral(":")});
    options->addRow(tr20("Delimeter:"), delimiter_);
    startRow_ = new QSpinBox(file);
    startRow_->setObjectName(QStringLiteral("StartRow"));
    startRow_->setRange(1, 100);
    options->addRow(tr20("Start the import from a row:"), startRow_);
    structure_ = new QCheckBox(tr20("Process the first row to retrieve the structure"), file);
    structure_->setObjectName(QStringLiteral("StructureBox"));
    options->addRow(structure_);
    fl->addLayout(options);
    fl->addWidget(new QLabel(tr20("Table content preview:"), file));
    grid_ = new QTableWidget(file);
    grid_->setObjectName(QStringLiteral("PreviewGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fl->addWidget(grid_, 1);

    // The mapping page of the mode.
    QWidget* map = AddPage();
    auto* ml = new QVBoxLayout(map);
    auto* choose = new QFormLayout;
    baseBox_ = new QComboBox(map);
    baseBox_->setObjectName(QStringLiteral("BaseBox"));
    targetBox_ = new QComboBox(map);
    targetBox_->setObjectName(QStringLiteral("TargetBox"));
    choose->addRow(tr20("Knowledge base:"), baseBox_);
    choose->addRow(mode_ == TMode::Cases ? tr20("Template (case model):") : tr20("Generalized rule:"), targetBox_);
    ml->addLayout(choose);
    auto* scroll = new QScrollArea(map);
    scroll->setObjectName(QStringLiteral("MappingArea"));
    scroll->setWidgetResizable(true);
    rowsHost_ = new QWidget(scroll);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setSpacing(2);
    scroll->setWidget(rowsHost_);
    ml->addWidget(scroll, 1);

    ForwardButton()->setText(Translation::Get(3, QStringLiteral("RzButton21c")));
    ForwardButton()->setToolTip(Translation::Get(3, QStringLiteral("RzButton21h")));
    ForwardButton()->setEnabled(false);

    connect(browse, &QPushButton::clicked, this, &TImportDataForCasesForm::browse);
    connect(delimiter_, &QComboBox::currentTextChanged, this, &TImportDataForCasesForm::delimiterChanged);
    connect(structure_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            startRow_->setValue(2);
        startRow_->setEnabled(!on);
    });
    connect(baseBox_, &QComboBox::currentIndexChanged, this, &TImportDataForCasesForm::fillTargets);
    connect(targetBox_, &QComboBox::currentIndexChanged, this, &TImportDataForCasesForm::buildRows);

    fillBases();
    ShowPage(kFilePage, kFilePage, 205);
}

void TImportDataForCasesForm::browse()
{
    const QString name = QFileDialog::getOpenFileName(
        this, Application::Title() + QStringLiteral(": ") + tr20("Import data for cases from txt"),
        ProgramFolder::Path(QStringLiteral("Data")),
        TWindowCommandUi::DialogFilter(QStringLiteral("TXT files |*.txt|CSV files|*.csv|") + LS(QStringLiteral("All"))
                                       + QStringLiteral("|*.*")));
    if (!name.trimmed().isEmpty())
        SetFile(name);
}

void TImportDataForCasesForm::SetFile(const QString& path)
{
    QString why;
    QStringList lines;
    if (ReadLines(path, lines, &why) != 0) {
        MMessageBox(1, 0, QStringLiteral("0=") + tr20("Data loading error") + QStringLiteral("\r\n255=") + path
                              + QStringLiteral(": ") + why,
                    this);
        return;
    }
    path_ = path;
    lines_ = lines;
    pathBox_->setText(path);
    pathBox_->setToolTip(path);
    preview_->setPlainText(lines_.mid(0, kPreviewLines).join(QLatin1Char('\n')));
    delimiterChanged();
    ForwardButton()->setEnabled(!pathBox_->text().isEmpty());
}

void TImportDataForCasesForm::delimiterChanged()
{
    const QChar d = Delimiter(delimiter_->currentText());
    const auto rows = PreviewRows(lines_, d);
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    grid_->clear();
    grid_->setColumnCount(columns);
    grid_->setRowCount(static_cast<int>(rows.size()));
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("Row%1").arg(c + 1);
    grid_->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < columns && c < rows[static_cast<size_t>(r)].size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(rows[static_cast<size_t>(r)].at(c)));
    buildRows();
}

void TImportDataForCasesForm::fillBases()
{
    const QString kept = baseBox_->currentData().toString();
    QSignalBlocker block(baseBox_);
    baseBox_->clear();
    for (int i = 0; i < bases_.Count(); ++i)
        baseBox_->addItem(bases_[i]->Name, bases_[i]->ID);
    const int at = baseBox_->findData(kept);
    baseBox_->setCurrentIndex(at >= 0 ? at : 0);
    block.unblock();
    fillTargets();
}

TKnowledgeBase* TImportDataForCasesForm::chosenBase() const
{
    const int at = bases_.IndexOfKBbyID(baseBox_->currentData().toString());
    return baseBox_->currentIndex() >= 0 && at >= 0 ? bases_[at] : nullptr;
}

void TImportDataForCasesForm::fillTargets()
{
    QSignalBlocker block(targetBox_);
    targetBox_->clear();
    const TKnowledgeBase* kb = chosenBase();
    auto item = [](const QString& id, const QString& name, const QString& description) {
        QString s = QLatin1Char('[') + id + QStringLiteral("]: ") + name;
        if (!description.isEmpty())
            s += QStringLiteral(" (") + description + QLatin1Char(')');
        return s;
    };
    if (kb && mode_ == TMode::Cases)
        for (const auto& t : *kb->Templates)
            targetBox_->addItem(item(t->ID, t->Name, t->Description), t->ID);
    if (kb && mode_ == TMode::Rules && kb->Kind == 0)
        for (const auto& g : *kb->GRules)
            targetBox_->addItem(item(g->ID, g->Name, g->Description), g->ID);
    targetBox_->setCurrentIndex(targetBox_->count() > 0 ? 0 : -1);
    block.unblock();
    buildRows();
}

const TTemplate* TImportDataForCasesForm::chosenTemplate() const
{
    const TKnowledgeBase* kb = chosenBase();
    const int at = kb && mode_ == TMode::Cases ? kb->IndexOfTemplateByID(targetBox_->currentData().toString()) : -1;
    return at >= 0 ? (*kb->Templates)[at] : nullptr;
}

const TGRule* TImportDataForCasesForm::chosenGRule() const
{
    const TKnowledgeBase* kb = chosenBase();
    const int at = kb && mode_ == TMode::Rules ? kb->IndexOfGRuleByID(targetBox_->currentData().toString()) : -1;
    return at >= 0 ? (*kb->GRules)[at] : nullptr;
}

void TImportDataForCasesForm::addHeading(const QString& text)
{
    auto* l = new QLabel(text, rowsHost_);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    rows_->addWidget(l);
}

void TImportDataForCasesForm::addPanel(const QString& text, const QColor& colour)
{
    auto* l = new QLabel(text, rowsHost_);
    l->setFixedHeight(26);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    rows_->addWidget(l);
}

void TImportDataForCasesForm::addRow(const QString& label, TSlotKey key, bool nameRow)
{
    auto* row = new QWidget(rowsHost_);
    row->setFixedHeight(22);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    text->setWordWrap(true);
    if (nameRow) {
        text->setAutoFillBackground(true);
        QPalette p = text->palette();
        p.setColor(QPalette::Window, QColor(192, 220, 192));
        text->setPalette(p);
    }
    auto* box = new QComboBox(row);
    box->setObjectName(nameRow ? QStringLiteral("NameRowBox") : QStringLiteral("SlotRowBox%1").arg(boxes_.size()));
    box->setFixedWidth(260);
    box->addItem(QString()); // every box starts empty
    if (nameRow)
        box->addItem(QStringLiteral("auto"));
    box->addItems(ColumnChoices(lines_, Delimiter(delimiter_->currentText())));
    h->addWidget(text, 1);
    h->addWidget(box);
    rows_->addWidget(row);
    boxes_.push_back(box);
    keys_.push_back({key, nameRow});
}

void TImportDataForCasesForm::buildRows()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    boxes_.clear();
    keys_.clear();
    const TTemplate* t = chosenTemplate();
    const TGRule* g = chosenGRule();
    if (Page() == kMappingPage)
        ForwardButton()->setEnabled(t || g);
    if (!t && !g)
        return;
    addHeading(tr20("Name:"));
    addRow(QStringLiteral("Name"), {}, true);
    if (t) {
        addHeading(tr20("Properties/slots:"));
        for (int s = 0; s < t->SlotCount(); ++s)
            addRow(t->Slot(s)->Name, {-1, 0, s}, false);
    } else {
        const auto side = [&](const TList<TTemplate>& list, int k, const char* heading, const char* letter, QColor colour) {
            addHeading(tr20(heading) + QLatin1Char(':'));
            for (int c = 0; c < list.Count(); ++c) {
                addPanel(QStringLiteral("  [%1%2]: ").arg(QLatin1String(letter)).arg(c + 1) + list[c]->Name, colour);
                for (int s = 0; s < list[c]->SlotCount(); ++s)
                    addRow(list[c]->Slot(s)->Name, {k, c, s}, false);
            }
        };
        side(*g->Conditions, 0, "Conditions1", "C", QColor(166, 202, 240));
        side(*g->Actions, 1, "Actions1", "A", QColor(255, 179, 179));
    }
    rows_->addStretch();
}

TMapping TImportDataForCasesForm::mapping() const
{
    TMapping m;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        // Position 0 is the empty start; then "auto" (name row only) and the columns.
        const int choice = boxes_[i]->currentIndex() - 1;
        if (choice < 0 || boxes_[i]->currentText().trimmed().isEmpty())
            continue;
        if (keys_[i].second) {
            m.HasName = true;
            m.NameColumn = choice - 1;
        } else {
            m.Slots.push_back({keys_[i].first, choice});
        }
    }
    return m;
}

void TImportDataForCasesForm::Forward()
{
    if (Page() == kFilePage) {
        if (baseBox_->count() == 0) {
            // No base is open: the data goes into a new one.
            auto kb = New<TKnowledgeBase>();
            kb->Name = QStringLiteral("New KB");
            kb->ShortName = QStringLiteral("New-KB");
            kb->Kind = mode_ == TMode::Cases ? 1 : 0;
            edits_.Run(LS(QStringLiteral("Create a new knowledge base")) + QStringLiteral(": ") + kb->Name,
                       TOperationsLog::Create, [&] { return bases_.Add(kb) >= 0; });
            fillBases();
        }
        if (structure_->isChecked() && !lines_.isEmpty())
            if (TKnowledgeBase* kb = chosenBase()) {
                const QStringList header = SplitLine(lines_.first(), Delimiter(delimiter_->currentText()));
                edits_.Run(tr20("Process the first row to retrieve the structure"), TOperationsLog::Create, [&] {
                    bool added = false;
                    if (mode_ == TMode::Cases)
                        CaseStructure(*kb, header, &added);
                    else
                        RuleStructure(*kb, header, &added);
                    return added;
                });
                fillTargets();
            }
        if (refresh_)
            refresh_();
        ShowPage(kMappingPage, kFilePage, mode_ == TMode::Cases ? 206 : 207);
        fillTargets();
        return;
    }
    if (!mapping().Acceptable()) {
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Fact name must not be empty")), this);
        return;
    }
    runImport();
    accept();
}

void TImportDataForCasesForm::runImport()
{
    TKnowledgeBase* kb = chosenBase();
    const TTemplate* t = chosenTemplate();
    const TGRule* g = chosenGRule();
    const TMapping m = mapping();
    const QChar d = Delimiter(delimiter_->currentText());
    {
        TWaitingProgress waiting(this);
        const QString prefix = tr20("Processing") + QStringLiteral(" (");
        const auto progress = [&](int percent) { waiting.Step(prefix, percent, 100); };
        // One operation of the log, taken before the first line; an import that added
        // nothing leaves no entry.
        edits_.Run(tr20("Import data") + QStringLiteral(": ") + QFileInfo(path_).fileName(), TOperationsLog::Open, [&] {
            result_ = t ? ImportCases(*kb, *t, lines_, d, startRow_->value(), m, progress)
                        : ImportRules(*kb, *g, lines_, d, startRow_->value(), m, progress);
            return result_.Added > 0;
        });
    }
    if (refresh_)
        refresh_();
    if (result_.Failed)
        MMessageBox(1, 0, QStringLiteral("0=") + FailureText(path_, result_), this);
    else
        MMessageBox(0, 0, QStringLiteral("0=") + tr20("Data loaded successful") + QStringLiteral(" (%1)").arg(result_.Added),
                    this);
}

void TImportDataForCasesForm::Back()
{
    if (Page() == kMappingPage)
        ShowPage(kFilePage, kFilePage, 205);
    ForwardButton()->setEnabled(!pathBox_->text().isEmpty());
}
