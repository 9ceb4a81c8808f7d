#pragma once
#include <QString>

// The initials of a name split at "-": the first character of every non-blank part after
// trimming, joined and lower-cased ("Blood-pressure - level" gives "bpl"). Generated names
// are prefixed with them.
QString Initials(const QString& name);
