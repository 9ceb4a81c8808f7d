#pragma once
// The two-step import of delimited data: the file page (file, delimiter, start row,
// structure from the first line, preview) and the mapping page of the mode (slots of a
// template, or of the components of a rule template, against columns). All the work is the
// core's (reasoning/DataImport.h); every change runs through the edit runner, the import
// itself as one operation.
#include "gui/editors/WizardFrame.h"
#include "reasoning/DataImport.h"

#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;
class TEditRunner;
class TGRule;
class TOpenBases;
class TTemplate;

class TImportDataForCasesForm : public TWizardFrame {
    Q_OBJECT
public:
    // refresh: rebuilds the project tree and the operations list after a change.
    TImportDataForCasesForm(DataImport::TMode mode, TOpenBases& bases, TEditRunner& edits,
                            std::function<void()> refresh, QWidget* parent = nullptr);

    // What "..." does with the chosen name: loads the file and the previews.
    void SetFile(const QString& path);
    QComboBox* DelimiterBox() const { return delimiter_; }
    QSpinBox* StartRow() const { return startRow_; }
    QCheckBox* StructureBox() const { return structure_; }
    QTableWidget* Grid() const { return grid_; }
    QComboBox* BaseBox() const { return baseBox_; }
    QComboBox* TargetBox() const { return targetBox_; }
    // The mapping rows' boxes in order: the name row first.
    const std::vector<QComboBox*>& MappingBoxes() const { return boxes_; }
    // The import's result once it ran.
    const DataImport::TResult& Result() const { return result_; }

    void Forward() override;
    void Back() override;

private:
    void browse();
    void delimiterChanged();
    void fillBases();
    void fillTargets();
    void buildRows();
    void addHeading(const QString& text);
    void addPanel(const QString& text, const QColor& colour);
    void addRow(const QString& label, DataImport::TSlotKey key, bool nameRow);
    TKnowledgeBase* chosenBase() const;
    const TTemplate* chosenTemplate() const;
    const TGRule* chosenGRule() const;
    DataImport::TMapping mapping() const;
    void runImport();

    DataImport::TMode mode_;
    TOpenBases& bases_;
    TEditRunner& edits_;
    std::function<void()> refresh_;
    QStringList lines_;
    QString path_;
    QLineEdit* pathBox_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QSpinBox* startRow_ = nullptr;
    QCheckBox* structure_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QComboBox* baseBox_ = nullptr;
    QComboBox* targetBox_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    std::vector<QComboBox*> boxes_;
    std::vector<std::pair<DataImport::TSlotKey, bool>> keys_; // bool: the name row
    DataImport::TResult result_;
};
