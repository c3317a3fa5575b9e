#pragma once
// Reads an object scene file: how the scene draws (plain, shifted, into a
// texture with a fade, or through an ordered queue), its flags, collision
// group and slide, the media and object files it needs, and the object
// instances it places ("Generate" places many copies at once). The scene
// takes the results over; the reader stays with the loader so a scene can
// read further keys of "Config".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loaders/SceneFileLoaderBase.h"
#include "engine/scenes/ObjectDrawers.h"
#include "engine/scenes/ObjectScene.h"

class ObjectBase;
class ObjectDrawerRenderToTexture;

class ObjectSceneFileLoader : public SceneFileLoaderBase {
public:
    // The most objects one Generate command makes.
    static constexpr int kMostGenerated = 65536;

    // Builds the pieces of a "command:DialogWindow" section and appends
    // them to the object list; installed by the layer that has window scenes.
    using DialogWindowHandler = void (*)(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId);
    static void setDialogWindowHandler(DialogWindowHandler handler);
    // Makes ObjectScene::load read its file with this loader.
    static void install();
    // ObjectScene's file reader: process the file and hand the results over.
    static ReturnCode readSceneFile(int32_t sceneId, const std::string& fileName, ObjectSceneData& out);

    explicit ObjectSceneFileLoader(int32_t sceneId);
    // Objects and drawer not taken over are destroyed here.
    ~ObjectSceneFileLoader() override;

    ReturnCode processFile(const std::string& fileName) override;

    const char* fileKind() const override { return "object scene"; }
    // Moves the drawer (with its objects), name, flags and slide into `out`.
    void takeResults(ObjectSceneData& out);

    void processSlidingInfo();
    void setupFade(ObjectDrawerRenderToTexture& drawer);
    void processCommand();
    void processGenerateCommand();

    ObjectDrawerBase* getDrawer() const { return drawer.get(); }
    int32_t isOrdered() const { return ordered; }
    // Object sections whose object could not be placed (each one logged).
    int32_t placementsFailed() const { return failedPlacements; }
    const float* getSlidingSpeed() const { return slidingSpeed; }
    const float* getSlidingDistance() const { return slidingDistance; }

private:
    void setupDrawer();
    // Places the selected section's object; 1 when it was placed.
    int placeObject();
    // An instance of the prototype, assigned from it; null (logged by the
    // object manager) when the prototype is unknown.
    ObjectBase* instantiate(const std::string& prototypeName);
    ObjectBase* createObjectFromAncestor(std::string& prototypeName);
    void destroyUnclaimed();

    ObjectBase* placedObject = nullptr;
    // placement name -> (index in the object list, prototype name)
    std::map<std::string, std::pair<int32_t, std::string>> placements;
    std::unique_ptr<ObjectDrawerBase> drawer;
    std::vector<ObjectBase*>* objectList = nullptr;
    int32_t ordered = 0;
    int32_t failedPlacements = 0;
    float slidingSpeed[2]{0.0f, 0.0f};
    float slidingDistance[2]{0.0f, 0.0f};
};
