#pragma once
// Name checks shared by templates, slots, rules and rule templates.
#include <QString>

namespace ModelNames {
// "(" and ")" become "_".
QString Purified(const QString& name);
// One space and the symbol for each restricted symbol found, in the fixed order.
QString RestrictedSymbols(const QString& name);
// Every "," becomes ".".
QString CommasToPoints(const QString& s);
} // namespace ModelNames
