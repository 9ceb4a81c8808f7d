#pragma once
// The element detail window (language file 018): the general fields of one element and the
// lists of what it is made of and where it is used, read-only. A row's "Detail" or a double
// click opens the row's object in a window of its own; Edit asks for the shown element to be
// edited.
#include "visual/ElementDetail.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TElementDetailForm : public QDialog {
    Q_OBJECT
public:
    // showId: the ID field; showValue: the Value and DataType fields (a slot shows them anyway).
    TElementDetailForm(const TKnowledgeBase* kb, std::shared_ptr<TObject> element, bool showId, bool showValue,
                       QWidget* parent = nullptr);

    const TElementDetail& Detail() const { return detail_; }
    QTabWidget* Pages() const { return pages_; }
    QTreeWidget* List(int page) const { return lists_[page]; }
    // The fields: Name, Short name, ID, DataType, Value, Salience.
    QLineEdit* Field(int i) const { return fields_[i]; }
    QPlainTextEdit* DescriptionMemo() const { return description_; }
    QPushButton* EditButton() const { return edit_; }

    // How a nested detail window is shown (modally by default; tests answer it).
    std::function<void(QDialog&)> ShowNested;
    // Edit: the window (and those that opened it) closes and this is called with the element
    // it showed.
    std::function<void(std::shared_ptr<TObject> shown)> EditRequested;

    // A row of a list opened in a new window (nothing for the conditions and actions lists).
    void OpenRow(int page, int row);

private:
    const TKnowledgeBase* kb_;
    TElementDetail detail_;
    QTabWidget* pages_ = nullptr;
    QTreeWidget* lists_[TElementDetail::PageCount] = {};
    QLineEdit* fields_[6] = {};
    QPlainTextEdit* description_ = nullptr;
    QPushButton* edit_ = nullptr;
};
