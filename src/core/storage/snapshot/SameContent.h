#pragma once
// Whether a live element still holds exactly what its frozen copy holds: every stored field,
// list and line list compared through the same field tables the exact copy walks. Texts the
// copy shares with the live element (implicitly shared strings) compare by identity first,
// so an unchanged element costs a walk over its fields, not over its text.
#include "model/ModelFwd.h"

namespace Snapshot {

// For every class ExactCopy handles.
template <class T>
bool SameContent(const T& live, const T& frozen);
// The task's own fields and the content of its query case and decision table; where its
// links lead is for the caller to compare.
bool SameTaskContent(const TTask& live, const TTask& frozen);

} // namespace Snapshot
