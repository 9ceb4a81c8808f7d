#include "gui/visual/LoomRender.h"

#include "gui/visual/LoomScene.h"

namespace LoomRender {

QImage RenderToImage(TObject* element, TKnowledgeBase* K)
{
    TLoomScene scene;
    if (scene.DrawElement(element, K) == -2)
        return QImage();
    return scene.RenderToImage();
}

} // namespace LoomRender
