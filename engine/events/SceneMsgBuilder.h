#pragma once
// The scene message registry: message factories keyed by type number. The
// act manager owns one and registers the engine's message types into it.
#include "engine/events/FactoryRegistry.h"
#include "engine/events/SceneMsg.h"

// Makes a T stamped with T's type id.
template <typename T>
class SceneMsgFactory : public GenericFactory<SceneMsg, T> {
public:
    SceneMsg* create() override {
        T* message = new T();
        message->id = T::typeId();
        return message;
    }
};

class SceneMsgBuilder : public FactoryHandler<SceneMsgID, SceneMsg> {
public:
    SceneMsgBuilder();

    // A new message of the id's number, or null (logged).
    SceneMsg* createInstance(const SceneMsgID& id) const;
    // A new message of the first type (in number order) with this name, or
    // null (logged). Names compare exactly, letter case included.
    SceneMsg* createInstanceByName(const znCharStr& name) const;
};
