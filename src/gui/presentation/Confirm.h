#pragma once
// Yes/No questions the views ask (adding and removing fact blocks). The main window routes
// them to the program's message box; without that a plain question box is shown.
#include <QString>
#include <functional>

namespace Confirm {
using Asker = std::function<bool(const QString& question)>;
// Installs an asker and returns the previous one (an empty one restores the plain box).
Asker SetAsker(Asker asker);
// True for Yes.
bool Ask(const QString& question);
} // namespace Confirm
