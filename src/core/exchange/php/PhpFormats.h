#pragma once
#include "exchange/Formats.h"

namespace PhpExchange {
// The "php" entry (SaveToPHP) and the "php2" entry (SaveToPHP_V2).
TFormat PhpFormat();
TFormat Php2Format();
} // namespace PhpExchange
