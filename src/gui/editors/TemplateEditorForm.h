#pragma once
// The template editor (language file 006): base, name and description; the slots as edit
// rows; the preview. The rules live in TTemplateEditor; this window shows them.
#include "gui/editors/WizardFrame.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TEditRunner;
class TTemplate;
class TTemplateEditor;

class TTemplateEditorForm : public TWizardFrame {
    Q_OBJECT
public:
    enum TPage { NamePage = 0, SlotsPage = 1, PreviewPage = 2 };

    TTemplateEditorForm(TTemplateEditor& editor, TEditRunner& edits, const TList<THelpMessage>* help = nullptr,
                        QWidget* parent = nullptr);

    QComboBox* BaseList() const { return baseList_; }
    QLineEdit* NameEdit() const { return name_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    QLabel* ClashLabel() const { return clash_; }
    // The slot rows of step 3 and the preview of step 4.
    QWidget* SlotRows() const { return rows_; }
    QWidget* Preview() const { return preview_; }
    // The add picture of the slot rows.
    QLabel* AddSlotPicture() const { return addSlot_; }
    // What the scale editor is opened with when a row's type becomes "Fuzzy": the form
    // shows it modally and returns; tests answer it instead.
    std::function<void(QDialog&)> ShowScaleEditor;
    // The template the last step put into the base (null before).
    TTemplate* Made() const { return made_; }

    void Forward() override;
    void Back() override;
    // The delete picture of a slot row.
    void DeleteRow(QWidget* row);
    // A row's type became "Fuzzy".
    void FuzzyChosen(QWidget* row);
    void AddSlotRow();

private:
    void buildNamePage(QWidget* page);
    void buildSlotsPage(QWidget* page);
    void showNamePage();
    void showSlots();
    void showPreview();
    void nameTyped(const QString& typed);
    void wireRows();

    TTemplateEditor& editor_;
    TEditRunner& edits_;
    TTemplate* made_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QComboBox* baseList_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLabel* clash_ = nullptr;
    QLabel* slotsHeader_ = nullptr;
    QWidget* rows_ = nullptr;
    QLabel* addSlot_ = nullptr;
    QWidget* preview_ = nullptr;
};
