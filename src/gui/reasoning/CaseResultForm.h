#pragma once
// The detail view of a retrieval result: the case's similarity and, slot by slot, the wanted
// value beside the case's, their similarity and the slot's weight. From the results page it
// steps through the result lines; from the project tree it shows one.
#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;
class TKnowledgeBase;
class TTask;

class TCaseResultForm : public QDialog {
    Q_OBJECT
public:
    // navigable: "<< Назад" and "Вперед >>" are shown.
    TCaseResultForm(const TTask& task, const TKnowledgeBase& kb, int line, bool navigable, QWidget* parent = nullptr);

    int Line() const { return line_; }
    void ShowLine(int line);
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextButton() const { return next_; }
    // The rows' container.
    QWidget* Rows() const { return rows_; }

private:
    const TTask& task_;
    const TKnowledgeBase& kb_;
    int line_ = 0;
    QLabel* header_ = nullptr;
    QWidget* rows_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};
