/*
 * A two-page dialog: the first page offers the open production bases (Kind 0) in a combo box and
 * lays out the chosen base's initial facts, and the second runs that base in the engine and lays
 * out the fired rules. Forward moves from page 0 to page 1 and starts the run; on page 1 it stores
 * the prepared task once showResults has enabled it. The runner is made for each run and dropped
 * by stopRun on Back, on done and on destruction. factsShownFor_ and factsUsable_ cache the first
 * page, so choosing the same base again neither lays it out nor checks it again.
 */
#include "gui/reasoning/TestRunForm.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "gui/presentation/ElementTables.h"
#include "gui/presentation/LabelColumn.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"
#include "reasoning/RuleRunner.h"
#include "gui/reasoning/RunProgress.h"
#include "gui/reasoning/RunResults.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/HelpPane.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Help message numbers for the help pane of the first and the second page.
constexpr int kHelpChoose = 61;
constexpr int kHelpResults = 62;

} // namespace

TTestRunForm::TTestRunForm(TSetup setup, QWidget* parent)
    : QDialog(parent)
    , setup_(std::move(setup))
{
    setObjectName(QStringLiteral("RBRForm"));
    // Only bases of Kind 0 are offered. The combo box is filled in this same order, so a combo
    // index is an index into ruleBases_.
    for (const auto& kb : setup_.Bases)
        if (kb && kb->Kind == 0)
            ruleBases_.push_back(kb);

    // Steps column on the left, pages on the right, the help pane below them and the buttons at
    // the bottom.
    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    buildSteps();
    auto* steps = new QVBoxLayout;
    steps->addWidget(step1_);
    steps->addWidget(step2_);
    steps->addStretch();
    middle->addLayout(steps);

    pages_ = new QStackedWidget(this);
    middle->addWidget(pages_, 1);
    auto* choose = new QWidget(pages_);
    auto* chooseLayout = new QVBoxLayout(choose);
    // What testing is about stands on the page itself rather than in a box to click away.
    intro_ = new QLabel(choose);
    intro_->setObjectName(QStringLiteral("IntroLabel"));
    intro_->setWordWrap(true);
    chooseLayout->addWidget(intro_);
    baseList_ = new QComboBox(choose);
    baseList_->setObjectName(QStringLiteral("BaseList"));
    // Editable so that a name can be typed; ChooseBase maps the typed text back to an item.
    baseList_->setEditable(true);
    for (const auto& kb : ruleBases_)
        baseList_->addItem(kb->Name);
    chooseLayout->addWidget(baseList_);
    QScrollArea* factsScroll = nullptr;
    // NewArea returns the content widget and hands back its scroll area, which is what goes into
    // the layout.
    factsArea_ = RunResults::NewArea(choose, &factsScroll);
    chooseLayout->addWidget(factsScroll, 1);
    pages_->addWidget(choose);
    QScrollArea* resultsScroll = nullptr;
    // The results area becomes page index 1 of the stack.
    resultsArea_ = RunResults::NewArea(pages_, &resultsScroll);
    pages_->addWidget(resultsScroll);

    if (setup_.Help) {
        helpPane_ = new TPanel(this);
        helpPane_->setMinimumHeight(70);
        layout->addWidget(helpPane_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("BackButton"));
    forward_ = new QPushButton(this);
    forward_->setObjectName(QStringLiteral("ForwardButton"));
    forward_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    layout->addLayout(buttons);
    // Wide enough that the result panels (600 wide at the least) fit beside the steps.
    resize(900, 620);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, &TTestRunForm::Back);
    connect(forward_, &QPushButton::clicked, this, &TTestRunForm::Forward);
    // Both a pick from the list and the end of editing choose by text. editingFinished also fires
    // when the edit loses the focus, and showInitialFactsOnce absorbs that.
    connect(baseList_, &QComboBox::activated, this, [this] { ChooseBase(baseList_->currentText()); });
    connect(baseList_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { ChooseBase(baseList_->currentText()); });

    // The last base equal to Preselected wins, and with no match the first (0) is chosen. For
    // example, bases [A, B] with Preselected B give first = 1.
    int first = 0;
    for (size_t i = 0; i < ruleBases_.size(); ++i)
        if (ruleBases_[i] == setup_.Preselected)
            first = static_cast<int>(i);
    if (!ruleBases_.empty()) {
        // task_ is prepared once, from the preselected base; storeTask fits its ID to whichever
        // base is chosen at Ok. run_ starts as an initialised manager and is replaced by each run.
        task_ = RuleRun::PrepareTask(*ruleBases_[static_cast<size_t>(first)], QDateTime::currentDateTime());
        run_ = std::make_shared<TRRPManager>();
        run_->Init();
    }
    // retranslate needs every label and button made above.
    retranslate();
    showPage(0);
    // With no bases nothing is laid out, and showEvent then closes the dialog.
    if (!ruleBases_.empty()) {
        // by position: two open bases may share a name
        baseList_->setCurrentIndex(first);
        showInitialFacts();
    }
}

