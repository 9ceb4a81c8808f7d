#pragma once
// The dialog "Testing the rule-base": choose a production base and look at its initial facts,
// run it on the inference engine, look at the fired rules and the facts their actions
// assert, and keep the run as a new task of the base.

// Signals carry the model types, which the meta-type system needs complete.
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "model/Object.h"
#include "model/Service.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;
class TLanguageLibraries;
class TOperationsLog;
class TRRPManager;
class TRuleRunner;

class TTestRunForm : public QDialog {
    Q_OBJECT
public:
    struct TSetup {
        // The open bases; only production bases are offered.
        std::vector<std::shared_ptr<TKnowledgeBase>> Bases;
        // Decides whether the run gets program text (null: when Dll/cs is there).
        const TLanguageLibraries* Languages = nullptr;
        // Gets the "Create a task" entry on Ok (none: no entry).
        TOperationsLog* Log = nullptr;
        // Help messages 61 and 62 for the help pane of the two pages (none: no pane).
        const TList<THelpMessage>* Help = nullptr;
        // The base chosen at first: the selected node's (none, or not a production base of
        // Bases: the first).
        std::shared_ptr<TKnowledgeBase> Preselected;
    };
    explicit TTestRunForm(TSetup setup, QWidget* parent = nullptr);
    ~TTestRunForm() override;

    // 0 while the base is chosen, 1 on the results.
    int Page() const;
    // The production bases offered, in list order.
    const std::vector<std::shared_ptr<TKnowledgeBase>>& RuleBases() const { return ruleBases_; }
    std::shared_ptr<TKnowledgeBase> ChosenBase() const;
    // The task Ok stores; prepared when the dialog is made.
    std::shared_ptr<TTask> PreparedTask() const { return task_; }
    // The run of the results page (null before it); complete once IsRunning() is false.
    std::shared_ptr<TRRPManager> LastRun() const { return run_; }
    // A run is going on in the engine (its progress and Cancel are on the results page).
    bool IsRunning() const;

    // Chooses the base by its name; a name that is no item chooses the first.
    void ChooseBase(const QString& name);
    // The forward button: page 1 -> run (in the engine; the page shows its progress) and
    // page 2; page 2 -> Ok.
    void Forward();
    void Back();

Q_SIGNALS:
    // Ok stored the task in the base: the window adds its node, selects it and refreshes.
    void TaskCreated(TKnowledgeBase* kb, std::shared_ptr<TTask> task);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildSteps();
    void showPage(int page);
    void showInitialFacts();
    void showInitialFactsOnce();
    void runAndShowResults();
    void showResults();
    void stopRun();
    void storeTask();
    void retranslate();

    TSetup setup_;
    std::vector<std::shared_ptr<TKnowledgeBase>> ruleBases_;
    std::shared_ptr<TTask> task_;
    std::shared_ptr<TRRPManager> run_;
    std::unique_ptr<TRuleRunner> runner_;
    bool shownOnce_ = false;
    // The base whose initial facts the first page shows, and whether it can be run.
    std::weak_ptr<TKnowledgeBase> factsShownFor_;
    bool factsUsable_ = false;

    QLabel* intro_ = nullptr;
    QLabel* step1_ = nullptr;
    QLabel* step2_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QComboBox* baseList_ = nullptr;
    QWidget* factsArea_ = nullptr;
    QWidget* resultsArea_ = nullptr;
    QWidget* helpPane_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
};
