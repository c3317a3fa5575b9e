/*
 * Turns the sections of an object file into prototypes held by the ObjectManager. The media files
 * named in "Config" are loaded first; then the section loop builds an object, lets it read its own
 * keys, adds collision and pointer data and hands it over under the section's name. A MakeTiles
 * section instead builds one pattern object and derives a prototype from it for each loaded
 * sprite. The methods share the reader and sectionName, so they act on whichever section the loop
 * has selected, and collisionGroup carries the group from createCollisionProps to
 * setupCollisionAndPointer.
 */
#include "engine/loaders/ObjectFileLoader.h"

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/core/znCharStr.h"
#include "engine/loaders/AnimsFileLoader.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/loaders/SoundsFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/objects/BasicObject.h"
#include "engine/objects/ObjectManager.h"

ObjectFileLoader::~ObjectFileLoader() = default;

ReturnCode ObjectFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, loadOnce);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    objectManager = ObjectManager::getInstance();
    // A "[Config]" header without keys names no media but is still there.
    const bool configHasKeys = reader->setSection(0, "Config");
    // An empty result from setSection is not yet an error: a bare "[Config]" skips the media and
    // goes on to the objects, while a file without the header is rejected before any prototype is
    // made.
    if (!configHasKeys && !reader->sectionDeclared("Config")) {
        reader->setSection(1, "Config");  // reports the missing section
        logMessage(LOG_ERROR, "ObjectFileLoader::processFile", "Object file: %s loading failed.", fileName.c_str());
        deleteReader();
        return rc::MALFORMED_DATA;
    }

    // Media has to be in place before the section loop: labels look up their font and MakeTiles
    // its sprites while their sections are being processed.
    if (configHasKeys) {
        SpritesFileLoader spritesLoader;
        loadFileList("spriteFiles", spritesLoader);
        AnimsFileLoader animsLoader;
        loadFileList("animationFiles", animsLoader);
        SoundsFileLoader soundsLoader;
        loadFileList("soundFiles", soundsLoader);
        FontsFileLoader fontsLoader;
        loadFileList("fontFiles", fontsLoader);
    }

    // Without a manager (it logged) there is nowhere to keep prototypes.
    if (objectManager) {
        for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
            if (name == "Config") continue;
            sectionName = name;
            if (isCommandSection(name))
                processCommand();
            else
                processOneObjectSection();
        }
    }
    deleteReader();
    return rc::OK;
}

void ObjectFileLoader::dealWithAncestorIfPresent() {
    // Cleared first so that an ancestor left from an earlier section cannot be reported for this
    // one. A section that does name an ancestor is still loaded, from its own keys alone.
    ancestorName.clear();
    splitAncestorName();
    if (!ancestorName.empty())
        logMessage(LOG_ERROR, "ObjectFileLoader::dealWithAncestorIfPresent", "Inheritance for .objects files is not yet implemented.");
}

void ObjectFileLoader::processOneObjectSection() {
    dealWithAncestorIfPresent();
    std::unique_ptr<ObjectBase> object = createObjectForSection();
    // A half-read object is destroyed here, so the single null check below covers both a failed
    // creation and a failed read.
    if (object && loadObjectData(*object) != rc::OK) object.reset();
    if (!object) {
        logMessage(LOG_ERROR, "ObjectFileLoader::processOneObjectSection", "Object not loaded: %s", sectionName.c_str());
        return;
    }
    // A duplicate is refused by the manager; its collision set-up must not
    // run first, as it would touch the kept prototype's hitbox and groups.
    object->origin = std::make_shared<const DataPlace>(reader->placeOf(""));
    if (!objectManager->prototypes().count(sectionName)) setupCollisionAndPointer(*object, sectionName);
    // Ownership passes to the manager whether or not it accepts the name, so the object must not
    // be touched after this call.
    objectManager->addObject(sectionName, object.release());
}

std::unique_ptr<ObjectBase> ObjectFileLoader::createObjectForSection() {
    // "fontName" decides alone: a section that has both "fontName" and "type" becomes a label.
    return reader->fieldExists("fontName") ? createLabelObject() : createOrdinaryObject();
}