TTestRunForm::~TTestRunForm()
{
    // A dialog destroyed while shown hides first, and the base list's edit then loses the
    // focus: it must not choose a base on a dialog half gone.
    baseList_->lineEdit()->disconnect(this);
    baseList_->disconnect(this);
    stopRun();
}

void TTestRunForm::buildSteps()
{
    step1_ = new QLabel(this);
    step1_->setObjectName(QStringLiteral("Step1Label"));
    step2_ = new QLabel(this);
    step2_->setObjectName(QStringLiteral("Step2Label"));
    for (QLabel* l : {step1_, step2_}) {
        l->setWordWrap(true);
        // A fixed width keeps the steps column steady while the labels switch between bold and
        // plain.
        l->setFixedWidth(170);
    }
}

void TTestRunForm::retranslate()
{
    setWindowTitle(Translation::Get(8, QStringLiteral("Testing the rule-base")));
    step1_->setText(Translation::Get(8, QStringLiteral("STEP 1 and 2:")) + QLatin1Char(' ')
                    + Translation::Get(8, QStringLiteral("Selection the knowledge base and initial data preview")));
    step2_->setText(Translation::Get(8, QStringLiteral("STEP 3:")) + QLatin1Char(' ') + Translation::Get(8, QStringLiteral("Testing results preview")));
    cancel_->setText(Translation::Get(8, QStringLiteral("Cancel")));
    back_->setText(Translation::Get(8, QStringLiteral("<< Back")));
    intro_->setText(LS(QStringLiteral("Для тестирования базы знаний необходимо указать начальные условия, затем запустить машину вывода. Машина вывода, используя начальные данные и знания, описанные в базе знаний, осуществит логический вывод. Далее редактор представит результаты работы машины вывода, по которым эксперт может оценить правильность созданной базы знаний.")));
}

int TTestRunForm::Page() const
{
    return pages_->currentIndex();
}

std::shared_ptr<TKnowledgeBase> TTestRunForm::ChosenBase() const
{
    const int i = baseList_->currentIndex();
    // An index of -1 (nothing chosen) or one past ruleBases_ gives null.
    return i >= 0 && i < static_cast<int>(ruleBases_.size()) ? ruleBases_[static_cast<size_t>(i)] : nullptr;
}

void TTestRunForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show acts, and a dialog that has bases does nothing more.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (!ruleBases_.empty())
        return;
    // Said once the dialog is on screen, so that the box stands over it.
    QTimer::singleShot(0, this, [this] {
        MMessageBox(2, 0, QStringLiteral("0=") + Translation::Get(8, QStringLiteral("There are no rule-bases so testing is unavaliable")),
                    this);
        // reject ends in done, which also drops any runner.
        reject();
    });
}

