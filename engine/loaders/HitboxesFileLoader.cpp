/*
 * Fills the sprite manager's hitbox registry from a file, one entry per section, with a single
 * member reused as the work record.
 */
#include "engine/loaders/HitboxesFileLoader.h"

#include "engine/media/SpriteManager.h"

ReturnCode HitboxesFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 1);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    if (SpriteManager* manager = SpriteManager::getInstance()) {
        for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
            // A missing or bad corner is logged by the reader and stays 0.
            workHitbox = Hitbox();
            reader->getVectorReal("topLeft", workHitbox.topLeft.x, workHitbox.topLeft.y, 1);
            reader->getVectorReal("bottomRight", workHitbox.bottomRight.x, workHitbox.bottomRight.y, 1);
            // The check has to precede the store, since afterwards the name would be present every
            // time. It does not stop the store, so a repeated name ends up with the later corners.
            manager->checkIfHitboxAlreadyInMap(name, workHitbox);
            manager->hitboxes[name] = workHitbox;
        }
    }
    deleteReader();
    return rc::OK;
}
