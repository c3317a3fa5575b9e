#pragma once
// Reads an object file: first the media files its objects need, then one
// prototype per section, handed to the ObjectManager. "command:MakeTiles"
// defines one prototype per sprite of a list.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"
#include "engine/data/FileLoaderBase.h"

class ObjectBase;
class ObjectManager;
class znSprite;

class ObjectFileLoader : public FileLoaderBase {
public:
    ObjectFileLoader() = default;
    ~ObjectFileLoader() override;

    // 0, 7 without a "Config" section, or the reader's status (10 counts
    // as 0).
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "objects"; }

    int loadOnce = 1;

private:
    void processOneObjectSection();
    void dealWithAncestorIfPresent();
    // A label object when the section has "fontName", else one of its
    // "type"; null (logged) when it cannot be made.
    std::unique_ptr<ObjectBase> createObjectForSection();
    std::unique_ptr<ObjectBase> createOrdinaryObject();
    std::unique_ptr<ObjectBase> createLabelObject();
    std::unique_ptr<ObjectBase> generateFontObject(const std::string& fontName, const std::string& label);
    ReturnCode loadObjectData(ObjectBase& object);
    // Collision properties, "clickable", "collidesWith" and
    // "idleTimeAfterCollision", for the prototype named objectName.
    void setupCollisionAndPointer(ObjectBase& object, const std::string& objectName);
    void createCollisionProps(ObjectBase& object, const std::string& objectName);
    void createHitboxForObjectIfNotExistButShould(ObjectBase& object, const std::string& objectName);
    void processCommand();
    void processMakeTilesCommand();
    void loadAllTiles(const std::vector<std::string>& spriteNames, std::unique_ptr<ObjectBase> first);
    static void giveTileItsSprite(ObjectBase& object, znSprite* sprite);

    std::string collisionGroup;
    ObjectManager* objectManager = nullptr;
};
