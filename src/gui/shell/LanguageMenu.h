#pragma once
// The language menu of the service menu: one item, "CLIPS (6.1)", whatever the number of
// language libraries found; checking it chooses the language the code page and the test
// runs use.
#include <functional>

class QAction;
class QMenu;
class TLanguageLibraries;

namespace LanguageMenu {

// What the window does when the language is chosen (true: enable the rule-based test
// button, show the code page's tab captioned "CLIPS Code", and redo the tree selection when
// the code page is showing) or given up (false: disable the test button, hide the code
// page's tab and leave it for the description page).
using TChanged = std::function<void(bool chosen)>;

// Empties the menu and adds the single item. With at least one library found the menu is
// enabled and the item clicked once (checking it), result 0; otherwise the menu is disabled,
// result -1.
int ReloadMenuItems(TLanguageLibraries& libraries, QMenu* menu, TChanged changed);

// A click on an item: a checked item is unchecked (the language given up); an unchecked one
// becomes the only checked item and its position the current language index.
void KRLMenuItemClick(TLanguageLibraries& libraries, QMenu* menu, QAction* sender, const TChanged& changed);

} // namespace LanguageMenu
