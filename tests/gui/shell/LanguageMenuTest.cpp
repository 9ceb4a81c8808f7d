/*
 * Tests LanguageMenu::ReloadMenuItems, which turns a menu's design-time contents into a single
 * "CLIPS (6.1)" item built from a TLanguageLibraries list. When the list is non-empty it returns
 * 0, enables the menu, checks the item, sets CurrentIndex to 0 and reports true through the
 * callback. With an empty list it returns -1, with the menu disabled and CurrentIndex left at -1.
 * Later clicks on the item toggle the choice, reporting each change through the same callback.
 */
#include "../GuiApp.h"
#include "gui/shell/LanguageMenu.h"
#include "plugins/PluginHost.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// One row of the table. name becomes the test's suffix, and entries take the form "path=title".
struct MenuCase {
    const char* name;
    QStringList libraries;
    int result;
    bool enabled;
    QList<bool> changes; // what the window was told while the menu was rebuilt
};

class LanguageMenuReload : public ::testing::TestWithParam<MenuCase> {
protected:
    QApplication& application = app();
};

TEST_P(LanguageMenuReload, HoldsTheSingleItemAndChoosesItWhenALibraryWasFound)
{
    TLanguageLibraries libraries;
    for (const QString& l : GetParam().libraries)
        libraries.List.Add(l);
    // Starts with no language chosen, so any choice seen afterwards comes from the reload.
    libraries.CurrentIndex = -1;
    QMenu menu;
    // A leftover item that the reload must replace, not keep.
    menu.addAction("design-time item");
    QList<bool> changes;
    EXPECT_EQ(LanguageMenu::ReloadMenuItems(libraries, &menu, [&](bool chosen) { changes << chosen; }),
              GetParam().result);
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* item = menu.actions().first();
    EXPECT_EQ(item->text(), "CLIPS (6.1)");
    EXPECT_EQ(menu.isEnabled(), GetParam().enabled);
    EXPECT_EQ(item->isChecked(), GetParam().enabled);
    EXPECT_EQ(libraries.CurrentIndex, GetParam().enabled ? 0 : -1);
    EXPECT_EQ(changes, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageMenuReload, ::testing::Values(
    MenuCase{"none_found", {}, -1, false, {}},
    MenuCase{"one_found", {"/p/Dll/cs.so=CLIPS 6.1"}, 0, true, {true}},
    MenuCase{"two_found_still_one_item", {"/p/Dll/a.so=a", "/p/Dll/b.so=b"}, 0, true, {true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageMenuClick, TogglesTheLanguageOffAndOnAgain)
{
    app();
    TLanguageLibraries libraries;
    libraries.List.Add("/p/Dll/cs.so=CLIPS");
    QMenu menu;
    QList<bool> changes;
    ASSERT_EQ(LanguageMenu::ReloadMenuItems(libraries, &menu, [&](bool chosen) { changes << chosen; }), 0);
    QAction* item = menu.actions().first();

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(changes, QList<bool>({true, false}));

    // CurrentIndex is cleared before the second click to show that the click sets it back to 0
    // itself.
    libraries.CurrentIndex = -1;
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(libraries.CurrentIndex, 0) << "the clicked position becomes the current language";
    EXPECT_EQ(changes, QList<bool>({true, false, true}));
}

} // namespace
