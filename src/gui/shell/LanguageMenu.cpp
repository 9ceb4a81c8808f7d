/*
 * Keeps the inference-language menu down to one checkable item. Each click on it becomes a chosen
 * or given-up language, reported through the changed callback and stored as the libraries' current
 * index.
 */
#include "gui/shell/LanguageMenu.h"

#include "plugins/PluginHost.h"

#include <QAction>
#include <QMenu>

namespace LanguageMenu {

int ReloadMenuItems(TLanguageLibraries& libraries, QMenu* menu, TChanged changed)
{
    if (!menu)
        return -1;
    menu->clear();
    QAction* item = menu->addAction(TLanguageLibraries::MenuItemCaption());
    item->setCheckable(true);
    // The lambda holds libraries by reference, so the libraries object must outlive this menu
    // item.
    QObject::connect(item, &QAction::triggered, menu, [&libraries, menu, item, changed](bool checked) {
        // Qt has already flipped the check; the click decides from the state before it.
        item->setChecked(!checked);
        KRLMenuItemClick(libraries, menu, item, changed);
    });
    if (libraries.List.IsEmpty()) {
        menu->setEnabled(false);
        return -1;
    }
    menu->setEnabled(true);
    // This start-up click finds the item unchecked, so it checks it, sets CurrentIndex to 0 and
    // reports true.
    KRLMenuItemClick(libraries, menu, item, changed);
    return 0;
}

void KRLMenuItemClick(TLanguageLibraries& libraries, QMenu* menu, QAction* sender, const TChanged& changed)
{
    if (!menu || !sender)
        return;
    if (sender->isChecked()) {
        sender->setChecked(false);
        if (changed)
            changed(false);
        return;
    }
    for (QAction* a : menu->actions())
        a->setChecked(false);
    sender->setChecked(true);
    // The index is the item's position among the menu's actions, which is 0 for the single item.
    libraries.CurrentIndex = static_cast<int>(menu->actions().indexOf(sender));
    if (changed)
        changed(true);
}

} // namespace LanguageMenu