void TTestRunForm::showPage(int page)
{
    pages_->setCurrentIndex(page);
    // Both fonts derive from step1_'s font, so the two labels differ only in weight.
    QFont bold = step1_->font();
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    step1_->setFont(page == 0 ? bold : plain);
    step2_->setFont(page == 1 ? bold : plain);
    // Back is enabled only on the results page; Back() checks Page() as well.
    back_->setEnabled(page == 1);
    forward_->setText(page == 0 ? Translation::Get(8, QStringLiteral("Next >>")) : Translation::Get(8, QStringLiteral("Ok")));
    if (helpPane_ && setup_.Help)
        ReloadHelpMessage(helpPane_, page == 0 ? kHelpChoose : kHelpResults, *setup_.Help);
}

void TTestRunForm::ChooseBase(const QString& name)
{
    if (ruleBases_.empty())
        return;
    // A name that matches no item, such as a typed one, falls back to index 0, the first base.
    int index = baseList_->findText(name, Qt::MatchExactly);
    if (index < 0)
        index = 0;
    baseList_->setCurrentIndex(index);
    showInitialFactsOnce();
}

void TTestRunForm::showInitialFactsOnce()
{
    // The base's name box says it is chosen again whenever it loses the focus (a click on
    // Next does that): a base already shown keeps its page, which on a large base takes
    // its integrity check and hundreds of fact panels to make.
    if (const auto kb = ChosenBase(); kb && kb == factsShownFor_.lock()) {
        // The base keeps its laid facts, and only the Next state is restored, because a run
        // disables the button and Back returns here.
        forward_->setEnabled(factsUsable_);
        return;
    }
    showInitialFacts();
}

void TTestRunForm::showInitialFacts()
{
    RunResults::Clear(factsArea_);
    const auto kb = ChosenBase();
    factsShownFor_ = kb;
    factsUsable_ = false;
    if (!kb)
        return;
    TLabelColumn col(factsArea_, 5);
    // Usable starts as "has facts"; the integrity check below can still revoke it.
    bool usable = !kb->Facts->IsEmpty();
    if (usable) {
        col.Heading(LS(QStringLiteral("Initial facts")) + QLatin1Char(':'), 5);
        // As many as the results page shows rules: a large base has 100,000.
        const int shown = std::min(kb->Facts->Count(), int(RunResults::kShownFirings));
        for (int i = 0; i < shown; ++i)
            col.Skip(ShowAsTable(*(*kb->Facts)[i], factsArea_, col.Top(), 1) + 3 - col.Top());
        col.Skip(RunResults::More(factsArea_, col.Top(), size_t(kb->Facts->Count() - shown)) - col.Top());
    } else {
        col.Line(LS(QStringLiteral("no data")), 5, 0, TColors::Red, fsBold);
    }
    // The content is made tall enough for the last line, so the scroll area can reach it.
    RunResults::Fit(factsArea_, col.Top());

    // Any consistency error makes the base unusable even with facts. The box lists each error
    // caption on its own red line, and Next stays disabled.
    if (kb->CheckForCErrors() > 0) {
        usable = false;
        QString text = QStringLiteral("0=")
                     + Translation::Get(8, QStringLiteral("The following violations of the knowledge base consistency are detected"))
                     + QStringLiteral(": \r\n");
        for (const TCErrorItem& e : kb->CErrorItems())
            text += QStringLiteral("255=") + e.Caption + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n0=") + Translation::Get(8, QStringLiteral("It is impossible to continue testing"));
        MMessageBox(1, 0, text, this);
    }
    // Cached so that choosing the same base again restores Next without another check.
    factsUsable_ = usable;
    forward_->setEnabled(usable);
}

void TTestRunForm::Forward()
{
    // Forward is public, not only the button's slot, so a disabled Next is checked here.
    if (Page() == 0) {
        if (!forward_->isEnabled())
            return;
        showPage(1);
        runAndShowResults();
    } else if (forward_->isEnabled()) {
        storeTask();
    }
}