std::unique_ptr<ObjectBase> ObjectFileLoader::createOrdinaryObject() {
    std::string type;
    if (reader->getString("type", type, 1) != rc::OK) {
        logMessage(LOG_ERROR, "ObjectFileLoader::createOrdinaryObject", "Object's type field is missing! Object name: %s",
                   sectionName.c_str());
        return nullptr;
    }
    // The builder returns a plain pointer, null for a type it cannot make; wrapping it at once
    // means the callers' early exits cannot leak it.
    std::unique_ptr<ObjectBase> object(objectManager->builder.createObject(znCharStr(type.c_str())));
    if (!object)
        logMessage(LOG_ERROR, "ObjectFileLoader::createOrdinaryObject", "Object type is invalid. Type: %s, Object: %s",
                   type.c_str(), sectionName.c_str());
    return object;
}

std::unique_ptr<ObjectBase> ObjectFileLoader::createLabelObject() {
    std::string label;
    std::string fontName;
    if (reader->getString("label", label, 1) != rc::OK) return nullptr;
    if (reader->getString("fontName", fontName, 1) != rc::OK) return nullptr;
    return generateFontObject(fontName, label);
}

std::unique_ptr<ObjectBase> ObjectFileLoader::generateFontObject(const std::string& fontName, const std::string& label) {
    FontManager* fonts = FontManager::getInstance();
    if (!fonts) return nullptr;
    znFont* font = fonts->getFont(fontName);
    if (font) {
        // createTextObject takes no width argument, so the wrap width is put on the manager before
        // the call. A missing key leaves 0; 120 stays 120 and -5 becomes 0.
        int labelWidth = 0;
        reader->getInt("labelWidth", labelWidth, 0);
        // The text engine refuses a negative wrap length and renders nothing.
        fonts->wrapWidth = labelWidth > 0 ? labelWidth : 0;
    } else {
        logMessage(LOG_ERROR, "ObjectFileLoader::generateFontObject",
                   "Couldn't find %s font for object: %s. Loading text with system font.", fontName.c_str(),
                   sectionName.c_str());
        // An unknown font is no reason to lose the label: the manager's own system font record
        // stands in, and the pointer stays owned by the manager.
        font = &fonts->systemFont;
    }
    return std::unique_ptr<ObjectBase>(fonts->createTextObject(label, font));
}

ReturnCode ObjectFileLoader::loadObjectData(ObjectBase& object) {
    const ReturnCode result = object.readProperties(*reader);
    if (result != rc::OK)
        logMessage(LOG_ERROR, "ObjectFileLoader::loadObjectData", "Error loading object data. Object: %s", sectionName.c_str());
    return result;
}

// createCollisionProps must run first, because the steps after it test the COLLISION_POSSIBLE flag
// and the collisionProps it sets up and use the collisionGroup it stores. The name is a parameter
// and not sectionName because MakeTiles registers its objects under sprite names.
void ObjectFileLoader::setupCollisionAndPointer(ObjectBase& object, const std::string& objectName) {
    createCollisionProps(object, objectName);

    int clickable = 0;
    if (reader->getBoolean("clickable", clickable, 0) != rc::OK) clickable = 0;
    object.props.changeProp(CLICKABLE, clickable);
    // The hitbox step inside createCollisionProps ran before CLICKABLE was set and skipped an
    // object that cannot collide. Both steps are repeated now that the flag is there, so the
    // pointer has a box to test. Passing the current collision flag keeps a merely clickable
    // object from becoming collidable.
    if (clickable == 1 && !object.collisionProps) {
        object.setupCollision(object.props.isSet(COLLISION_POSSIBLE) ? 1 : 0);
        createHitboxForObjectIfNotExistButShould(object, objectName);
    }

    // Objects that are only clickable stop here: they join no collision group and get no idle
    // time.
    if (!object.props.isSet(COLLISION_POSSIBLE)) return;
    std::vector<znCharStr> collidesWith;
    // "collidesWith" is optional. With an empty list the object is still registered under its
    // group, so the processor knows the group it belongs to.
    reader->getIdList("collidesWith", collidesWith, 0);
    if (ObjectCollisionPropsProcessor* processor = ObjectCollisionPropsProcessor::getInstance())
        processor->addObjectCollisionInfo(znCharStr(collisionGroup.c_str()), znCharStr(objectName.c_str()), collidesWith);

    int idleTime = 0;
    if (reader->getInt("idleTimeAfterCollision", idleTime, 0) != rc::OK) idleTime = 0;
    // A negative time would wrap to a practically endless idle period.
    if (object.collisionProps) object.collisionProps->idleTimeAfterCollision = idleTime > 0 ? static_cast<uint32_t>(idleTime) : 0;
}

