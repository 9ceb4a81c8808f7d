#pragma once
// The rule browser without its widgets: for a production base and a rule-template folder,
// every rule template of the folder with the rules made from it; where rules are made from a
// rule template, opened for editing and deleted. Texts come from language file 017 and the
// messages of 012.
#include "editing/EditorBases.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TEditRunner;

class TRuleBrowser {
public:
    explicit TRuleBrowser(const std::vector<std::shared_ptr<TKnowledgeBase>>& open);

    // " Entering the rules".
    static QString Caption();
    static constexpr int HelpMessage = 51;
    // "0=It is unable to add the rule ..." when no production base is open, else empty.
    QString NoBasesMessage() const;

    const std::vector<std::shared_ptr<TKnowledgeBase>>& Bases() const { return bases_; }
    TKnowledgeBase* Base() const { return base_; }
    int BaseIndex() const;
    // The root folder is chosen. Nothing of the base changes.
    void ChooseBase(const QString& name);

    // "" for the root, then every rule-template folder by long name; empty without folders.
    QStringList FolderEntries() const;
    void ChooseFolder(int index);
    // The rule folder the listing uses: the first rule folder under the chosen folder's ID.
    QString RuleFolder() const { return ruleFolder_; }

    struct TEntry {
        TGRule* Shape = nullptr;
        std::vector<TRule*> Rules; // made from it, as GetRulesByGRule finds them
        bool HasRules() const { return !Rules.empty(); }
    };
    std::vector<TEntry> Listing() const;

    // A new rule made from `shape` for the rule editor: "Name_n" free among the base's
    // rules, its structure, its package. Not in the base yet.
    std::shared_ptr<TRule> NewRule(const TGRule& shape) const;

    static QString DeleteQuestion();
    // Deletes the rule ("Deletion of the rule: [ID]"). 0, -1 when it is not in the base.
    int DeleteRule(TEditRunner& edits, const TRule& rule);

private:
    std::vector<std::shared_ptr<TKnowledgeBase>> bases_;
    TKnowledgeBase* base_ = nullptr;
    QString folder_;     // the chosen rule-template folder's ID, empty for the root
    QString ruleFolder_; // the rule folder under it, empty when none
    std::vector<QString> folderIds_;
};
