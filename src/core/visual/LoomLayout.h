#pragma once
// Automatic layout ("order by X axis"). Positions are written under the ID of the element
// laid out, from the sizes its boxes had when last drawn. 0 when done (also when there is
// nothing to lay out), -1 when a position or size could not be read: then nothing changes.
#include "visual/LoomDiagram.h"

namespace Loom {

// Rules and rule templates: the condition row on top with the bottoms aligned, the rule
// below it, the action row below that, all three centred on one axis. m = 1 also moves
// the boxes now in WC. OrderV3 takes the complete facts only, OrderV2 all of them.
int OrderV2(TRule& R, TLoomDiagram* WC, int m);
int OrderV3(TRule& R, TLoomDiagram* WC, int m);
int OrderV2(TGRule& G, TLoomDiagram* WC, int m);

// Templates, facts and scales: the element on top, its related boxes in a centred row below.
int OrderV2(TTemplate& T, const TKnowledgeBase* K4);
int OrderV2(TFact& F, const TKnowledgeBase* K4);
int OrderV2(TFScale& S);

} // namespace Loom
