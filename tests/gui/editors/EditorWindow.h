#pragma once
// The main window on a program folder of its own, with the dialogs its editor commands show
// handed to the test instead of being shown modally.
#include "../OwnProgramFolder.h"
#include "../ScriptedBoxes.h"
#include "gui/editors/EditorCommands.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProjectShell.h"
#include "storage/OperationsLog.h"

#include <QAction>
#include <QStringList>
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QWidget>
#include <functional>
#include <memory>

class EditorWindow : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        w = std::make_unique<TMainForm>();
        w->show();
    }
    void TearDown() override
    {
        EditorCommands::SetDialogRunner({});
        ScriptedBoxes no(1);
        w->close();
        w.reset();
        OwnProgramFolder::TearDown();
    }
    // A command of the window's menus, which must be enabled.
    void trigger(const char* name)
    {
        QAction* a = w->Menus().Action(name);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // The names of the operations-log entries, newest first.
    QStringList logNames() const
    {
        QStringList out;
        for (const auto& e : w->Shell().Log().Items())
            out << e->Name;
        return out;
    }
    // Each dialog the commands show goes to `drive`.
    void driveWith(std::function<void(QDialog&)> drive) { EditorCommands::SetDialogRunner(std::move(drive)); }

    std::unique_ptr<TMainForm> w;
};

// A picture of a window for a person to look at, in the temporary folder.
inline void picture(QWidget& window, const char* name)
{
    window.grab().save(QDir::temp().filePath(QStringLiteral("orvex-%1.png").arg(QString::fromLatin1(name))));
}
