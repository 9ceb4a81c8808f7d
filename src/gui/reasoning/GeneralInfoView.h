#pragma once
// The general information of a task on the expert-system page: its name, authors, dates and
// platform, the editable description, the logo, and a browser of the base's templates and
// rules.

// Signals carry the model types, which the meta-type system needs complete.
#include "model/Task.h"
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class TGeneralInfoView : public QWidget {
    Q_OBJECT
public:
    explicit TGeneralInfoView(QWidget* parent = nullptr);

    void Show(const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task);
    void Clear();
    void Retranslate();

    QPlainTextEdit* DescriptionMemo() const { return description_; }
    QLineEdit* Field(const char* objectName) const;
    QComboBox* KindSelector() const { return kind_; }
    QListWidget* Names() const { return names_; }
    // The side area where the selected template or rule is described.
    QWidget* DetailArea() const { return detail_; }

Q_SIGNALS:
    // The description memo changed the task.
    void TaskChanged(TTask* task);

private:
    void descriptionEdited();
    void fillNames();
    void showSelected();

    std::weak_ptr<TKnowledgeBase> kb_;
    std::weak_ptr<TTask> task_;
    bool filling_ = false;
    QLabel* logo_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* kind_ = nullptr;
    QListWidget* names_ = nullptr;
    QWidget* detail_ = nullptr;
};
