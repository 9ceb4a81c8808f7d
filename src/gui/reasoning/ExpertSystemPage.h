#pragma once
// The expert-system page of the main window: the results of the last run (the rules that
// fired, the facts they changed), the initial facts with the RUN button, and the general
// information of the selected task.

// Signals carry the model types, which the meta-type system needs complete.
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include <QTabWidget>
#include <memory>

class QPushButton;
class QScrollArea;
class TGeneralInfoView;
class TInitialFactsView;
class TLanguageLibraries;
class TRuleRunner;

class TExpertSystemPage : public QTabWidget {
    Q_OBJECT
public:
    enum TTab { RulesFiredTab = 0, FactsChangedTab = 1, InitialFactsTab = 2, GeneralTab = 3 };

    explicit TExpertSystemPage(QWidget* parent = nullptr);
    ~TExpertSystemPage() override;

    // Decides whether RUN gets program text (null: when Dll/cs is there).
    void SetLanguageLibraries(const TLanguageLibraries* languages) { languages_ = languages; }

    // Shows the task's general information. Until the initial facts have been shown once,
    // kb is the base they will be built for; afterwards they stay with their base.
    void ShowTask(const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task);
    // Forgets the task (the general information empties); the initial facts stay.
    void Clear();
    // Tab captions and texts in the current language; marked result pages are redrawn.
    void Retranslate();

    // RUN: the page's base gets the initial facts instead of its own and is run in the engine;
    // the facts page comes forward with the run's progress and Cancel, and once the run is
    // over both result pages are redrawn. RUN waits meanwhile.
    void Run();
    bool IsRunning() const;

    // The base the initial facts were built for (null before).
    std::shared_ptr<TKnowledgeBase> PageBase() const;
    QPushButton* RunButton() const { return run_; }
    TInitialFactsView& InitialFacts() const { return *facts_; }
    TGeneralInfoView& GeneralInformation() const { return *general_; }
    // The content of a result page.
    QWidget* ResultArea(TTab tab) const;

Q_SIGNALS:
    // RUN replaced the facts of kb: the window refreshes what shows them.
    void FactsReplaced(TKnowledgeBase* kb);
    // The description of the task was edited on the page.
    void TaskChanged(TTask* task);

private:
    void tabShown(int index);
    void buildInitialFacts();
    void drawRulesFired();
    void drawFactsChanged();
    void runFinished();

    const TLanguageLibraries* languages_ = nullptr;
    std::weak_ptr<TKnowledgeBase> candidate_;
    bool rulesMarked_ = true;
    bool factsMarked_ = true;
    QWidget* rulesArea_ = nullptr;
    QWidget* factsArea_ = nullptr;
    TInitialFactsView* facts_ = nullptr;
    TGeneralInfoView* general_ = nullptr;
    QPushButton* run_ = nullptr;
    std::unique_ptr<TRuleRunner> runner_;
};
