/*
 * Cuts named sprites out of one image per file and registers them with the sprite manager. The
 * image's section is handled first, because its path in texturePath is what the sprite sections
 * look their texture up by; while that path is empty, no section is read as a sprite. The sections
 * then run in file order, each filling the shared workSprite in readSpriteData before it is
 * registered, so an ancestor has to stand above its children. Slice sections take the same path
 * once and then move the source rectangle across the image.
 */
#include "engine/loaders/SpritesFileLoader.h"

#include <cstdint>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/loaders/HitboxesFileLoader.h"
#include "engine/media/SpriteManager.h"

ReturnCode SpritesFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 1);
    if (status != rc::OK) {
        // A file that was loaded before counts as success for the caller, but its sections are not
        // walked again.
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    // One loader object can be handed a whole list of files, so the path of the file before must
    // not leak into one without an image of its own.
    texturePath.clear();
    manager = SpriteManager::getInstance();
    if (manager && reader->setSection(1, "TextureMapData")) loadTextureMap();
    if (!texturePath.empty()) {
        for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
            if (isCommandSection(name)) {
                processCommand(name);
            } else if (name != "TextureMapData") {
                processSpriteSection(name);
            }
        }
    }
    deleteReader();
    return rc::OK;
}

void SpritesFileLoader::loadTextureMap() {
    // Hitboxes come first because a sprite's "hitbox" key is looked up by name as soon as its
    // section is read. They load even when the "filename" key below turns out to be missing.
    HitboxesFileLoader hitboxesLoader;
    loadFileList("hitboxFiles", hitboxesLoader);

    std::string path;
    if (reader->getFilePath("filename", path) != rc::OK) return;
    int permanent = 0;
    int streaming = 0;
    reader->getBoolean("permanent", permanent, 0);
    reader->getBoolean("streaming", streaming, 0);
    // One image is decoded once, however many sprite files cut it.
    const DataPlaceScope here(reader->placeOf("filename"));
    // The entry is made before the image is loaded, so a path is tried once. The first file to
    // name an image also settles whether it is streaming and permanent; later files' values for
    // the same path are not used.
    if (manager->textureMaps.find(path) == manager->textureMaps.end()) {
        znTexture& entry = manager->textureMaps[path];
        if (streaming == 1) {
            entry.loadStreamingTexture(manager->renderer, path, permanent);
        } else {
            entry.loadTexture(manager->renderer, path, permanent);
        }
    }
    texturePath = path;
}

void SpritesFileLoader::processSpriteSection(const std::string& name) {
    workSprite = znSprite();
    ancestorName.clear();
    sectionName = name;
    // The generated hitbox goes under the part before '@': "child@parent" stores it as "child", so
    // it does not share an entry with the parent's box.
    const size_t at = name.find('@');
    readSpriteData(at == std::string::npos ? name : name.substr(0, at));
    if (workSprite.srcRect.w == 0 || workSprite.srcRect.h == 0) workSprite.setMaxWidthHeight();
    manager->addSprite(sectionName, workSprite);
}

