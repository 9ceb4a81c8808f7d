// The export and import dialog driven as the user drives it: ticking a rule ticks its
// templates, a CLIPS export reads back through the import mode with the same elements,
// and saving a part writes a base of exactly the ticked elements.
#include "ModelBuilders.h"
#include "OwnProgramFolder.h"
#include "exchange/Formats.h"
#include "gui/dialogs/TransferDialog.h"
#include "plugins/PluginHost.h"
#include "storage/EditRunner.h"
#include "storage/LanguageFiles.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/CommandUi.h"
#include "gui/visual/Panel.h"

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

// Answers the dialog's file choices from a script and remembers what it was told.
class ScriptedUi : public TCommandUi {
public:
    // Paths handed out in order, one per file choice; once the list is empty each choice yields an
    // empty string.
    QStringList files;
    // Every text passed to Tell, in order, so tests can compare the exact messages.
    QStringList told;
    // The title of every file choice asked for, used to prove that no file was requested.
    QStringList fileTitles;
    void Tell(TMessageKind, const QString& text) override { told << text; }
    // Every question is answered yes, so no run stops on a question.
    bool AskYesNo(const QString&) override { return true; }
    QString ChooseFileToOpen(const QString& title, const QString&, const QString&) override { return next(title); }
    QString ChooseFileToSave(const QString& title, const QString&, const QString&) override { return next(title); }
    void ShowStartDialog() override {}
    void SetCaption(const QString&) override {}
    void Select(const TObject&) override {}

private:
    QString next(const QString& title)
    {
        fileTitles << title;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

// Flattens a base into comparable strings: T: for each template, F: for each fact with its first
// slot value, and R: for each rule, in that order. Every fact must have at least one slot, since
// Slot(0) is read.
QStringList names(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates)
        out << "T:" + t->ShortName;
    for (const auto& f : *kb.Facts)
        out << "F:" + f->ShortName + "=" + f->Slot(0)->Value;
    for (const auto& r : *kb.Rules)
        out << "R:" + r->ShortName;
    return out;
}

class TransferDialogTest : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        language.SetLanguage("en/");
        source->Name = "Garden";
        source->ShortName = "Garden";
        // The file name lies in the temporary folder so that a later save can be checked against
        // it.
        source->FileName = dir.filePath("garden.ekb");
        for (const auto& t : {templ("T001", "plant", {{"kind", ""}}), templ("T002", "water", {{"amount", ""}}),
                              templ("T003", "soil", {{"ph", ""}})})
            source->Templates->Add(t);
        source->Facts->Add(fact("F001", "plant", {{"kind", "rose"}}, "rose"));
        source->Facts->Add(fact("F002", "soil", {{"ph", "6"}}, "acid"));
        // The rule's condition uses plant and its action uses water, so ticking it should tick
        // those two templates and leave soil alone.
        source->Rules->Add(fixture::rule("R001", "thirsty", {condition(fact("F010", "plant", {{"kind", "rose"}}))},
                                         {action(fact("F011", "water", {{"amount", "2"}}))}));
        bases.Add(source);
    }

    // Help is not among these arguments; the help test sets it on its own copy.
    TTransferDialog::TServices services() { return {bases, edits, ui, language, QString()}; }
    static void tick(TTransferDialog& d, const TObject* element)
    {
        // ASSERT in a static void helper returns only from the helper, so a missing item skips the
        // tick while the caller goes on.
        QTreeWidgetItem* item = d.ItemOf(element);
        ASSERT_NE(item, nullptr);
        item->setCheckState(0, Qt::Checked);
    }
    // Clicking RunButton goes through the same path as the user's click.
    static void run(TTransferDialog& d) { d.findChild<QPushButton*>("RunButton")->click(); }

    std::shared_ptr<TKnowledgeBase> source = std::shared_ptr<TKnowledgeBase>(fixture::base("Garden"));
    // Members initialise in declaration order, so bases exists before the log built from it, and
    // the log exists before the edit runner built from it.
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
    ScriptedUi ui;
    // The language files come from the source tree, so the titles and messages checked below are
    // the real English ones.
    TLanguageFiles language{QStringLiteral(ORVX_SOURCE_DIR "/resources/Lang")};
};

