#pragma once
// The expert system description dialog: the task's name, authors, platform, description
// and logo; OK stores them into the task and builds the expert-system folder.
#include "exchange/es/ExpertSystem.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKnowledgeBase;
class TLanguageFiles;
class TTask;

class TESForm : public QDialog {
    Q_OBJECT
public:
    // task is a task of kb, edited in place.
    TESForm(std::shared_ptr<TKnowledgeBase> kb, std::shared_ptr<TTask> task, const TLanguageFiles& language,
            QWidget* parent = nullptr);

    // Where the folder is made and the program is taken from (tests point them elsewhere).
    void SetFolders(const QString& parent, const QString& programDir);
    // Loads a logo as the click on the picture does once a file is chosen; false when the
    // file is no picture (the task's logo then stays).
    bool ChooseLogo(const QString& file);
    // OK: stores the fields into the task, builds the folder and closes the dialog.
    void Confirm();
    // What the last OK built.
    const ExpertSystem::TBuildResult& Result() const { return result_; }

    // True when the bytes decode as a picture.
    static bool IsPicture(const QByteArray& bytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameEdited(const QString& text);

    std::shared_ptr<TKnowledgeBase> kb_;
    std::shared_ptr<TTask> task_;
    QString lang_;
    QString parent_;
    QString programDir_;
    QLineEdit* name_ = nullptr;
    QLineEdit* authors_ = nullptr;
    QLineEdit* created_ = nullptr;
    QLineEdit* version_ = nullptr;
    QComboBox* platform_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLabel* logo_ = nullptr;
    ExpertSystem::TBuildResult result_;
};
