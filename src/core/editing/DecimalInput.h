#pragma once
// Decimal numbers typed into the editors. The user's locale decides the decimal mark, but
// either mark is taken: a "." typed where the mark is "," (or the reverse) means the same
// number and becomes the locale's mark in the field, never an unreadable text.
#include <QString>

namespace DecimalInput {
// The trimmed text with "." and "," as the locale's decimal mark.
QString Normalised(const QString& typed);
// The number the text means (either mark, no group separators); false when it is none.
bool Read(const QString& typed, double& value);
// A number as the editors write it: the locale's mark, no group separators, no binary noise
// (0.1 + 0.2 gives 0.3).
QString Text(double value);
} // namespace DecimalInput
