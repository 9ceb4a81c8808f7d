#pragma once
// The texts of facts and firings that a run reports, made straight from the engine's own
// structures: CLIPS would print them a piece at a time through its routers, each piece asking
// every router whether it is its own. Each function makes the text exactly as CLIPS's print
// form gives it, for the values it knows; for anything else, or a text that CLIPS would cut
// at its buffer, it makes nothing and says so, and the caller asks CLIPS.
#include <cstddef>
#include <string>

namespace FactText {

// Appends the fact's text as EnvGetFactPPForm gives it after the fact's identifier
// ("(item (n 1))"), when the identifier and the text fit in a buffer of bufferSize bytes
// with its terminating NUL. false, with out unchanged, otherwise.
bool AppendFact(void* env, void* fact, std::string& out, size_t bufferSize);

// Appends the facts an activation matched as EnvGetActivationBasisPPForm gives them
// ("f-1,f-2"; "*" for a pattern matched by no fact), when they fit in bufferSize bytes with
// the terminating NUL. false, with out unchanged, otherwise (instances among them too).
bool AppendBasis(void* env, void* activation, std::string& out, size_t bufferSize);

} // namespace FactText
