#pragma once
// The project commands of the main window: open, load, save, save as, close a base, exit
// and the closing questions, and the start-up after the window exists. They work on the
// open-base list and the operations log and ask the user through TCommandUi.
#include "model/KnowledgeBase.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TAppSettings;
class TCommandUi;
class TOpenBases;
class TOperationsLog;

class TProjectCommands : public QObject {
    Q_OBJECT
public:
    TProjectCommands(TAppSettings& settings, TOpenBases& bases, TOperationsLog& log, TCommandUi& ui);
    ~TProjectCommands() override;

    // Results of the opening commands.
    enum TOpenResult { Added = 0, ReadFailed = -1, NotAdded = -2 };
    // Whether a path that could be read joins the recent files.
    enum class TRecent { Join, Never };

    // The base the load command reads into; "Knowledge base" and its ID, kind 0.
    TKnowledgeBase& Scratch() { return *scratch_; }

    // The title of the open and save dialogs: the application title, ": " and the command.
    static QString DialogTitle(const QString& command);
    // "EKB files |*.ekb|" and the translated "All" "|*.*".
    static QString ProjectFilter();
    static QString DataFolder();

    // Open command: the open dialog, then OpenFile.
    int Open();
    // Reads the file into a new base, logs "Open: knowledge base" and adds the base unless
    // one with its ID is open ("The knowledge base is already open") or one with its Name is
    // and the user declines. A file that could be read joins the recent files (unless
    // `recent` is Never), whether or not the base is added; one that could not never does.
    int OpenFile(const QString& path, TRecent recent);
    // A recent-files menu item: its caption without "&" is the path.
    int OpenRecent(const QString& caption);

    // Load command: reads a chosen file into the scratch base and keeps it there, and says
    // so (LoadReport): nothing joins the open bases. 0, -1 when reading failed, -2 when
    // cancelled.
    int Load();
    // When set, a read file is handed to it (the window's element chooser) instead of being
    // reported, with the path that was read.
    std::function<void(const QString& path)> ChooseLoaded;
    // When set, save-as hands the base to it (the window saves a chosen part as a copy) once
    // the replacement question is answered; its result is save-as's.
    std::function<int(TKnowledgeBase& kb)> SaveCopy;
    // What the load command tells: the base read, its counts, and that nothing was added.
    static QString LoadReport(const TKnowledgeBase& loaded);

    // Save command on the base of the selected node (null: none selected). 0 saved, -1 on a
    // failure (message shown), -2 when the user declined or cancelled.
    int Save(TKnowledgeBase* kb);
    // Writes kb to its FileName, asking for one first when it has none; the path then joins
    // the recent files when `recent`. A base read with replaced characters is saved only
    // when the user agrees. Results as Save.
    int SaveBase(TKnowledgeBase& kb, bool recent);
    // Save-as command: asks for a file name and writes the base there.
    int SaveAs(TKnowledgeBase* kb);

    // Close-base command: asks, logs, offers to save, removes the base. 0 closed, -1 when
    // nothing is selected or the save the user asked for failed, -2 when declined.
    int CloseBase(TKnowledgeBase* kb);
    // Exit command: true when the user confirms.
    bool Exit();
    // The window is closing: each base, last to first, is offered for saving (in
    // expert-system mode saved by its platform instead). False when a save the user asked
    // for failed: the window then stays open so nothing is lost.
    bool CloseAll();

    // Start-up once the window exists: files named on the command line, else the
    // expert-system base beside the program, else the start dialog.
    int LoadParams(const QStringList& args);

    // The platform of the expert-system task, which decides how bases are saved at exit.
    QString Platform;

    // The characters the reader had to replace (U+FFFD) when the open base kb was read, until
    // it is saved: a save asks first, for it would make the loss permanent. By ID, so that
    // the copies an undo brings back are remembered too.
    int ReadReplacements(const TKnowledgeBase& kb) const;

Q_SIGNALS:
    // The recent-files log changed: menus and lists rebuild.
    void RecentFilesChanged();

private:
    void addToRecent(const QString& path);
    // Reads a project file as the window does (the reader shows its failure or its warning);
    // *replaced: the characters it had to replace.
    int read(const QString& path, TKnowledgeBase& kb, int* replaced);
    void remember(const QString& id, int replaced);
    // True when kb holds no characters the reader replaced, or the user agrees to save them.
    bool confirmReplacements(const TKnowledgeBase& kb);
    // Writes kb (ProjectFile::Write); once written, nothing of the original file is left to lose.
    int write(TKnowledgeBase& kb, const QString& path);
    int addOpened(std::shared_ptr<TKnowledgeBase> kb);
    int startExpertSystem();
    // An expert system kept as a program: the base read from it through the CLIPS library
    // and a task from its ";Task_..." lines. 0, -1 when it cannot be read.
    int startFromProgram(const QString& clp);
    // Writes the base as program text with its first task's lines on top. 0 or -1.
    int saveAsProgram(const TKnowledgeBase& kb);

    TAppSettings& settings_;
    TOpenBases& bases_;
    TOperationsLog& log_;
    TCommandUi& ui_;
    std::shared_ptr<TKnowledgeBase> scratch_;
    QHash<QString, int> replaced_; // base ID -> characters replaced when it was read
};
