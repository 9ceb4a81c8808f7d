#pragma once
// What a bulk copy (TKnowledgeBase::CopyRFT, CopyRFT_V2, CopyRFT_V4) tells its caller.
#include "model/CheckTree.h"

#include <QString>
#include <vector>

namespace BulkCopy {

// The message-box text (lines colour=text) naming the elements a bulk copy left out because
// the base already held them unchanged; empty when none was left out.
QString SkipsText(const std::vector<TCopySkip>& skipped);

} // namespace BulkCopy