void TTestRunForm::Back()
{
    if (Page() != 1)
        return;
    // A run still going is dropped before the first page comes back.
    stopRun();
    showPage(0);
    showInitialFactsOnce();
}

bool TTestRunForm::IsRunning() const
{
    return runner_ && runner_->IsRunning();
}

void TTestRunForm::stopRun()
{
    // The run's process ends with its runner; what it found so far is not shown.
    if (runner_)
        runner_->disconnect(this);
    runner_.reset();
}

// Accept and reject both pass through done, so the run stops with the dialog however it closes.
void TTestRunForm::done(int r)
{
    stopRun();
    QDialog::done(r);
}

void TTestRunForm::runAndShowResults()
{
    // Any earlier run is dropped before its results area is cleared.
    stopRun();
    RunResults::Clear(resultsArea_);
    // Ok stays disabled until showResults finds fired rules.
    forward_->setEnabled(false);
    const auto kb = ChosenBase();
    if (!kb)
        return;
    runner_ = std::make_unique<TRuleRunner>();
    auto* progress = new TRunProgress(*runner_, resultsArea_);
    progress->move(5, 5);
    progress->show();
    // The content is sized to the progress panel for now; showResults clears it and lays the
    // results.
    RunResults::Fit(resultsArea_, progress->height() + 5);
    // Queued: the results may open a message box, which must not run inside the runner's signal.
    connect(runner_.get(), &TRuleRunner::Finished, this, &TTestRunForm::showResults, Qt::QueuedConnection);
    // The dialog is modal: nothing changes the base while its program text is made aside.
    run_ = RuleRun::StartInBackground(kb, RuleRun::LibraryFor(setup_.Languages), *runner_);
}

void TTestRunForm::showResults()
{
    // Clearing removes the progress panel along with anything earlier.
    RunResults::Clear(resultsArea_);
    const auto kb = ChosenBase();
    if (!kb || !run_ || !run_->KB)
        return;
    int top = 5;
    // A run that did not end by itself says why, above whatever it found.
    const QStringList said = RuleRun::RunMessages(*run_->KB);
    // A cancelled run shows no message box, but its end text is still laid below.
    if (!said.isEmpty() && run_->KB->End != TRunEnd::Cancelled)
        MMessageBox(1, 0, RunResults::MessageLines(said), this);
    // A non-empty end text becomes a red bold line, and the results start 5 pixels under it.
    if (const QString end = RuleRun::EndText(*run_->KB); !end.isEmpty())
        top = RunResults::Nothing(resultsArea_, top, end) + 5;
    // No fired rules, or a cancellation, leaves Ok disabled, so nothing can be stored.
    if (run_->KB->FiredRules.isEmpty() || run_->KB->End == TRunEnd::Cancelled) {
        RunResults::Nothing(resultsArea_, top, Translation::Get(8, QStringLiteral("No new facts")));
        return;
    }
    forward_->setEnabled(true);
    // {} is TWhat's default, which lays both rule panels and fact panels.
    RunResults::Show(*kb, RuleRun::FiredRules(*kb, run_->KB->FiredRules, true), resultsArea_, top, {},
                     LS(QStringLiteral("Loading (")));
}

void TTestRunForm::storeTask()
{
    const auto kb = ChosenBase();
    if (!kb || !task_ || !run_ || !run_->KB)
        return;
    // The ID is fitted before the log entry, so the entry names the ID the task is stored under.
    RuleRun::FitTaskID(*kb, *task_);
    if (setup_.Log)
        setup_.Log->MakeDump(LS(QStringLiteral("Create a task")) + QStringLiteral(": ") + task_->ID,
                             TOperationsLog::Create);
    // A non-zero result from StoreTask leaves the dialog open and emits nothing.
    if (RuleRun::StoreTask(*kb, task_, run_->KB) != 0)
        return;
    // The signal goes out before accept, while the dialog still holds the task.
    Q_EMIT TaskCreated(kb.get(), task_);
    accept();
}
