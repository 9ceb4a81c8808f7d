#pragma once
// The new-base dialog (language file 005), create and edit modes: name, service name, type
// and description. The rules live in TNewBaseEditor; this window only shows them.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLanguageFiles;
class TNewBaseEditor;

class TNewBaseForm : public QDialog {
    Q_OBJECT
public:
    TNewBaseForm(TNewBaseEditor& editor, const TLanguageFiles& language, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ServiceNameEdit() const { return serviceName_; }
    QComboBox* TypeList() const { return type_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    QPushButton* ConfirmButton() const { return confirm_; }

private:
    void nameEdited(const QString& text);
    void confirm();

    TNewBaseEditor& editor_;
    QLineEdit* name_;
    QLineEdit* serviceName_;
    QComboBox* type_;
    QPlainTextEdit* description_;
    QPushButton* confirm_;
};
