#include "gui/dialogs/NewBaseForm.h"

#include "gui/dialogs/TranslateWindow.h"
#include "gui/shell/MessageBox.h"
#include "storage/LanguageFiles.h"
#include "storage/commands/NewBaseEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the new-base dialog around a TNewBaseEditor, which holds the starting values, the name
// rules and the captions for create or edit mode. The name field is cleaned on every edit, and the
// read-only service name follows it. The confirm button passes the name, the type index and the
// description to the editor. A zero from the editor closes the dialog; any other value keeps it
// open with the editor's refusal shown as a warning.
TNewBaseForm::TNewBaseForm(TNewBaseEditor& editor, const TLanguageFiles& language, QWidget* parent)
    : QDialog(parent)
    , editor_(editor)
{
    setObjectName(QStringLiteral("NewBaseForm"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    name_ = new QLineEdit(editor.InitialName(), this);
    name_->setObjectName(QStringLiteral("NameEdit"));
    // The service name is derived from the name through the editor's rule and is never typed
    // directly.
    serviceName_ = new QLineEdit(TNewBaseEditor::ServiceName(name_->text()), this);
    serviceName_->setObjectName(QStringLiteral("ShortNameEdit"));
    serviceName_->setReadOnly(true);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("TypeList"));
    type_->addItems(TNewBaseEditor::Types(language.Language()));
    // The index in the type list stands for the kind: the editor's initial kind selects the item,
    // and confirm passes the index back.
    type_->setCurrentIndex(editor.InitialKind());
    description_ = new QPlainTextEdit(editor.InitialDescription(), this);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    form->addRow(label("NameLabel", QStringLiteral("Имя:")), name_);
    form->addRow(label("ShortNameLabel", QStringLiteral("Служебное имя:")), serviceName_);
    form->addRow(label("TypeLabel", QStringLiteral("Тип:")), type_);
    form->addRow(label("DescriptionLabel", QStringLiteral("Описание:")), description_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    confirm_ = new QPushButton(editor.ConfirmCaption(), this);
    confirm_->setObjectName(QStringLiteral("ConfirmButton"));
    confirm_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(name_, &QLineEdit::textEdited, this, &TNewBaseForm::nameEdited);
    connect(confirm_, &QPushButton::clicked, this, &TNewBaseForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Translation comes before the mode texts set below, so those texts have the last word.
    TranslateWindow(this, 5, language);
    // The caption and the confirm button depend on the mode, not on a control key.
    setWindowTitle(editor.Caption());
    confirm_->setText(editor.ConfirmCaption());
    resize(460, 280);
}

void TNewBaseForm::nameEdited(const QString& text)
{
    const QString clean = TNewBaseEditor::CleanName(text);
    if (clean != text) {
        // The cursor is saved and restored because setText moves it to the end. Since textEdited
        // fires only on user edits, this setText does not call nameEdited again.
        const int cursor = name_->cursorPosition();
        name_->setText(clean);
        name_->setCursorPosition(cursor);
    }
    // The service name is recomputed from the cleaned text on every edit, even when cleaning
    // changed nothing.
    serviceName_->setText(TNewBaseEditor::ServiceName(clean));
}

void TNewBaseForm::confirm()
{
    // A return of 0 from Confirm means the base was made; any other value leaves the dialog open
    // with the editor's refusal text.
    if (editor_.Confirm(name_->text(), type_->currentIndex(), description_->toPlainText()) == 0) {
        // The base is made; a template specification that could not be read is told.
        if (!editor_.CfmFailures().isEmpty())
            ShowMessage(TMessageKind::Warning, editor_.CfmFailures().join(QLatin1Char('\n')), this);
        accept();
    } else
        ShowMessage(TMessageKind::Warning, editor_.Refusal(), this);
}
