#pragma once
// Pieces of elements that several copy and clone operations copy the same way.
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>

namespace ElementCopy {
// Appends to `to` a copy (CopySlot) of every slot of `from`, in order; -1 when one failed.
int AppendSlots(const TList<TSlot>& from, TList<TSlot>& to);
// Fills `to` with the content of `from` (name, texts, mode, hash, packages, slot copies),
// leaving its ID and DrawParams alone; -1 when a slot could not be copied.
int FactContent(const TFact& from, TFact& to);
// Appends to `dst` copies of the actions, then the conditions, of `src`; every fact copy
// gets the identifier factId and is named "Error" when it fails (result -1).
int RuleParts(const TRule& src, TRule& dst, const QString& factId);
// A new term with every field of the source, lists as text.
std::shared_ptr<TFVar> Term(const TFVar& src);
// Runs an operation body, turning anything it throws into the result -1.
template <class Body>
int Guarded(Body&& body)
{
    try {
        return body();
    } catch (const std::exception&) {
        return -1;
    }
}
} // namespace ElementCopy
