#pragma once
// A key under which two texts are equal exactly when QString::compare(a, b,
// Qt::CaseInsensitive) finds them equal: simple case folding, code point by code point.
// Lets comparisons that ignore letter case be made through hash sets.
#include <QString>

QString CaseKey(const QString& s);
