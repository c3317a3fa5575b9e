/*
 * Creates scene messages through the registered factories, by number or by name, and logs when
 * none can be made. The caller gets a raw pointer to a new message and has to delete it or hand it
 * on.
 */
#include "engine/events/SceneMsgBuilder.h"

#include "engine/core/Log.h"

SceneMsgBuilder::SceneMsgBuilder() : FactoryHandler("FactoryHandler<class SceneMsgID const ,class SceneMsg>") {}

SceneMsg* SceneMsgBuilder::createInstance(const SceneMsgID& id) const {
    SceneMsg* message = create(id);
    if (!message) logMessage(LOG_ERROR, "SceneMsgBuilder::createInstance", "Couldn't create Scene Message. ID: %d", id.id);
    return message;
}

SceneMsg* SceneMsgBuilder::createInstanceByName(const znCharStr& name) const {
    for (const auto& [key, factory] : factories()) {
        if (key.name == name) return factory->create();
    }
    logMessage(LOG_ERROR, "SceneMsgBuilder::createInstance", "Couldn't find SceneMsgID: %s", name.c_str() ? name.c_str() : "");
    return nullptr;
}