TEST_F(TransferDialogTest, TickingARuleTicksItsTemplatesButNoFacts)
{
    // Mode 4 opens the dialog as an export, titled " Export"; it gets no base of its own and lists
    // only the one open base.
    TTransferDialog d(4, nullptr, services());
    EXPECT_EQ(d.windowTitle(), " Export");
    ASSERT_EQ(d.findChild<QComboBox*>("BaseList")->count(), 1) << "no new-base item when exporting";
    tick(d, (*source->Rules)[0]);
    for (int i : {0, 1})
        EXPECT_EQ(d.ItemOf((*source->Templates)[i])->checkState(0), Qt::Checked) << i;
    EXPECT_EQ(d.ItemOf((*source->Templates)[2])->checkState(0), Qt::Unchecked);
    for (int i : {0, 1})
        EXPECT_EQ(d.ItemOf((*source->Facts)[i])->checkState(0), Qt::Unchecked) << i;
    // Unticking the rule leaves its templates ticked.
    d.ItemOf((*source->Rules)[0])->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(d.ItemOf((*source->Templates)[0])->checkState(0), Qt::Checked);
    // Selection keeps the rule's own tick apart from the templates that ticking it pulled in.
    EXPECT_FALSE(d.Selection()->IsTicked((*source->Rules)[0]));
}

