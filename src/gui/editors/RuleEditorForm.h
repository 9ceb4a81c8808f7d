#pragma once
// The rule editor (language file 007): the rule's name, description, priority and certainty
// factor with the value boxes of its conditions, their preview, the same for its actions, and
// the rule drawn on a Loom surface. The rules live in TRuleEditor; this window shows them.
#include "editing/RuleEditor.h"
#include "gui/editors/WizardFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TEditRunner;
class TLoomView;

class TRuleEditorForm : public TWizardFrame {
    Q_OBJECT
public:
    TRuleEditorForm(TRuleEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help = nullptr,
                    QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return name_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    QComboBox* SalienceBox() const { return salience_; }
    QLineEdit* CFEdit() const { return cf_; }
    // The component blocks of the conditions (side 0) and actions (side 1) pages.
    QWidget* Components(int side) const { return areas_[side]; }
    QWidget* Preview(int side) const { return previews_[side]; }
    TLoomView* Loom() const { return loom_; }
    // The rule the last step put into the base or changed (null before).
    TRule* Made() const { return made_; }

    void Forward() override;
    void Back() override;
    // The pictures of a component block.
    void AddComponent(int side, int i);
    void RemoveComponent(int side, int i);
    void AutoFill(int side, int i, int choice);
    // The value boxes' texts stored into the working rule.
    void StoreBoxes(int side);

private:
    void buildValuesPage(QWidget* page, int side);
    void buildPreviewPage(QWidget* page, int side);
    void showValues(int side);
    void showPreview(int side);
    void showLoom();
    void nameTyped(const QString& typed);
    void leaveMain();
    int pageOfSide(int side, bool preview) const;

    TRuleEditor& editor_;
    TEditRunner& edits_;
    TRule* made_ = nullptr;
    QLabel* headers_[2] = {};
    QLabel* counts_[2] = {};
    QWidget* areas_[2] = {};
    QLabel* previewHeaders_[2] = {};
    QWidget* previews_[2] = {};
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* salience_ = nullptr;
    QLineEdit* cf_ = nullptr;
    QLabel* clash_ = nullptr;
    QLabel* loomHeader_ = nullptr;
    TLoomView* loom_ = nullptr;
};