// Fills workSprite in layers, each overriding the one before: the whole image, then the ancestor's
// complete data, then the section's own keys. The caller resets workSprite and ancestorName and
// sets sectionName beforehand.
void SpritesFileLoader::readSpriteData(const std::string& hitboxName) {
    if (const znTexture* map = manager->getTextureMap(texturePath)) {
        workSprite.texture = map->texture;
        // The texture belongs to the manager's texture map and is shared by the sprites cut from
        // it, so the sprite must not count as its owner.
        workSprite.owned = 0;
        workSprite.setMaxWidthHeight();
    }
    splitAncestorName();
    loadAncestorsDataIfAvailable();

    reader->getVectorInt("topLeft", workSprite.srcRect.x, workSprite.srcRect.y, 0);
    // The single-axis keys are read after "topLeft", so where both are given they have the last
    // word.
    reader->getInt("topLeftX", workSprite.srcRect.x, 0);
    reader->getInt("topLeftY", workSprite.srcRect.y, 0);
    int width = 0, height = 0;
    if (reader->getVectorInt("widthHeight", width, height, 0) == rc::OK) {
        const int maxSide = manager->maxTextureSide();
        if (width <= 0 || height <= 0) {
            // Still taken as written: a size of 0 falls back to the image's.
            const DataPlaceScope here(reader->placeOf("widthHeight"));
            logMessage(LOG_ERROR, "SpritesFileLoader::readSpriteData", "Sprite size must be above 0: %d, %d", width,
                       height);
        }
        // An oversized pair is refused as a whole, and the rectangle keeps the size it had from
        // the image or the ancestor.
        if (width > maxSide || height > maxSide) {
            logMessage(LOG_ERROR, "SpritesFileLoader::readSpriteData",
                       "Sprite size above the largest texture (%d): %d, %d. File: %s, section: %s, key: widthHeight",
                       maxSide, width, height, reader->getFileName().c_str(), sectionName.c_str());
        } else {
            workSprite.srcRect.w = width;
            workSprite.srcRect.h = height;
        }
    }

    reportRectangleOutsideImage();

    // A named hitbox, or one covering the sprite; an ancestor's is never kept.
    if (reader->fieldExists("hitbox")) {
        std::string hitboxRef;
        reader->getString("hitbox", hitboxRef, 1);
        const DataPlaceScope here(reader->placeOf("hitbox"));
        workSprite.hitbox = manager->getHitboxRef(hitboxRef);
        return;
    }
    Hitbox generated;
    generated.bottomRight.x = static_cast<float>(workSprite.srcRect.w);
    generated.bottomRight.y = static_cast<float>(workSprite.srcRect.h);
    manager->checkIfHitboxAlreadyInMap(hitboxName, generated);
    // The sprite holds a pointer to this map entry, so the entry must outlive it. Storing under a
    // name that is already there changes the box for everyone who points at it.
    Hitbox& stored = manager->hitboxes[hitboxName];
    stored = generated;
    workSprite.hitbox = &stored;
}

void SpritesFileLoader::reportRectangleOutsideImage() const {
    if (!workSprite.texture) return;
    int imageW = 0;
    int imageH = 0;
    if (SDL_QueryTexture(workSprite.texture, nullptr, nullptr, &imageW, &imageH) != 0) return;
    const SDL_Rect& r = workSprite.srcRect;
    // The corner's own keys when the corner is outside, else the size's.
    const bool cornerOutside = r.x < 0 || r.y < 0 || r.x >= imageW || r.y >= imageH;
    // The sums are 64-bit because a corner near the int limit plus a width would overflow. With a
    // 64 x 64 image, corner 48, 0 and size 32 x 32, 80 > 64 puts the size outside while the corner
    // is inside.
    const bool sizeOutside = static_cast<int64_t>(r.x) + r.w > imageW || static_cast<int64_t>(r.y) + r.h > imageH;
    // Without its own size a sprite spans the image, and drawing clips it.
    if (!cornerOutside && (!sizeOutside || !reader->fieldExists("widthHeight"))) return;
    const char* key = "topLeft";
    if (!cornerOutside) {
        key = "widthHeight";
    } else if (!reader->fieldExists("topLeft")) {
        // With only single-axis keys, the axis that is outside picks the key, x before y: topLeftX
        // = 70 on a 64 wide image is logged against "topLeftX".
        const bool xOutside = r.x < 0 || r.x >= imageW;
        if (reader->fieldExists(xOutside ? "topLeftX" : "topLeftY")) key = xOutside ? "topLeftX" : "topLeftY";
    }
    const DataPlaceScope here(reader->placeOf(key));
    logMessage(LOG_ERROR, "SpritesFileLoader::readSpriteData", "Sprite rectangle %d, %d, %d x %d reaches outside its image (%d x %d)",
               r.x, r.y, r.w, r.h, imageW, imageH);
}

void SpritesFileLoader::loadAncestorsDataIfAvailable() {
    if (ancestorName.empty()) return;
    const znSprite* ancestor = manager->getSprite(ancestorName);
    if (!ancestor) {
        logMessage(LOG_ERROR, "SpritesFileLoader::loadAncestorsDataIfAvailable",
                   "Sprite ancestor named: %s is not present for sprite named: %s.Ancestors should have been defined "
                   "before children!",
                   ancestorName.c_str(), sectionName.c_str());
        // The sprite is still built, from the whole image and its own keys.
        return;
    }
    // Replaces everything set so far, the texture and hitbox included, so it has to run before the
    // section's own keys are read.
    workSprite = *ancestor;
}

