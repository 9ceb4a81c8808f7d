#pragma once
// The start dialog (language file 010): create a new base, open one, import one, or
// double-click a recent file. Each choice closes the dialog.
#include <QDialog>
#include <QStringList>
#include <functional>

class QListWidget;
class QLabel;
class TLanguageFiles;

class TStartForm : public QDialog {
    Q_OBJECT
public:
    // recent: the recent files that exist. Each action runs after the dialog closes;
    // openRecent returns whether the base was added (the dialog stays open otherwise).
    TStartForm(const QStringList& recent, const TLanguageFiles& language, QWidget* parent = nullptr);

    std::function<void()> NewBase;
    std::function<void()> Open;
    std::function<void()> Import;
    std::function<bool(const QString&)> OpenRecent;

    // 170 pixels without recent files (the list hidden), else 185 plus 25 per file, at
    // most 270.
    static int HeightFor(int recentFiles);

    QListWidget* RecentList() const { return list_; }

private:
    void choose(const std::function<void()>& action);

    QListWidget* list_;
    QLabel* label_;
};
