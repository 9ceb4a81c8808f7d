#pragma once
// The rule browser (language file 017): a production base and a rule-template folder; every
// rule template of the folder with the rules made from it, green when it has some and red
// when not. A rule template's caption opens the rule editor on a new rule, a rule's caption
// on that rule; the delete picture removes a rule.
#include <QDialog>
#include <functional>

#include "model/Object.h"
#include "model/Service.h"

class QComboBox;
class QWidget;
class TEditRunner;
class TReplacements;
class TGRule;
class TRule;
class TRuleBrowser;
class TRuleEditor;

class TRuleBrowserForm : public QDialog {
    Q_OBJECT
public:
    TRuleBrowserForm(TRuleBrowser& browser, TEditRunner& edits, const TList<THelpMessage>* help = nullptr,
                     QWidget* parent = nullptr);

    QComboBox* BaseList() const { return bases_; }
    QComboBox* FolderList() const { return folders_; }
    QWidget* Listing() const { return listing_; }
    // How the rule editor is shown (modally by default; tests answer it).
    std::function<void(QDialog&)> ShowEditor;
    // What the rule editors propose for empty value boxes (none by default).
    const TReplacements* Replacements = nullptr;
    // The last rule an editor put into the base or changed.
    TRule* Made() const { return made_; }

    void NewRule(TGRule& shape);
    void EditRule(TRule& rule);
    void DeleteRule(TRule& rule);
    void Rebuild();

private:
    void runEditor(TRuleEditor& editor);

    TRuleBrowser& browser_;
    TEditRunner& edits_;
    const TList<THelpMessage>* help_;
    QComboBox* bases_ = nullptr;
    QComboBox* folders_ = nullptr;
    QWidget* listing_ = nullptr;
    TRule* made_ = nullptr;
};
