/*
 * Gives a scene its objects through a drawer that holds the list, and passes drawing, damage and
 * time on to it. load has the installed reader fill an ObjectSceneData, which adopt moves into the
 * scene. `objects` points into the drawer, so the two are replaced together in setDrawer and
 * destroyObjects.
 */
#include "engine/scenes/ObjectScene.h"

#include "engine/core/Log.h"
#include "engine/objects/Object.h"

namespace {
ObjectScene::FileReader installedReader = nullptr;
const int noOffset[2]{0, 0};
}  // namespace

void ObjectScene::setFileReader(FileReader reader) { installedReader = reader; }
ObjectScene::FileReader ObjectScene::fileReader() { return installedReader; }

ObjectScene::ObjectScene() { type.assign(static_cast<int8_t>(SceneTypeEnum::OBJECT_SCENE)); }

ObjectScene::~ObjectScene() { destroyObjects(); }

void ObjectScene::destroyObjects() {
    if (!drawer) return;
    drawer->deleteObjects();
    drawer.reset();
    objects = nullptr;
}

void ObjectScene::setDrawer(std::unique_ptr<ObjectDrawerBase> newDrawer) {
    destroyObjects();
    drawer = std::move(newDrawer);
    objects = drawer ? &drawer->objects : nullptr;
}

void ObjectScene::adopt(ObjectSceneData& data) {
    setDrawer(std::move(data.drawer));
    name = data.name;
    props.flags = data.props;
    if (drawer) sliding.setup(data.slidingSpeed, data.slidingDistance, drawer->offset);
}

ReturnCode ObjectScene::load(const std::string& fileName) {
    if (!installedReader) {
        logMessage(LOG_ERROR, "ObjectScene::load", "No scene file reader installed. Scene file: %s", fileName.c_str());
        return 6;
    }
    ObjectSceneData data;
    const ReturnCode result = installedReader(sceneId, fileName, data);
    // Also done after a failed read: dropping `data` would free the drawer but not the objects in
    // its list.
    adopt(data);
    return result;
}

const int* ObjectScene::drawerOffset() const { return drawer ? drawer->offset : noOffset; }

void ObjectScene::draw() {
    if (drawer && props.isSet(SCENE_VISIBLE)) drawer->drawAll(renderer);
}

void ObjectScene::prepareDraw() {
    if (drawer && props.isSet(SCENE_VISIBLE)) drawer->prepareDraw(renderer);
}

void ObjectScene::collectDamage(ScreenDamage& damage) {
    if (drawer && props.isSet(SCENE_VISIBLE)) drawer->collectDamage(damage);
}

void ObjectScene::renderTargetsReset(bool deviceLost) {
    // Hidden scenes are told too, since they may be shown again later with cached pictures that no
    // longer hold.
    if (drawer) drawer->renderTargetsReset(deviceLost);
}

void ObjectScene::update(uint32_t milliseconds) {
    if (!drawer) return;
    sliding.step(milliseconds, drawer->offset);
    drawer->advance(milliseconds);
    // A disabled scene still slides and fades; only its objects stand still.
    if (!props.isSet(SCENE_ENABLED)) return;
    const size_t count = drawer->objects.size();
    // Objects appended by an update wait for the next call; the second test ends the walk if the
    // list shrinks.
    for (size_t i = 0; i < count && i < drawer->objects.size(); ++i) {
        auto* object = dynamic_cast<Object*>(drawer->objects[i]);
        if (!object) continue;
        const float y = object->position.y;
        object->update(milliseconds);
        // The ordered queue sorts by y, so a move in x alone needs no notice.
        if (object->position.y != y) drawer->objectMoved(object);
    }
}

// Needs an index below getObjectCount(), which also ensures that there is a drawer. With x 100 and
// an offset of -40 the reported x is 60.
ObjectPositionInfo ObjectScene::getObjectInfo(uint32_t index) {
    ObjectPositionInfo info = (*objects)[index]->getPositionInfo();
    info.index = static_cast<int32_t>(index);
    info.x += static_cast<float>(drawer->offset[0]);
    info.y += static_cast<float>(drawer->offset[1]);
    return info;
}

uint32_t ObjectScene::getObjectCount() { return objects ? static_cast<uint32_t>(objects->size()) : 0; }