void ObjectFileLoader::createCollisionProps(ObjectBase& object, const std::string& objectName) {
    int possible = 0;
    if (reader->getBoolean("collisionPossible", possible, 0) != rc::OK) possible = 0;
    // Listing partners implies collision: "collidesWith" turns it on even where
    // "collisionPossible" is absent or false.
    if (reader->fieldExists("collidesWith")) possible = 1;
    // The member is overwritten on both paths, so the previous object's group cannot carry over.
    // In a MakeTiles section a given "collisionGroupID" puts all tiles into one group; without it
    // each tile gets a group named after its sprite.
    if (reader->getString("collisionGroupID", collisionGroup, 0) != rc::OK) {
        collisionGroup = objectName;
        logMessage(LOG_TRACE, "ObjectFileLoader::createCollisionProps", "No collisionGroupID, using name for collisions: %s",
                   objectName.c_str());
    }
    object.setupCollision(possible);
    createHitboxForObjectIfNotExistButShould(object, objectName);
}

void ObjectFileLoader::createHitboxForObjectIfNotExistButShould(ObjectBase& object, const std::string& objectName) {
    if (!object.props.isSet(COLLISION_POSSIBLE) && !object.props.isSet(CLICKABLE)) return;
    // Needs collisionProps to hang the box on, and keeps a hitbox that is already attached.
    if (!object.collisionProps || object.collisionProps->hitbox) return;
    SpriteManager* sprites = SpriteManager::getInstance();
    if (!sprites) return;
    Hitbox hitbox;
    // The top left corner stays at 0,0, so the box covers the whole drawn size: a destRect of 64
    // by 32 gives corners 0,0 and 64,32. The size must therefore be final before this runs.
    hitbox.bottomRight.x = static_cast<float>(object.destRect.w);
    hitbox.bottomRight.y = static_cast<float>(object.destRect.h);
    // Never replaces a hitbox registered under the name (a sprite's, say).
    object.collisionProps->hitbox = sprites->addGeneratedHitbox(objectName, hitbox);
    // Both pointers refer to the same registered hitbox; the object does not get a copy of its
    // own.
    object.currentHitbox = object.collisionProps->hitbox;
    logMessage(LOG_TRACE, "ObjectFileLoader::createHitboxForObjectIfNotExistButShould", "Hitbox generated for: %s",
               objectName.c_str());
}

void ObjectFileLoader::processCommand() {
    const std::string command = getCommandName(sectionName);
    if (command.empty()) {
        logMessage(LOG_ERROR, "ObjectFileLoader::processCommand", "Error while parsing command section: %s", sectionName.c_str());
        return;
    }
    if (command == "MakeTiles") processMakeTilesCommand();
}

void ObjectFileLoader::processMakeTilesCommand() {
    std::vector<std::string> spriteNames;
    // The list is read before anything is built, so a section without it costs no object. The rest
    // of the section is read like an ordinary object's and describes what the tiles have in
    // common.
    if (reader->getStringList("sprites", spriteNames, 1, ',') != rc::OK) {
        logMessage(LOG_ERROR, "ObjectFileLoader::processMakeTilesCommand", "No 'sprites' field found!");
        return;
    }
    std::unique_ptr<ObjectBase> first = createObjectForSection();
    if (first && loadObjectData(*first) != rc::OK) first.reset();
    if (!first) {
        logMessage(LOG_ERROR, "ObjectFileLoader::processMakeTilesCommand", "Object not loaded: %s", sectionName.c_str());
        return;
    }
    first->origin = std::make_shared<const DataPlace>(reader->placeOf(""));
    loadAllTiles(spriteNames, std::move(first));
}