TEST_F(TransferDialogTest, AClipsExportImportsBackWithTheSameElements)
{
    // The CLIPS writer needs the linked libraries; the failure test shows the message given when
    // they are absent.
    linkLibraries();
    const QString clp = dir.filePath("garden.clp");
    {
        TTransferDialog d(4, nullptr, services());
        tick(d, (*source->Rules)[0]);
        tick(d, (*source->Facts)[0]);
        // The path is given without an extension and the writer adds .clp, which is why garden.clp
        // is checked below.
        ui.files = {dir.filePath("garden")};
        run(d);
        EXPECT_EQ(ui.told, QStringList{"The knowledge base is exported"});
        // Result 0 marks a successful run.
        EXPECT_EQ(d.Result(), 0);
    }
    ASSERT_TRUE(QFile::exists(clp));
    auto read = std::make_shared<TKnowledgeBase>();
    read->Init();
    ASSERT_TRUE(Formats::Find("clips")->Read(clp, *read));

    ui.told.clear();
    // Mode 3 imports the base just read from the CLIPS file, and the base list offers the open
    // base plus a new-base item.
    TTransferDialog d(3, read, services());
    EXPECT_EQ(d.windowTitle(), " Import");
    auto* list = d.findChild<QComboBox*>("BaseList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "New knowledge base");
    list->setCurrentIndex(1);
    // Ticking the top item is expected to take every element of the read base, as the names below
    // show.
    d.Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    run(d);
    EXPECT_EQ(d.Result(), 0);
    ASSERT_EQ(bases.Count(), 2);
    const TKnowledgeBase& back = *bases[1];
    // A new base gets a name built from its generated ID.
    EXPECT_EQ(back.Name, "Knowledge base " + back.ID);
    // Only the ticked rule, its two templates and the ticked fact were exported; soil and the
    // second fact stay behind.
    EXPECT_EQ(names(back), QStringList({"T:plant", "T:water", "F:plant=rose", "R:thirsty"}));
    ASSERT_EQ(back.Rules->Count(), 1);
    EXPECT_EQ((*back.Rules)[0]->Conditions->Count(), 1);
    EXPECT_EQ((*back.Rules)[0]->Actions->Count(), 1);
    EXPECT_EQ(log.Count(), 1) << "the import is one undoable operation";
}

// Modes 6 (CmapTools XTM, through the topicout plug-in) and 7 (StarUML XMI, read back by the
// xmiin plug-in) write the ticked templates.
TEST_F(TransferDialogTest, TopicMapAndXmiExportsWriteTheTickedTemplates)
{
    linkLibraries();
    // Registering the plug-in formats lets modes 6 and 7 find their writers and lets the xmi
    // reader be found below.
    Plugins::RegisterPluginFormats();
    for (const int mode : {6, 7}) {
        SCOPED_TRACE(mode);
        ui.told.clear();
        TTransferDialog d(mode, nullptr, services());
        tick(d, (*source->Templates)[0]);
        tick(d, (*source->Templates)[2]);
        ui.files = {dir.filePath(QStringLiteral("garden%1").arg(mode))};
        run(d);
        EXPECT_EQ(ui.told, QStringList{"The knowledge base is exported"});
        // The writer appends an extension to the bare path, .xtm for mode 6 and .xml for mode 7,
        // e.g. garden6.xtm and garden7.xml.
        const QString file = dir.filePath(QStringLiteral("garden%1.%2").arg(mode).arg(mode == 6 ? "xtm" : "xml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        if (mode == 6) {
            EXPECT_TRUE(bytes.contains("<![CDATA[plant]]>"));
            // The ticked soil template shows up through its ph slot text, while the unticked water
            // template must not appear at all.
            EXPECT_TRUE(bytes.contains("<![CDATA[ph: "));
            EXPECT_FALSE(bytes.contains("<![CDATA[water]]>"));
            continue;
        }
        auto read = std::make_shared<TKnowledgeBase>();
        read->Init();
        ASSERT_TRUE(Formats::Find("xmi")->Read(file, *read));
        // Reading the file back yields only the two ticked templates, in source order.
        EXPECT_EQ(names(*read), QStringList({"T:plant", "T:soil"}));
    }
}

TEST_F(TransferDialogTest, SavingAPartWritesExactlyTheTickedElementsAsACopy)
{
    // Mode 2 saves part of the base, titled " Save".
    TTransferDialog d(2, nullptr, services());
    EXPECT_EQ(d.windowTitle(), " Save");
    // Only the second fact is ticked, and its soil template is expected in the file as well.
    tick(d, (*source->Facts)[1]);
    ui.files = {dir.filePath("part")};
    run(d);
    EXPECT_EQ(d.Result(), 0);
    TKnowledgeBase back;
    back.Init();
    // ReadQuiet returns 0 on success, and the writer has added .ekb to the bare path.
    ASSERT_EQ(ProjectFile::ReadQuiet(dir.filePath("part.ekb"), back), 0);
    EXPECT_EQ(names(back), QStringList({"T:soil", "F:soil=6"}));
    EXPECT_EQ(back.ID, source->ID) << "a saved part keeps its base's identity";
    EXPECT_EQ(source->FileName, dir.filePath("garden.ekb")) << "the base keeps its file name";
    EXPECT_EQ(bases.Count(), 1) << "the copy is not opened";
}

TEST_F(TransferDialogTest, FailuresAreToldAndNoSuccessIsClaimed)
{
    // No language library in this program folder: said before any file is asked for.
    {
        // No libraries are linked in this test, so the run stops with one message before any file
        // choice is asked for.
        TTransferDialog d(4, nullptr, services());
        d.Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        run(d);
        EXPECT_EQ(ui.told, QStringList{"Programming languages support modules are missing"});
        EXPECT_TRUE(ui.fileTitles.isEmpty());
    }
    // A writer that cannot write its file.
    ui.told.clear();
    TTransferDialog d(8, nullptr, services());
    d.Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The chosen path lies under folders that do not exist, so writing fails.
    ui.files = {dir.filePath("no/such/folder/x.owl")};
    run(d);
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told.first().startsWith("Sorry, an error occurred: ")) << ui.told.first().toStdString();
    // A failed write leaves a non-zero Result and only the error message, with no success message.
    EXPECT_NE(d.Result(), 0);
}

TEST_F(TransferDialogTest, TheHelpAreaShowsTheMessageOfItsMode)
{
    TList<THelpMessage> help;
    // IDs 23 and 203 are the messages that the export and import modes show, going by the checks
    // below.
    for (const auto& [id, title] : {std::pair{23, "Export"}, std::pair{203, "Import"}}) {
        auto m = std::make_shared<THelpMessage>();
        m->ID = id;
        m->Title = title;
        m->Body = QString("What the %1 dialog does").arg(title);
        help.Add(m);
    }
    TTransferDialog::TServices withHelp = services();
    withHelp.Help = &help;
    // Mode 44 shows the Export message as well, so more than one mode can look up the same ID.
    for (const auto& [mode, expected] : {std::pair{4, "Export"}, std::pair{3, "Import"}, std::pair{44, "Export"}}) {
        TTransferDialog d(mode, nullptr, withHelp);
        d.show();
        auto* area = d.findChild<TPanel*>("HelpArea");
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isVisible());
        QStringList texts;
        for (const QLabel* label : area->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(expected)) << mode << ": " << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QString("What the %1 dialog does").arg(expected))) << mode;
    }
    // A mode whose message the list lacks says so instead of showing nothing.
    TTransferDialog reversing(12, nullptr, withHelp);
    reversing.show();
    EXPECT_EQ(reversing.findChild<TPanel*>("HelpArea")->Caption(), "The Help message is missed");
    // Without help messages the area is not shown at all.
    TTransferDialog plain(4, nullptr, services());
    plain.show();
    EXPECT_FALSE(plain.findChild<TPanel*>("HelpArea")->isVisible());
}

} // namespace
