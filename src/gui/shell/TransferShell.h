#pragma once
// The window's commands that move elements between bases and files: the export and import
// items of the File menu, load and save-as through the export and import dialog, and the
// entity reports.
#include <QObject>
#include <QStringList>
#include <memory>

class QMainWindow;
class TAppSettings;
class TKnowledgeBase;
class TMainMenus;
class TOpenBases;
class TEditRunner;
class TProjectCommands;
class TProjectTreeView;
class TCommandUi;
struct TFormat;

class TTransferShell : public QObject {
    Q_OBJECT
public:
    TTransferShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus, TOpenBases& bases,
                   TEditRunner& edits, TProjectCommands& commands, TProjectTreeView& tree, TCommandUi& ui);

    // Opens the dialog in that mode; source is what was read (modes 1 and 3), else null.
    // Returns the dialog's result code.
    int OpenDialog(int mode, std::shared_ptr<TKnowledgeBase> source, const QString& loadedFile = QString(),
                   const TKnowledgeBase* preselect = nullptr);
    // Import of a foreign file in the format of that key into the dialog (mode 3).
    void Import(const QString& formatKey);
    // The same once the file is chosen: reads it and opens the dialog on what was read.
    void ImportFile(const TFormat& format, const QString& file);
    // Import, StarUML: the reader is chosen by the file's name.
    void ImportStarUml();
    // Import, "Sheaf Canonical Tables (.csv) [beta]": files chosen, then the strategy
    // dialog, the reading and aggregation, and the dialog (mode 3) on what was read.
    void ImportSheaf();
    void ImportSheafFiles(const QStringList& files);
    void ExportFuzzyClips();
    // The .docx report of the selected base into Reports/; the file path, empty on failure.
    QString Report();
    void TextReport();

private:
    TKnowledgeBase* commandBase() const;

    QMainWindow& window_;
    TAppSettings& settings_;
    TMainMenus& menus_;
    TOpenBases& bases_;
    TEditRunner& edits_;
    TProjectCommands& commands_;
    TProjectTreeView& tree_;
    TCommandUi& ui_;
};
