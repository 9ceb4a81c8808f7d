#pragma once
// The frame of the template and fact editors: the steps listed at the left (the current one
// marked), the pages without tabs, the help strip and the buttons cancel, back and forward.
// The editors fill the pages and decide what forward and back do.
#include "editing/EditorBases.h"
#include "model/Object.h"
#include "model/Service.h"

#include <QDialog>
#include <QHash>
#include <vector>

class QPushButton;
class QStackedWidget;
class TPanel;

class TWizardFrame : public QDialog {
    Q_OBJECT
public:
    // languageFile: the language file of the editor (006 templates, 003 facts).
    explicit TWizardFrame(int languageFile, QWidget* parent = nullptr);
    int LanguageFile() const { return file_; }

    // The step panels, each keyed by its page; the help messages the strip shows (none: no
    // strip).
    void SetSteps(const std::vector<TWizardStep>& steps);
    void SetHelp(const TList<THelpMessage>* help);

    // A new page (a widget of the stack), in order.
    QWidget* AddPage();
    int Page() const;
    // Shows the page: its step marked, back enabled past firstPage, the help message shown.
    void ShowPage(int page, int firstPage, int helpMessage);
    // The step panel of a page (null when the page has none).
    TPanel* StepPanel(int page) const { return steps_.value(page); }

    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* ForwardButton() const { return forward_; }

protected:
    virtual void Forward() = 0;
    virtual void Back() = 0;

private:
    int file_;
    QWidget* stepColumn_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    TPanel* helpStrip_ = nullptr;
    const TList<THelpMessage>* help_ = nullptr;
    QHash<int, TPanel*> steps_;
    QPushButton* cancel_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
};
