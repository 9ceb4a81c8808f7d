#pragma once
// How the core reports to the user without knowing the window toolkit: the windows
// install a handler that shows the program's message box, orvx-cli one that prints.
#include <QString>
#include <functional>

enum class TMessageKind { Information, Warning, Error, Plain };

namespace Messages {
using Handler = std::function<void(TMessageKind, const QString&)>;
// Installs a handler and returns the previous one.
Handler SetHandler(Handler h);
void Show(TMessageKind kind, const QString& text);
} // namespace Messages

// Translation of a message or control key through a numbered language file of the
// current language; the English default when there is no translation.
namespace Translation {
using Lookup = std::function<QString(int file, const QString& key)>;
Lookup SetLookup(Lookup l);
QString Get(int file, const QString& key);
} // namespace Translation

// Translation of message s through language file 012.
QString LS(const QString& s);