// The sprite must not be null; loadAllTiles skips missing ones beforehand. The object's drawn size
// becomes the sprite's source size, which a generated hitbox is later made from.
void ObjectFileLoader::giveTileItsSprite(ObjectBase& object, znSprite* sprite) {
    // A label's own rendered sprite must not be lost when a tile sprite
    // replaces it.
    if (auto* basic = dynamic_cast<BasicObject*>(&object))
        basic->setSprite(sprite, 0);
    else
        object.sprite = sprite;
    object.destRect.w = sprite->srcRect.w;
    object.destRect.h = sprite->srcRect.h;
}

// Registers one prototype per sprite, named after the sprite. The first entry uses the pattern
// object itself, later ones are new objects assigned from it.
void ObjectFileLoader::loadAllTiles(const std::vector<std::string>& spriteNames, std::unique_ptr<ObjectBase> first) {
    SpriteManager* sprites = SpriteManager::getInstance();
    if (!sprites) return;
    // Every further tile copies the first object, so it must stay alive
    // even when its own name turns out to be taken already.
    ObjectBase* pattern = first.get();
    std::string deferredDuplicate;
    const DataPlace namedAt = reader->placeOf("sprites");
    for (size_t index = 0; index < spriteNames.size(); ++index) {
        const std::string& spriteName = spriteNames[index];
        const DataPlaceScope here(namedAt);
        znSprite* sprite = sprites->getSprite(spriteName);
        if (!sprite) {
            logMessage(LOG_ERROR, "ObjectFileLoader::loadAllTiles", "Tile skipped, its sprite is not loaded: %s",
                       spriteName.c_str());
            // Skipping does not shift the roles: if entry 0 is missing, no tile becomes the
            // pattern object itself, later tiles still copy it, and it is still owned here when
            // the loop ends.
            continue;
        }
        if (index == 0) {
            giveTileItsSprite(*first, sprite);
            // With the list "a,b" and "a" already a prototype, the pattern stays in first, "b" is
            // copied from it, and only after the loop is it offered as "a" and refused.
            if (objectManager->prototypes().count(spriteName)) {
                deferredDuplicate = spriteName;
            } else {
                // The name was just found to be free, so the manager keeps the object and pattern
                // stays valid for the copies after release().
                setupCollisionAndPointer(*first, spriteName);
                objectManager->addObject(spriteName, first.release());
            }
            continue;
        }
        // Further tiles are created as "TileElement" whatever type the section gave the first one.
        std::unique_ptr<ObjectBase> tile(objectManager->builder.createObject("TileElement"));
        if (!tile) continue;
        *tile = *pattern;
        // The assignment copied the pattern's pointers. Clearing them makes the tile build its own
        // collision data; otherwise two objects would share one record, and the hitbox step would
        // find a box already attached and keep it.
        tile->collisionProps = nullptr;
        tile->currentHitbox = nullptr;
        // Its own sprite before the collision setup, so the hitbox is the
        // tile's own and not the first sprite's.
        giveTileItsSprite(*tile, sprite);
        // Same rule as for ordinary sections: no collision set-up under a name that is taken, and
        // the manager disposes of the refused tile.
        if (!objectManager->prototypes().count(spriteName)) setupCollisionAndPointer(*tile, spriteName);
        objectManager->addObject(spriteName, tile.release());
    }
    // Empty when entry 0 was registered: the manager owns the pattern then and nothing is left to
    // settle.
    if (!first) return;
    if (!deferredDuplicate.empty()) {
        objectManager->addObject(deferredDuplicate, first.release());  // logs and destroys it
        return;
    }
    // The first sprite was missing: the pattern never got collision
    // properties and is not a prototype.
    delete first->collisionProps;
    first->collisionProps = nullptr;
}
