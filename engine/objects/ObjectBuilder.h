#pragma once
// The object factory registry: object type name -> factory of a default
// object of that class, whose typeName is the registered name.
#include "engine/core/znCharStr.h"
#include "engine/events/FactoryRegistry.h"
#include "engine/objects/ObjectBase.h"

template <typename T>
class ObjectFactory : public GenericFactory<ObjectBase, T> {};

// Classes whose constructor leaves the type name empty get it here.
template <typename T>
class NamedObjectFactory : public GenericFactory<ObjectBase, T> {
public:
    explicit NamedObjectFactory(const char* typeName) : typeName_(typeName) {}
    ObjectBase* create() override {
        ObjectBase* object = new T();
        object->typeName = typeName_;
        return object;
    }

private:
    znCharStr typeName_;
};

class ObjectBuilder : public FactoryHandler<znCharStr, ObjectBase> {
public:
    // Registers "BasicObject", "AnimObject", "TileElement", "ButtonObject"
    // and "MenuButton".
    ObjectBuilder();

    // A new default object of the type, or null when it is not registered.
    ObjectBase* createObject(const znCharStr& typeName) const { return create(typeName); }
};
