#pragma once
// The fact editor without its widgets: a wizard that creates a fact (a case) on a template of
// a chosen base, changes one, or, in retrieval mode, describes a query case with a weight per
// slot, ranks the cases of a case base against it and keeps the ranking as a task. It works
// on a private fact (F1) that reaches the base only on the last step. Texts come from
// language file 003 and the messages of 012.
#include "editing/EditorBases.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TEditRunner;

class TFactEditor {
public:
    enum class TMode { Edit = 0, Create = 1, Retrieval = 3 };
    // The pages of the wizard.
    enum TPage { BasePage = 0, ValuesPage = 1, PreviewPage = 2, ResultsPage = 3 };

    // Create or retrieval mode over the open bases (retrieval: the case bases among them).
    TFactEditor(TMode mode, const std::vector<std::shared_ptr<TKnowledgeBase>>& open);
    // Edit mode: edited (a fact of holder) is worked on as a copy with its ID, on the
    // template of holder with the same slots (none when there is no such template).
    TFactEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder, TFact& edited);
    // Retrieval mode started again from a task of a case base: its base, the template of its
    // query and a copy of the query with its values and weights.
    TFactEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder, const TTask& task);
    ~TFactEditor();

    TMode Mode() const { return mode_; }
    bool Retrieval() const { return mode_ == TMode::Retrieval; }
    // " Create a new fact (or a case)", " Edit the fact (or the case)" or " Case retrieval".
    QString Caption() const;
    std::vector<TWizardStep> Steps() const;
    int FirstPage() const { return mode_ == TMode::Edit ? ValuesPage : BasePage; }
    int LastPage() const { return Retrieval() ? ResultsPage : PreviewPage; }
    // The help message of a page.
    int HelpMessage(int page) const;

    const std::vector<std::shared_ptr<TKnowledgeBase>>& Bases() const { return bases_; }
    // "0=There are no case-bases so testing is unavaliable" when retrieval has no base; the
    // dialog closes without a text in the other modes when there is none.
    QString NoBasesMessage() const;
    TKnowledgeBase* Base() const { return base_; }
    int BaseIndex() const;
    // A text that is no base's name chooses the first. The base's templates are listed and
    // the first is chosen.
    void ChooseBase(const QString& name);
    // The base's templates: Name, then " (" Description ")" when there is one.
    QStringList TemplateEntries() const;
    int TemplateIndex() const;
    // F1 becomes a fact of that template (its Name, ShortName and slots).
    void ChooseTemplate(int index);
    TTemplate* Template() const { return T1_; }
    TFact& Working() const { return *F1_; }
    // The retrieval task (retrieval mode); its query is the working fact.
    TTask* Task() const { return T3_.get(); }

    // The values page is shown: a new fact of a case base is named after its template and
    // the number of cases, one of a production base after its template; F1 gets an ID.
    void EnterValues();
    bool CaseBase() const;
    // The top field: the case's name in a case base, the fact's description otherwise.
    QString TopText() const;
    // Typing in it; returns the text with "(" and ")" made "_".
    QString TopTyped(const QString& typed);
    // The values page's step caption in edit mode: " STEP 1: Properties description: ".
    QString EditModeHeading() const;

    // One row per slot of F1 while its template is known: what the value input offers.
    struct TValueRow {
        enum TKind { None, List, Text } Kind = None;
        QString Name;
        QStringList Entries; // List: the values offered
        QString Value;       // what the input shows first
        QString Weight;      // retrieval: "1".."5"
    };
    std::vector<TValueRow> ValueRows() const;
    // The inputs copied into F1, row by row (rows without an input leave their slot alone).
    void ApplyInputs(const std::vector<TValueRow>& rows);

    // The preview: "[" ID "] " Name, then " (" Description ")" when it is not blank, and one
    // row per slot with a value (with its weight in retrieval mode).
    QString PreviewHeader() const;
    struct TPreviewRow {
        QString Name;
        QString Value;
        QString Weight;
    };
    std::vector<TPreviewRow> PreviewRows() const;

    // The last step of create and edit mode: the checks ("Such fact already exists", "This
    // fact name already exists", "At least one slot value must be defined"), made before
    // anything changes, then the fact is added or the edited fact takes F1's content, as a
    // logged edit. The fact in the base, null with refusal set when a check failed.
    TFact* Confirm(TEditRunner& edits, QString& refusal);

    // Retrieval mode, forward on the preview: ranks the cases of the chosen base. 0, or -1
    // when the retrieval failed (the task keeps the results it had).
    int Retrieve(const std::function<void(int, int)>& progress = {});
    bool RetrievalFailed() const { return failed_; }
    // "Ok" on the results: the task joins the base ("Create a task: ID"). 0, -1 when there
    // is nothing to store (no retrieval made, or it failed).
    int StoreTask(TEditRunner& edits);

private:
    void findBases(const std::vector<std::shared_ptr<TKnowledgeBase>>& open);
    // A fact of the base other than the edited one whose FL name is that of `text`.
    bool nameTaken(const QString& text) const;

    TMode mode_;
    std::vector<std::shared_ptr<TKnowledgeBase>> bases_;
    TKnowledgeBase* base_ = nullptr;
    TTemplate* T1_ = nullptr;
    TFact* edited_ = nullptr;
    std::shared_ptr<TFact> F1_;
    std::shared_ptr<TTask> T3_;
    QString topText_;
    bool retrieved_ = false;
    bool failed_ = false;
};