void SpritesFileLoader::processCommand(const std::string& name) {
    const std::string command = getCommandName(name);
    if (command.empty()) {
        logMessage(LOG_ERROR, "SpritesFileLoader::processCommand", "Error while parsing command section: %s",
                   name.c_str());
        return;
    }
    // Other command names are passed over without a message.
    if (command != "Slice") return;
    sectionName = name;
    const std::string baseName = getCommandArgument(name);
    if (baseName.empty()) {
        // Without a base name the slices would have no names to go by.
        logMessage(LOG_ERROR, "SpritesFileLoader::processCommand", "Slice command without base name: %s",
                   name.c_str());
        return;
    }
    processSliceCommand(baseName);
}

void SpritesFileLoader::processSliceCommand(const std::string& baseName) {
    if (baseName.empty()) return;
    const std::string commandSection = sectionName;
    workSprite = znSprite();
    ancestorName.clear();
    // Runs once for the whole grid, so the slices share a single hitbox: the named one, or one
    // generated under the base name.
    readSpriteData(baseName);
    if (workSprite.srcRect.w == 0) {
        logMessage(LOG_ERROR, "SpritesFileLoader::processSliceCommand", "Sprite width is 0. Sprite: %s",
                   commandSection.c_str());
        return;
    }
    // Wide enough that sizes and spacings from a file cannot overflow.
    int64_t x = workSprite.srcRect.x;
    int64_t y = workSprite.srcRect.y;
    int numOfItems = 0;
    int spacingX = 0;
    int spacingY = 0;
    reader->getInt("numOfItems", numOfItems, 1);
    // Each slice is a registered sprite: a count from the file must not
    // make millions of them.
    if (numOfItems > kMostSlices) {
        const DataPlaceScope here(reader->placeOf("numOfItems"));
        logMessage(LOG_ERROR, "SpritesFileLoader::processSliceCommand", "Too many slices (at most %d): %d; %d are cut",
                   kMostSlices, numOfItems, kMostSlices);
        numOfItems = kMostSlices;
    }
    reader->getVectorInt("spacing", spacingX, spacingY, 0);
    int imageW = 0;
    int imageH = 0;
    // Without a texture both sizes stay 0, and a first corner at y = 0 or below it ends the loop
    // at its first check.
    if (workSprite.texture) SDL_QueryTexture(workSprite.texture, nullptr, nullptr, &imageW, &imageH);

    const int64_t stepX = static_cast<int64_t>(workSprite.srcRect.w) + spacingX;
    const int64_t stepY = static_cast<int64_t>(workSprite.srcRect.h) + spacingY;
    for (int i = 0; i < numOfItems; ++i) {
        if (y >= imageH) {
            logMessage(LOG_ERROR, "SpritesFileLoader::processSliceCommand", "Ran out of texture!");
            return;
        }
        workSprite.srcRect.x = static_cast<int>(x);
        workSprite.srcRect.y = static_cast<int>(y);
        // Numbers have at least three digits: base "tile" gives tile000, tile001 and, past 999,
        // tile1000.
        manager->addSprite(formatString("%s%03d", baseName.c_str(), i), workSprite);

        x += stepX;
        bool stuck = stepX <= 0;
        // Size 32 x 32 and spacing 2, 2 on a 100 wide image, starting at 0, 0, cut at x = 0, 34
        // and 68; 102 is past the edge, so the next row starts at x = 2, y = 34.
        if (x >= imageW) {
            x = spacingX;
            y += stepY;
            stuck = stepY <= 0;
        }
        // A size and spacing that do not move forward would cut the same place
        // again and again, as many times as the file asks for.
        if (stuck && i + 1 < numOfItems) {
            logMessage(LOG_ERROR, "SpritesFileLoader::processSliceCommand",
                       "Slice size and spacing do not move forward: %s", commandSection.c_str());
            return;
        }
    }
}
