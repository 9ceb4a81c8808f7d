#pragma once
#include "exchange/Formats.h"

namespace SummaryExchange {
// The "txt" entry: the entity summary.
TFormat Format();
} // namespace SummaryExchange
