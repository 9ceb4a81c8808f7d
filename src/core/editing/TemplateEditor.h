#pragma once
// The template editor without its widgets: a wizard that creates a template in a chosen base,
// or changes one (keeping the facts, rules and rule templates that use it in step). It works
// on a private copy (T1) that reaches the base only on the last step. Texts come from
// language file 006 and the messages of 012.
#include "editing/EditorBases.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TEditRunner;

class TTemplateEditor {
public:
    // Create mode: a new template in one of the bases (the first at the start).
    explicit TTemplateEditor(std::vector<std::shared_ptr<TKnowledgeBase>> bases);
    // Edit mode: edited (a template of holder) is worked on as a copy with its ID.
    TTemplateEditor(std::vector<std::shared_ptr<TKnowledgeBase>> bases, TKnowledgeBase& holder, TTemplate& edited);
    ~TTemplateEditor();

    bool CreateMode() const { return edited_ == nullptr; }
    // " Create a new template" or " Edit the template".
    QString Caption() const;
    static std::vector<TWizardStep> Steps();

    const std::vector<std::shared_ptr<TKnowledgeBase>>& Bases() const { return bases_; }
    TKnowledgeBase* Base() const { return base_; }
    int BaseIndex() const;
    // Create mode only (edit mode keeps the holder). A text that is no base's name chooses
    // the first base. A new template whose ID the chosen base has takes a new one.
    void ChooseBase(const QString& name);

    TTemplate& Working() const { return *T1_; }
    // The scale name the scale editor handed back last (empty at first).
    QString ScN;

    // Step 1. The name as typed with "(" and ")" made "_".
    static QString CleanName(const QString& typed);
    // Empty when the name may be taken; else why not ("This template name already exists"
    // for a clash; a blank name is refused without a text).
    bool NameAllowed(const QString& typed, QString* clash = nullptr) const;
    // Forward from step 1: the name checked against the base once more; "The template with
    // such name already exists" refuses (-1). Then the name, service name and description
    // become T1's. 0.
    int LeaveStep1(const QString& name, const QString& description, QString& refusal);

    // Step 2. A new slot "Slot-" n (n the slots before it), "String".
    TSlot* AddSlot();
    // "0=Remove: NAME ?", the question of a row's delete picture.
    static QString RemoveQuestion(const QString& rowName);
    // Removes the slot whose service name is the row name's FL transliteration. Its index
    // before removal, -1 when there is none.
    int RemoveSlot(const QString& rowName);
    // The scale name proposed for a fuzzy slot of that row: T1's initials, "-", the row name.
    QString ProposedScaleName(const QString& rowName) const;

    // Step 3 (edit mode): the users of the edited template, rule templates first, then rules,
    // then facts; the question that asks whether to change them ("" when there are none).
    QStringList Usages() const;
    QString ChangeQuestion() const;

    // The last step: create mode appends T1 to the base ("Create a new template: NAME");
    // edit mode brings the users in step and the edited template to T1 ("Edit the template:
    // OLD NAME"). The template in the base, null when the change failed.
    TTemplate* Confirm(TEditRunner& edits);

private:
    void makeWorking();

    std::vector<std::shared_ptr<TKnowledgeBase>> bases_;
    TKnowledgeBase* base_ = nullptr;
    TTemplate* edited_ = nullptr;
    std::shared_ptr<TTemplate> T1_;
    QString proposedName_; // the name and description proposed with the ID, while unchanged
    QString proposedDescription_;
};
