#pragma once
// The project commands' questions and file choices answered by the program's dialogs.
#include "storage/commands/CommandUi.h"

#include <functional>

class QWidget;

class TWindowCommandUi : public TCommandUi {
public:
    explicit TWindowCommandUi(QWidget* window);

    // The start dialog and tree selection belong to other parts of the window.
    std::function<void()> StartDialog;
    std::function<void(const TObject&)> SelectElement;

    void Tell(TMessageKind kind, const QString& text) override;
    bool AskYesNo(const QString& text) override;
    QString ChooseFileToOpen(const QString& title, const QString& filter, const QString& folder) override;
    QString ChooseFileToSave(const QString& title, const QString& filter, const QString& folder) override;
    QStringList ChooseFilesToOpen(const QString& title, const QString& filter, const QString& folder) override;
    void ShowStartDialog() override;
    void SetCaption(const QString& caption) override;
    void Select(const TObject& element) override;

    // "EKB files |*.ekb|All files |*.*" as a file dialog filter.
    static QString DialogFilter(const QString& filter);

private:
    QWidget* window_;
};
