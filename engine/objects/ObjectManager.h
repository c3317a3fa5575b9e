#pragma once
// Keeps one prototype object per object definition name and makes new
// instances of them. Owns the prototypes and their collision properties.
#include <map>
#include <memory>
#include <string>

#include "engine/core/ReturnCode.h"
#include "engine/core/znCharStr.h"
#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectBase.h"
#include "engine/objects/ObjectBuilder.h"

class ObjectManager {
public:
    using PrototypeMap = std::map<std::string, std::unique_ptr<ObjectBase>>;

    // Replaces an existing instance silently.
    static ObjectManager* createManager();
    static ObjectManager* getInstance();
    static void destroyManager();

    ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    ~ObjectManager();

    // Takes the object in every case. A name already defined keeps its
    // first prototype; the new object and its collision properties are
    // destroyed and 18 returned.
    ReturnCode addObject(const std::string& name, ObjectBase* object);
    // Moves the cursor to the named prototype; false (logged) when absent.
    bool setObjectIteratorTo(const std::string& name);
    // A new default object of the cursor prototype's type (not yet assigned;
    // the caller owns it and assigns the prototype), or null.
    ObjectBase* createObjectInstance();
    // The prototype at the cursor, or null.
    ObjectBase* currentPrototype() const;
    // Copies both masks into the named prototype's collision properties,
    // which its instances share.
    void setObjectCollisionProps(const znCharStr& name, const CollisionProps& masks);

    // Convenience for callers: cursor, instance and assignment in one step.
    ObjectBase* instantiate(const std::string& name);

    const PrototypeMap& prototypes() const { return prototypes_; }

    ObjectBuilder builder;

private:
    static void destroyPrototype(std::unique_ptr<ObjectBase>& prototype);

    PrototypeMap prototypes_;
    PrototypeMap::iterator cursor_ = prototypes_.end();
};
