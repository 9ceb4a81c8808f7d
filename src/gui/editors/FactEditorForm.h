#pragma once
// The fact editor (language file 003): base and template, the slot values, the preview and,
// in retrieval mode, the ranked cases with their detail view. The rules live in TFactEditor;
// this window shows them.
#include "editing/FactEditor.h"
#include "gui/editors/WizardFrame.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TEditRunner;
class TFact;

class TFactEditorForm : public TWizardFrame {
    Q_OBJECT
public:
    TFactEditorForm(TFactEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help = nullptr,
                    QWidget* parent = nullptr);

    QComboBox* BaseList() const { return baseList_; }
    QListWidget* TemplateList() const { return templates_; }
    QLabel* TopLabel() const { return topLabel_; }
    QLineEdit* TopEdit() const { return top_; }
    QLabel* IdLabel() const { return id_; }
    QWidget* ValueRows() const { return rows_; }
    QWidget* Preview() const { return preview_; }
    QWidget* Results() const { return results_; }
    // The value input and the weight list of a slot row (null when it has none).
    QWidget* ValueInput(int row) const;
    QComboBox* WeightList(int row) const;
    // The fact or task the last step put into the base (null before).
    TFact* Made() const { return made_; }
    TTask* MadeTask() const { return madeTask_; }
    // How a detail view opened from the results is shown (modally; tests look instead).
    std::function<void(QDialog&)> ShowDetail;
    void OpenResult(int line);

    void Forward() override;
    void Back() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildBasePage(QWidget* page);
    void buildValuesPage(QWidget* page);
    void showBasePage();
    void showValues();
    void showPreview();
    void showResults();
    void readInputs();
    QString forwardCaption(bool last) const;

    TFactEditor& editor_;
    TEditRunner& edits_;
    TFact* made_ = nullptr;
    TTask* madeTask_ = nullptr;
    bool shownOnce_ = false;
    QComboBox* baseList_ = nullptr;
    QListWidget* templates_ = nullptr;
    QLabel* valuesHeading_ = nullptr;
    QLabel* topLabel_ = nullptr;
    QLineEdit* top_ = nullptr;
    QLabel* id_ = nullptr;
    QWidget* rows_ = nullptr;
    QWidget* preview_ = nullptr;
    QWidget* results_ = nullptr;
    struct TInput {
        QWidget* value = nullptr;
        QComboBox* weight = nullptr;
    };
    std::vector<TFactEditor::TValueRow> shownRows_;
    std::vector<TInput> inputs_;
};
