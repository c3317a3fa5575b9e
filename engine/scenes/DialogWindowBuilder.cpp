/*
 * Turns one window section into nine placed objects at most: edges, a centre and corners around a
 * configured inner area. The static build call reads the shared geometry, tint and visibility
 * first, because every piece created afterwards is derived from them. Each group then reads its
 * own definition names and passes them one by one to createPiece, which instantiates, positions,
 * scales and tints the object and appends it to the caller's list. The builder itself keeps
 * nothing once build returns; the finished pieces stay in that list.
 */
#include "engine/scenes/DialogWindowBuilder.h"

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/media/znSprite.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectManager.h"

DialogWindowBuilder::DialogWindowBuilder(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId)
    : reader(&reader), objects(&objects), sceneId(sceneId) {}

ReturnCode DialogWindowBuilder::build(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId) {
    DialogWindowBuilder builder(reader, objects, sceneId);
    const ReturnCode result = builder.readWindowValues();
    // Stops before any piece exists, since without the inner area no position can be computed.
    // Later failures are milder: a missing or wrongly sized name list skips only its own group,
    // and build still returns 0.
    if (result != 0) return result;
    builder.createDialogStraightElements();
    builder.createCenterElement();
    builder.createDialogCornerElements();
    return 0;
}

ReturnCode DialogWindowBuilder::readWindowValues() {
    if (reader->getVectorReal("centerAreaTopLeft", centerAreaTopLeft[0], centerAreaTopLeft[1], 1) != 0) return 11;
    if (reader->getVectorReal("centerAreaSize", centerAreaSize[0], centerAreaSize[1], 1) != 0) return 11;
    SDL_Color tint;
    // The tint is used only when the read succeeded; otherwise opaque white applies. Visibility
    // falls back to 1 in the same way.
    colorTint = reader->getColor("colorTint", tint, 0) == 0 ? tint : SDL_Color{255, 255, 255, 255};
    int flag = 1;
    visible = reader->getBoolean("visible", flag, 0) == 0 ? flag : 1;
    return 0;
}

// Callers index entries 0 to 3 without checking, so true has to mean exactly four names. Their
// position in the list decides the place of each piece.
bool DialogWindowBuilder::readFourNames(const char* key, const char* countMessage, std::vector<std::string>& names) {
    if (reader->getStringList(key, names, 1, ',') != 0) return false;
    if (names.size() == 4) return true;
    logMessage(LOG_ERROR, "DialogWindowBuilder::readFourNames", countMessage, static_cast<int>(names.size()));
    return false;
}

void DialogWindowBuilder::createDialogStraightElements() {
    std::vector<std::string> names;
    if (!readFourNames("straightObjects", "Invalid number of items in straightObjects: %d", names)) return;
    createPiece(names[0], Place::LEFT);
    createPiece(names[1], Place::RIGHT);
    createPiece(names[2], Place::TOP);
    createPiece(names[3], Place::BOTTOM);
}

void DialogWindowBuilder::createCenterElement() {
    std::string name;
    if (reader->getString("centerObject", name, 1) != 0) return;
    createPiece(name, Place::CENTER);
}

void DialogWindowBuilder::createDialogCornerElements() {
    std::vector<std::string> names;
    if (!readFourNames("cornerObjects", "Invalid number of items in cornerObjects: %d", names)) return;
    createPiece(names[0], Place::TOP_LEFT);
    createPiece(names[1], Place::TOP_RIGHT);
    createPiece(names[2], Place::BOTTOM_LEFT);
    createPiece(names[3], Place::BOTTOM_RIGHT);
}

// Without an object manager, or when it returns null, the piece is skipped and the rest of the
// window is still built.
void DialogWindowBuilder::createPiece(const std::string& definition, Place place) {
    ObjectManager* manager = ObjectManager::getInstance();
    current = manager ? manager->instantiate(definition) : nullptr;
    auto* piece = dynamic_cast<Object*>(current);
    if (!piece) {
        if (current) {
            logMessage(LOG_ERROR, "DialogWindowBuilder::createPiece", "Dialog pieces must be placeable objects: %s", definition.c_str());
            // An instance that is not an Object never reaches the list, so it is destroyed here,
            // and current is cleared to leave no dangling pointer.
            delete current;
        }
        current = nullptr;
        return;
    }

    // The piece's own, unscaled size decides how far edges and corners sit
    // outside the inner area.
    const float w = static_cast<float>(piece->sprite ? piece->sprite->srcRect.w : piece->destRect.w);
    const float h = static_cast<float>(piece->sprite ? piece->sprite->srcRect.h : piece->destRect.h);
    const float x = centerAreaTopLeft[0];
    const float y = centerAreaTopLeft[1];
    const float width = centerAreaSize[0];
    const float height = centerAreaSize[1];
    // Starts at the inner corner, unscaled; each case changes only the axes that differ.
    float position[2] = {x, y};
    float scale[2] = {1.0f, 1.0f};
    // With the inner corner at (100, 50), size 200 by 80 and 16 by 16 pieces, LEFT lands at (84,
    // 50) with scale (1, 80), TOP_LEFT at (84, 34) and BOTTOM_RIGHT at (300, 130). The scale is
    // the inner length itself, not a ratio to the piece's size.
    switch (place) {
        case Place::LEFT: position[0] = x - w; scale[1] = height; break;
        case Place::RIGHT: position[0] = x + width; scale[1] = height; break;
        case Place::TOP: position[1] = y - h; scale[0] = width; break;
        case Place::BOTTOM: position[1] = y + height; scale[0] = width; break;
        case Place::CENTER: scale[0] = width; scale[1] = height; break;
        case Place::TOP_LEFT: position[0] = x - w; position[1] = y - h; break;
        case Place::TOP_RIGHT: position[0] = x + width; position[1] = y - h; break;
        case Place::BOTTOM_LEFT: position[0] = x - w; position[1] = y + height; break;
        case Place::BOTTOM_RIGHT: position[0] = x + width; position[1] = y + height; break;
    }

    piece->setPosition(position[0], position[1]);
    piece->setSpriteScale(scale[0], scale[1]);
    const SDL_Color& old = piece->colorTint;
    // Compared before the assignment below, because afterwards the old tint is gone and a
    // difference could no longer raise CHANGED.
    if (old.r != colorTint.r || old.g != colorTint.g || old.b != colorTint.b || old.a != colorTint.a) piece->props.raise(CHANGED);
    piece->colorTint = colorTint;
    piece->props.changeProp(VISIBLE, visible);
    piece->props.sceneId = sceneId;
    objects->push_back(piece);
}
