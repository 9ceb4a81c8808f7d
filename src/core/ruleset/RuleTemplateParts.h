#pragma once
// Components of rule templates: private copies of templates that several rule-template
// operations make the same way.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <memory>

namespace RuleTemplateParts {
// A component made from a template: Name, ShortName, Description and a copy of every
// slot. Its ID stays empty and its DrawParams are not copied.
std::shared_ptr<TTemplate> Component(const TTemplate& t);
// Fills `to` with the content of `from` (names, description, packages) and fresh copies
// of its action, then its condition components; `to` keeps its own ID.
void ContentFrom(const TGRule& from, TGRule& to);
} // namespace RuleTemplateParts
