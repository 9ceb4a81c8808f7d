#include "gui/reasoning/ExpertSystemPage.h"

#include "model/KnowledgeBase.h"
#include "gui/reasoning/GeneralInfoView.h"
#include "gui/reasoning/InitialFactsView.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"
#include "reasoning/RuleRunner.h"
#include "gui/reasoning/RunProgress.h"
#include "gui/reasoning/RunResults.h"
#include "gui/shell/MessageBox.h"
#include "util/Messages.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

std::vector<std::shared_ptr<TRule>> lastRunIn(const TKnowledgeBase& kb)
{
    const auto& run = TRRPManager::Current();
    if (!run || !run->KB)
        return {};
    return RuleRun::FiredRules(kb, run->KB->FiredRules, false);
}

} // namespace

TExpertSystemPage::TExpertSystemPage(QWidget* parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("ExpertSystemPage"));
    QScrollArea* scroll = nullptr;
    rulesArea_ = RunResults::NewArea(this, &scroll);
    addTab(scroll, QString());
    factsArea_ = RunResults::NewArea(this, &scroll);
    addTab(scroll, QString());

    auto* initial = new QWidget(this);
    auto* initialLayout = new QVBoxLayout(initial);
    run_ = new QPushButton(initial);
    run_->setObjectName(QStringLiteral("RunButton"));
    run_->setEnabled(false);
    initialLayout->addWidget(run_, 0, Qt::AlignLeft);
    facts_ = new TInitialFactsView(initial);
    initialLayout->addWidget(facts_, 1);
    addTab(initial, QString());

    general_ = new TGeneralInfoView(this);
    addTab(general_, QString());

    connect(run_, &QPushButton::clicked, this, &TExpertSystemPage::Run);
    connect(facts_, &TInitialFactsView::TicksChanged, run_, &QPushButton::setEnabled);
    connect(general_, &TGeneralInfoView::TaskChanged, this, &TExpertSystemPage::TaskChanged);
    connect(this, &QTabWidget::currentChanged, this, &TExpertSystemPage::tabShown);
    Retranslate();
}

TExpertSystemPage::~TExpertSystemPage() = default;

bool TExpertSystemPage::IsRunning() const
{
    return runner_ && runner_->IsRunning();
}

std::shared_ptr<TKnowledgeBase> TExpertSystemPage::PageBase() const
{
    return facts_->Base();
}

QWidget* TExpertSystemPage::ResultArea(TTab tab) const
{
    return tab == RulesFiredTab ? rulesArea_ : tab == FactsChangedTab ? factsArea_ : nullptr;
}

void TExpertSystemPage::ShowTask(const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task)
{
    candidate_ = kb;
    general_->Show(kb, task);
    tabShown(currentIndex());
}

void TExpertSystemPage::Clear()
{
    general_->Clear();
}

void TExpertSystemPage::Retranslate()
{
    setTabText(RulesFiredTab, LS(QStringLiteral("Results: Rules fired")));
    setTabText(FactsChangedTab, LS(QStringLiteral("Results: Facts changed")));
    setTabText(InitialFactsTab, LS(QStringLiteral("Initial facts")));
    setTabText(GeneralTab, LS(QStringLiteral("General information")));
    run_->setText(LS(QStringLiteral("RUN")));
    facts_->Retranslate();
    general_->Retranslate();
}

void TExpertSystemPage::tabShown(int index)
{
    if (index == InitialFactsTab)
        buildInitialFacts();
    else if (index == RulesFiredTab && rulesMarked_)
        drawRulesFired();
    else if (index == FactsChangedTab && factsMarked_)
        drawFactsChanged();
}

void TExpertSystemPage::buildInitialFacts()
{
    // Built once; only when its base has gone (closed, or replaced by an undo) is it built
    // again, for the base selected now.
    if (facts_->IsBuilt() && facts_->Base())
        return;
    const auto kb = candidate_.lock();
    if (kb)
        facts_->Build(kb);
}

void TExpertSystemPage::Run()
{
    const auto kb = PageBase();
    if (!kb || !facts_->AnyTicked() || IsRunning())
        return;
    RuleRun::ReplaceFacts(*kb, facts_->Facts());
    Q_EMIT FactsReplaced(kb.get());
    run_->setEnabled(false);
    runner_ = std::make_unique<TRuleRunner>();
    // Queued: the report box must not open inside the runner's signal.
    connect(runner_.get(), &TRuleRunner::Finished, this, &TExpertSystemPage::runFinished, Qt::QueuedConnection);
    RuleRun::Start(*kb, RuleRun::LibraryFor(languages_), *runner_);
    // The progress stands on the facts page until the run is over; neither page is redrawn
    // from a run still going.
    factsMarked_ = false;
    rulesMarked_ = false;
    setCurrentIndex(FactsChangedTab);
    RunResults::Clear(factsArea_);
    auto* progress = new TRunProgress(*runner_, factsArea_);
    progress->move(5, 5);
    progress->show();
    RunResults::Fit(factsArea_, progress->height() + 5);
}

void TExpertSystemPage::runFinished()
{
    run_->setEnabled(facts_->AnyTicked());
    const auto& run = TRRPManager::Current();
    // Without an engine RUN goes on quietly, as it does without a library; a limit, a crash
    // or a load error is told.
    if (run && run->KB && run->KB->End != TRunEnd::NotStarted && run->KB->End != TRunEnd::Cancelled)
        if (const QStringList said = RuleRun::RunMessages(*run->KB); !said.isEmpty())
            MMessageBox(1, 0, RunResults::MessageLines(said), this);
    rulesMarked_ = true;
    factsMarked_ = true;
    if (currentIndex() == FactsChangedTab)
        drawFactsChanged();
    else if (currentIndex() == RulesFiredTab)
        drawRulesFired();
}

void TExpertSystemPage::drawRulesFired()
{
    rulesMarked_ = false;
    RunResults::Clear(rulesArea_);
    const auto kb = PageBase() ? PageBase() : candidate_.lock();
    const auto fired = kb ? lastRunIn(*kb) : std::vector<std::shared_ptr<TRule>>{};
    if (fired.empty()) {
        RunResults::Nothing(rulesArea_, 5, LS(QStringLiteral("No results")));
        return;
    }
    RunResults::Show(*kb, fired, rulesArea_, 5, {true, false},
                     LS(QStringLiteral("Please,wait")) + QStringLiteral(" ("));
}

void TExpertSystemPage::drawFactsChanged()
{
    factsMarked_ = false;
    RunResults::Clear(factsArea_);
    const auto kb = PageBase() ? PageBase() : candidate_.lock();
    const auto fired = kb ? lastRunIn(*kb) : std::vector<std::shared_ptr<TRule>>{};
    int panels = 0;
    if (fired.empty())
        RunResults::Nothing(factsArea_, 5, LS(QStringLiteral("No results")));
    else
        RunResults::Show(*kb, fired, factsArea_, 5, {false, true},
                         LS(QStringLiteral("Please,wait")) + QStringLiteral(" ("), &panels);
    const auto& run = TRRPManager::Current();
    if (run && run->KB)
        MMessageBox(0, 0, RuleRun::RunReport(panels, static_cast<int>(run->KB->FiredRules.size())), this);
}
