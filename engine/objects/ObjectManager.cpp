/*
 * Holds the single registry of prototype objects, keyed by definition name, and makes new objects
 * from them. One cursor is shared by the methods: addObject, setObjectIteratorTo, instantiate and
 * setObjectCollisionProps move it, while createObjectInstance and currentPrototype read it. A
 * caller that positions the cursor and then creates must therefore touch no other name in between.
 * createObjectInstance gives a default object of the prototype's type, and instantiate also
 * assigns the prototype to it.
 */
#include "engine/objects/ObjectManager.h"

#include <set>

#include "engine/core/Log.h"

namespace {
ObjectManager* instance = nullptr;
}

ObjectManager* ObjectManager::createManager() {
    // Pointers from an earlier getInstance dangle after this; on the first call the delete of null
    // does nothing.
    delete instance;
    instance = new ObjectManager();
    return instance;
}

ObjectManager* ObjectManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "ObjectManager::getInstance", "Object Manager is not yet created.");
    return instance;
}

void ObjectManager::destroyManager() {
    logMessage(LOG_TRACE, "ObjectManager::destroyManager", "Destroying ObjectManager...");
    if (!instance) {
        logMessage(LOG_ERROR, "ObjectManager::destroyManager", "Object Manager instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "ObjectManager::destroyManager", "ObjectManager destroyed.");
}

ObjectManager::ObjectManager() { logMessage(LOG_TRACE, "ObjectManager::ObjectManager", "Created."); }

ObjectManager::~ObjectManager() {
    // Two prototypes never should share collision properties; if some path
    // made them, each block is still freed once.
    std::set<ObjCollisionProps*> freed;
    for (auto& entry : prototypes_) {
        // A reference, so clearing props clears the pointer inside the object itself. The first
        // holder of a block frees it, and later holders lose the pointer before destroyPrototype
        // can delete it again.
        ObjCollisionProps*& props = entry.second->collisionProps;
        if (props && !freed.insert(props).second) props = nullptr;
        destroyPrototype(entry.second);
    }
    prototypes_.clear();
    cursor_ = prototypes_.end();
    logMessage(LOG_TRACE, "ObjectManager::~ObjectManager", "Deleted.");
}

void ObjectManager::destroyPrototype(std::unique_ptr<ObjectBase>& prototype) {
    if (!prototype) return;
    delete prototype->collisionProps;
    prototype->collisionProps = nullptr;
    prototype.reset();
}

ReturnCode ObjectManager::addObject(const std::string& name, ObjectBase* object) {
    std::unique_ptr<ObjectBase> owned(object);
    // After a successful add the cursor stays at the end, not on the new entry; after a duplicate
    // it rests on the surviving prototype.
    cursor_ = prototypes_.find(name);
    if (cursor_ == prototypes_.end()) {
        prototypes_.emplace(name, std::move(owned));
        return 0;
    }
    logMessage(LOG_TRACE, "ObjectManager::addObject", "Object already loaded, this one will be skipped: %s", name.c_str());
    // The duplicate may share collision properties with the stored one only
    // if it was assigned from it; never free the survivor's.
    if (owned && owned->collisionProps == cursor_->second->collisionProps) owned->collisionProps = nullptr;
    destroyPrototype(owned);
    return 18;
}

bool ObjectManager::setObjectIteratorTo(const std::string& name) {
    cursor_ = prototypes_.find(name);
    if (cursor_ != prototypes_.end()) return true;
    logMessage(LOG_ERROR, "ObjectManager::setObjectIteratorTo", "Couldn't find object named: %s", name.c_str());
    return false;
}

ObjectBase* ObjectManager::currentPrototype() const { return cursor_ == prototypes_.end() ? nullptr : cursor_->second.get(); }

ObjectBase* ObjectManager::createObjectInstance() {
    ObjectBase* prototype = currentPrototype();
    // An empty type name gives null without a message, while an unregistered one is logged.
    if (!prototype || prototype->typeName.empty()) return nullptr;
    ObjectBase* object = builder.createObject(prototype->typeName);
    if (!object)
        logMessage(LOG_ERROR, "ObjectManager::createObjectInstance",
                   "Couldn't create object: %s with type: %s because the type is not registered.", cursor_->first.c_str(),
                   prototype->typeName.c_str());
    return object;
}

ObjectBase* ObjectManager::instantiate(const std::string& name) {
    if (!setObjectIteratorTo(name)) return nullptr;
    ObjectBase* object = createObjectInstance();
    // createObjectInstance does not move the cursor, so it still points at the named prototype.
    if (object) *object = *currentPrototype();
    return object;
}

void ObjectManager::setObjectCollisionProps(const znCharStr& name, const CollisionProps& masks) {
    const std::string key = name.c_str() ? name.c_str() : "";
    cursor_ = prototypes_.find(key);
    if (cursor_ == prototypes_.end()) {
        logMessage(LOG_ERROR, "ObjectManager::setObjectCollisionProps", "No object found with name: %s", key.c_str());
        return;
    }
    ObjCollisionProps* target = cursor_->second->collisionProps;
    if (!target) {
        logMessage(LOG_ERROR, "ObjectManager::setObjectCollisionProps", "No collision objectProps for object: %s", key.c_str());
        return;
    }
    // Written into the existing block, so everything holding that pointer sees the new masks at
    // once.
    target->groupMask = masks.groupMask;
    target->collidesWithMask = masks.collidesWithMask;
}
