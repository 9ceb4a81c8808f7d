#pragma once
// The rule-template editor (language file 001): base, folder, name and description; the
// templates of the IF and THEN parts; the rule template drawn. The rules live in
// TGRuleEditor; this window shows them.
#include "gui/editors/WizardFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TEditRunner;
class TGRule;
class TGRuleEditor;
class TLoomView;

class TGRuleEditorForm : public TWizardFrame {
    Q_OBJECT
public:
    TGRuleEditorForm(TGRuleEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help = nullptr,
                     QWidget* parent = nullptr);

    QComboBox* BaseList() const { return baseList_; }
    QComboBox* FolderList() const { return folders_; }
    QLineEdit* NameEdit() const { return name_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    // The container of the IF / THEN edit panel.
    QWidget* Parts() const { return parts_; }
    TLoomView* Loom() const { return loom_; }
    TGRule* Made() const { return made_; }

    void Forward() override;
    void Back() override;
    // The rows of the parts read into the working rule template.
    void ReadParts();

private:
    void showNamePage();
    void showParts();
    void showLoom();
    void nameTyped(const QString& typed);

    TGRuleEditor& editor_;
    TEditRunner& edits_;
    TGRule* made_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QComboBox* baseList_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QComboBox* folders_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLabel* clash_ = nullptr;
    QLabel* partsHeader_ = nullptr;
    QWidget* parts_ = nullptr;
    QLabel* loomHeader_ = nullptr;
    TLoomView* loom_ = nullptr;
};
