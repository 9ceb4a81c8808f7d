#pragma once
// The about box: the program's modules with their versions, and the way to a support
// request.
#include <QDialog>

class QPushButton;
class QWidget;
class TModuleList;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(const TModuleList& modules, QWidget* parent = nullptr);

    // Lists the modules afresh, one row each from the top (the name wrapped in 230 pixels on
    // the left, the version in 138 on the right), and translates the box.
    void ShowDllInfo();
    // The rows area (name and value labels).
    QWidget* ListArea() const { return list_; }

Q_SIGNALS:
    // The support request button: the window opens the support request dialog.
    void SupportRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const TModuleList& modules_;
    QWidget* list_ = nullptr;
    QPushButton* support_ = nullptr;
};
