#pragma once
// Renders an element's Loom diagram to a picture without any window (tests, exports,
// screenshots). Needs a running QApplication for its fonts.
#include "model/ModelFwd.h"

#include <QImage>

namespace LoomRender {
// The whole diagram on white; a null image when the element has no diagram.
QImage RenderToImage(TObject* element, TKnowledgeBase* K);
} // namespace LoomRender
