#pragma once
// The application's title and version, as captions and dialogs show them.
#include <QString>

namespace Application {
QString Title();   // "Orvex"
QString Version(); // e.g. "0.1.0"
} // namespace Application
