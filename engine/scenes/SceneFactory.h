#pragma once
// The scene type registry: scene type name -> factory of a default scene.
#include <string>

#include "engine/events/FactoryRegistry.h"
#include "engine/scenes/Scene.h"

template <typename T>
class SceneFactory : public GenericFactory<Scene, T> {
public:
    Scene* create() override { return new T(); }
};

class SceneBuilder : public FactoryHandler<std::string, Scene> {
public:
    SceneBuilder() : FactoryHandler("FactoryHandler<class std::string const ,class Scene>") {}

    // A new scene of the registered type, or null when none is registered.
    Scene* createScene(const std::string& typeName) const { return create(typeName); }
};
