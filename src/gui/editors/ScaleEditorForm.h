#pragma once
// The scale editor (language file 015): one page describing a fuzzy scale, new or one the
// base has, with a row per term (points table and membership chart). The rules live in
// TScaleEditor; this window shows them.
#include <QDialog>

class QChartView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TEditRunner;
class TScaleEditor;

class TScaleEditorForm : public QDialog {
    Q_OBJECT
public:
    TScaleEditorForm(TScaleEditor& editor, TEditRunner& edits, QWidget* parent = nullptr);

    QRadioButton* ExistingButton() const { return existing_; }
    QRadioButton* NewButton() const { return new_; }
    QComboBox* ScaleList() const { return scales_; }
    QComboBox* TypeList() const { return type_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* UnitsEdit() const { return units_; }
    QLineEdit* DescriptionEdit() const { return description_; }
    QSpinBox* TermCount() const { return terms_; }
    QLineEdit* MinEdit() const { return min_; }
    QLineEdit* MaxEdit() const { return max_; }
    // The container of the term rows.
    QWidget* TermRows() const { return rows_; }
    QPushButton* OkButton() const { return ok_; }

    // "Ok": the scale is made or changed, or the refusal shown.
    void Confirm();

private:
    void showScale();
    void buildRows();
    void rowsLater();
    void wireRow(QWidget* row, int term);
    void redraw(QChartView* view, int term);
    void minMaxFinished(QLineEdit* edit, bool isMin);

    TScaleEditor& editor_;
    TEditRunner& edits_;
    bool filling_ = false;
    QRadioButton* existing_ = nullptr;
    QRadioButton* new_ = nullptr;
    QComboBox* scales_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* units_ = nullptr;
    QLineEdit* description_ = nullptr;
    QSpinBox* terms_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    QWidget* rows_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Navy for a field that was read as typed, red for one whose text was replaced.
void ShowFieldState(QLineEdit* edit, bool red);
