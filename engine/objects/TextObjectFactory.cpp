// The font manager's text labels are BasicObjects, which sit above the media
// layer, so the member that builds them is defined here.
#include "engine/media/FontManager.h"
#include "engine/objects/BasicObject.h"

BasicObject* FontManager::createTextObject(const std::string& text, znFont* font) {
    auto* object = new BasicObject();
    object->typeName = "BasicObject";
    object->setSprite(renderTextToSprite(text, font), 1);
    return object;
}
