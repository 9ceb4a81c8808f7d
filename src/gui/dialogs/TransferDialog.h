#pragma once
// The export and import dialog: a list of the open bases, a check tree of one base's
// elements and a run button. It moves the ticked subset somewhere (into a base, into a
// project file, into a foreign format) through the core's transfer operations; ticking an
// element ticks the templates it needs.
#include "exchange/transfer/ElementSelection.h"
#include "exchange/transfer/TransferModes.h"
#include "model/Object.h"
#include "model/Service.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCommandUi;
class TEditRunner;
class TLanguageFiles;
class TOpenBases;
class TPanel;

class TTransferDialog : public QDialog {
    Q_OBJECT
public:
    struct TServices {
        TOpenBases& Bases;
        TEditRunner& Edits;
        TCommandUi& Ui;
        const TLanguageFiles& Language;
        // The file the load command read (mode 1): the new base's file name.
        QString LoadedFile;
        // The help messages of the current language; the help area stays hidden without them.
        const TList<THelpMessage>* Help = nullptr;
    };

    // source: the base to choose from in modes 1 and 3 (what was read); null otherwise.
    TTransferDialog(int mode, std::shared_ptr<TKnowledgeBase> source, TServices services, QWidget* parent = nullptr);
    ~TTransferDialog() override;

    // -3 until run; then the result of the copy (0 when it succeeded).
    int Result() const { return result_; }
    const TTransferMode& Mode() const { return mode_; }
    QTreeWidget* Tree() const { return tree_; }
    const TElementSelection* Selection() const { return selection_.get(); }
    // The item that holds the object, null when the tree shows none.
    QTreeWidgetItem* ItemOf(const TObject* element) const { return items_.value(element, nullptr); }

    // Chooses the base at that position of the list (as the user would); ignored when out of
    // range.
    void ChooseBase(int index);
    // Runs the operation (the run button) and closes the dialog.
    void Run();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void baseChosen(int index);
    void fillTree(std::shared_ptr<TKnowledgeBase> kb);
    void itemChanged(QTreeWidgetItem* item, int column);
    int runLoadOrImport();
    int runSubset();
    int runExport();
    int runReverse();
    QString saveTitle(const QString& command) const;

    const TTransferMode& mode_;
    std::shared_ptr<TKnowledgeBase> source_;
    TServices services_;
    std::unique_ptr<TElementSelection> selection_;
    QHash<const TObject*, QTreeWidgetItem*> items_;
    int result_ = -3;
    QComboBox* bases_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLabel* prompt_ = nullptr;
    QCheckBox* valuesOnly_ = nullptr;
    QPushButton* run_ = nullptr;
    TPanel* helpArea_ = nullptr;
};
