#pragma once
// What the project commands need from the windows: messages, Yes/No questions, file choices
// and the start dialog. The main window answers with its dialogs; tests answer with a fake.
#include "util/Messages.h"

#include <QString>
#include <QStringList>

class TObject;

class TCommandUi {
public:
    virtual ~TCommandUi() = default;

    // A message for the user: what a command did or why it failed.
    virtual void Tell(TMessageKind kind, const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // A file to open or to save, or an empty text when the user cancels. The filter is
    // written as pairs "description|patterns|", e.g. "EKB files |*.ekb|All files |*.*".
    virtual QString ChooseFileToOpen(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString ChooseFileToSave(const QString& title, const QString& filter, const QString& folder) = 0;
    // Several files to open (an import of many files at once); empty when cancelled. Where
    // only one file can be chosen, that one.
    virtual QStringList ChooseFilesToOpen(const QString& title, const QString& filter, const QString& folder)
    {
        const QString one = ChooseFileToOpen(title, filter, folder);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // The start dialog, modal (designer mode without files on the command line).
    virtual void ShowStartDialog() = 0;
    // The window caption, and the tree node of a base or a task to select (expert-system
    // start, closing questions).
    virtual void SetCaption(const QString& caption) = 0;
    virtual void Select(const TObject& element) = 0;
};
