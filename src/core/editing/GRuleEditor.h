#pragma once
// The rule-template editor without its widgets: the name, description and folder of a rule
// template and the templates of its IF and THEN parts. It works on a private rule template
// (G1) that reaches the base only on the last step. Texts come from language file 001 and
// the messages of 012.
#include "editing/EditorBases.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TEditRunner;

class TGRuleEditor {
public:
    enum TPage { NamePage = 0, PartsPage = 1, LoomPage = 2 };

    // Create mode over the production bases among `open` (the first chosen).
    explicit TGRuleEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open);
    // Edit mode: a copy of `edited` (a rule template of holder) with its ID.
    TGRuleEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder, TGRule& edited);
    ~TGRuleEditor();

    bool CreateMode() const { return edited_ == nullptr; }
    // " Create a new generalized rule" or " Edit the generalized rule".
    QString Caption() const;
    static std::vector<TWizardStep> Steps();
    int HelpMessage(int page) const;

    const std::vector<std::shared_ptr<TKnowledgeBase>>& Bases() const { return bases_; }
    TKnowledgeBase* Base() const { return base_; }
    int BaseIndex() const;
    // Create mode only; a text that is no base's name chooses the first.
    void ChooseBase(const QString& name);
    TGRule& Working() const { return *G1_; }

    // The folder box: "" for the root, then the base's rule-template folders by long name,
    // sorted; empty when the base has no such folder (the box is hidden).
    QStringList FolderEntries() const;
    // The entry of the working rule template's folder.
    int FolderIndex() const;
    void ChooseFolder(int index);

    static QString CleanName(const QString& typed);
    // Forward may be enabled; clash gets "This rule name already exists" when another rule
    // template of the base has the service name.
    bool NameAllowed(const QString& typed, QString* clash = nullptr) const;
    // Forward from the first two pages: "The template with such name already exists" on a
    // clash (-1); otherwise name, service name and description are stored. 0.
    int LeaveNamePage(const QString& name, const QString& description, QString& refusal);

    // The templates a part's rows can choose: their Name.
    QStringList TemplateEntries() const;
    // "0=Do add the component (Condition) ?" / "(Action)".
    static QString AddQuestion(int part);
    static QString RemoveQuestion();
    // The rows of both parts, each a position in the base's templates (-1 none chosen): the
    // working rule template's components are rebuilt from them, in order, each a full copy
    // of its template with the template's ID.
    void SetParts(const std::vector<int>& conditions, const std::vector<int>& actions);
    // The rows that stand for the working rule template's components now.
    std::vector<int> PartRows(int part) const;
    // Both parts hold a template.
    bool PartsComplete() const;

    // The last step: the rule template joins the base ("Create a new generalized rule: NAME")
    // or the edited one takes G1's content ("Edit the generalized rule: OLD NAME"). The rule
    // template in the base, null when it could not be done.
    TGRule* Confirm(TEditRunner& edits);

private:
    void makeWorking();
    std::vector<std::pair<QString, QString>> folders() const; // (long name, ID), sorted

    std::vector<std::shared_ptr<TKnowledgeBase>> bases_;
    TKnowledgeBase* base_ = nullptr;
    TGRule* edited_ = nullptr;
    std::shared_ptr<TGRule> G1_;
};
