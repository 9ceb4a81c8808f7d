// A base read with characters the reader had to replace: the window tells it on opening and
// asks before a save makes the loss permanent, also after an undo.
#include "CommandsFixture.h"

#include <QFile>

namespace {

class ReplacedCharactersCommandsTest : public CommandsFixture {
protected:
    // A UTF-8 base with one stray byte in its name.
    QString strayByteFile()
    {
        QByteArray name = QString::fromUtf8("Сад").toUtf8();
        name.insert(2, '\xFF');
        const QString p = path("stray.ekb");
        EXPECT_TRUE(storagetest::writeAll(
            p, "<Structure><KnowledgeBase><ID>7</ID><Name>" + name + "</Name><Kind>0</Kind></KnowledgeBase></Structure>"));
        return p;
    }
};

TEST_F(ReplacedCharactersCommandsTest, OpeningWarnsAndSavingAsksUntilSaved)
{
    const QString file = strayByteFile();
    const QByteArray original = storagetest::readAll(file);
    ASSERT_EQ(commands->OpenFile(file, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, TMessageKind::Warning);
    EXPECT_EQ(messages.shown[0].second, ProjectFile::ReplacementWarningText(1));
    TKnowledgeBase& kb = *bases[0];
    EXPECT_EQ(kb.Name, QString::fromUtf8("С\uFFFDад"));
    EXPECT_EQ(commands->ReadReplacements(kb), 1);

    // Undo keeps what the base remembers.
    ASSERT_EQ(log.UndoTo(0), 0);
    ASSERT_EQ(commands->OpenFile(file, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    TKnowledgeBase& reopened = *bases[0];
    log.MakeDump(QStringLiteral("edit"), TOperationsLog::Edit);
    ASSERT_EQ(log.UndoTo(0), 0);
    TKnowledgeBase& restored = *bases[0];
    EXPECT_NE(&restored, &reopened);
    EXPECT_EQ(commands->ReadReplacements(restored), 1);

    ui.questions.clear();
    ui.answers = {true, false};
    EXPECT_EQ(commands->Save(&restored), -2);
    EXPECT_EQ(ui.questions, (QStringList{"Save the knowledge base?", ProjectFile::ReplacementSaveQuestion(1)}));
    EXPECT_EQ(storagetest::readAll(file), original) << "declined: the file keeps its bytes";

    ui.answers = {true, true};
    ASSERT_EQ(commands->Save(&restored), 0);
    EXPECT_EQ(commands->ReadReplacements(restored), 0);
    EXPECT_TRUE(storagetest::readAll(file).contains(QString::fromUtf8("С\uFFFDад").toUtf8()));

    ui.questions.clear();
    ui.answers = {true};
    EXPECT_EQ(commands->Save(&restored), 0);
    EXPECT_EQ(ui.questions, QStringList{"Save the knowledge base?"}) << "nothing more to lose";
}

TEST_F(ReplacedCharactersCommandsTest, SaveAsAndClosingTheWindowAskToo)
{
    ASSERT_EQ(commands->OpenFile(strayByteFile(), TProjectCommands::TRecent::Never), TProjectCommands::Added);
    TKnowledgeBase& kb = *bases[0];
    ui.answers = {false};
    ui.files = {path("copy.ekb")};
    EXPECT_EQ(commands->SaveAs(&kb), -2);
    EXPECT_FALSE(QFile::exists(path("copy.ekb")));
    EXPECT_TRUE(ui.fileTitles.isEmpty()) << "asked before the file dialog";

    ui.questions.clear();
    ui.answers = {true, false}; // save this base? yes; with the replacements? no
    EXPECT_TRUE(commands->CloseAll());
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_EQ(ui.questions.last(), ProjectFile::ReplacementSaveQuestion(1));
}

} // namespace
