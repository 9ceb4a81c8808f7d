#pragma once
#include "exchange/Formats.h"

namespace MdlExchange {
// The "mdl" entry of the format table: Rational Rose class models, both ways.
TFormat Format();
} // namespace MdlExchange
