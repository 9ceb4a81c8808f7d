#pragma once
#include "exchange/Formats.h"

namespace DecisionTablesExchange {
// The "dtables" entry: decision tables, one CSV file per table beside the chosen name.
TFormat Format();
} // namespace DecisionTablesExchange
