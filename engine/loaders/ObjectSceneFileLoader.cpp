/*
 * Turns an object scene file into a drawer filled with object instances. processFile first reads
 * "Config" for the drawer, flags, collision group and slide, then loads the listed sound, sprite
 * and object files, and finally walks the other sections, each of which places an object or runs a
 * command. The drawer has to exist before anything is placed, because objectList points at the
 * list inside it. The loader owns the drawer and its objects until takeResults moves them to the
 * scene; whatever is not taken is destroyed with the loader.
 */
#include "engine/loaders/ObjectSceneFileLoader.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/loaders/ObjectFileLoader.h"
#include "engine/loaders/SoundsFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/objects/Object.h"
#include "engine/core/ClampedInt.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/DialogWindowBuilder.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"

namespace {
// Dialog windows are built by the window scenes' builder unless a handler
// of its own is installed.
void buildDialogWindow(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId) {
    DialogWindowBuilder::build(reader, objects, sceneId);
}
ObjectSceneFileLoader::DialogWindowHandler dialogWindowHandler = &buildDialogWindow;

// A complete base-10 integer, or false.
bool wholeInt(const std::string& text, int& out) {
    // strtol reads an empty text as 0 and stops at its terminator, which would pass the test below
    // as a valid number.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing characters fail, as in "12ms". The explicit limits matter where long is wider than
    // 32 bits and errno stays 0 for a value such as 3000000000.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}
}  // namespace

void ObjectSceneFileLoader::setDialogWindowHandler(DialogWindowHandler handler) { dialogWindowHandler = handler; }

void ObjectSceneFileLoader::install() { ObjectScene::setFileReader(&ObjectSceneFileLoader::readSceneFile); }

ReturnCode ObjectSceneFileLoader::readSceneFile(int32_t sceneId, const std::string& fileName, ObjectSceneData& out) {
    ObjectSceneFileLoader loader(sceneId);
    const ReturnCode result = loader.processFile(fileName);
    // Done even after a failure: processFile then returned before making a drawer, so out.drawer
    // becomes null and the result code tells why.
    loader.takeResults(out);
    return result;
}

ObjectSceneFileLoader::ObjectSceneFileLoader(int32_t sceneId) : SceneFileLoaderBase(sceneId) {}

ObjectSceneFileLoader::~ObjectSceneFileLoader() { destroyUnclaimed(); }

void ObjectSceneFileLoader::destroyUnclaimed() {
    // After takeResults the drawer is null, so the scene's objects are not touched here.
    if (!drawer) return;
    drawer->deleteObjects();
    drawer.reset();
    objectList = nullptr;
}

void ObjectSceneFileLoader::takeResults(ObjectSceneData& out) {
    out.drawer = std::move(drawer);
    // The list now belongs to the scene's drawer, so the loader must not keep a way to append to
    // it.
    objectList = nullptr;
    out.name = collisionId;
    out.props = sceneFlags;
    out.slidingSpeed[0] = slidingSpeed[0];
    out.slidingSpeed[1] = slidingSpeed[1];
    out.slidingDistance[0] = slidingDistance[0];
    out.slidingDistance[1] = slidingDistance[1];
}

ReturnCode ObjectSceneFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 0);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    reader->setSection(1, "Config");
    // Comes before processSlidingInfo, which asks the drawer for its kind.
    setupDrawer();
    processSceneProps();
    processSceneCollisionInfo();
    processSlidingInfo();

    SoundsFileLoader soundsLoader;
    loadFileList("soundFiles", soundsLoader);
    SpritesFileLoader spritesLoader;
    loadFileList("spriteFiles", spritesLoader);
    // Object files must be loaded before the sections are walked, since each placement copies a
    // prototype they may define.
    ObjectFileLoader objectsLoader;
    loadFileList("objectFiles", objectsLoader);

    for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
        if (name == "Config") continue;
        sectionName = name;
        // The text counts anywhere in the name, not just at its start. A command that fails does
        // not raise failedPlacements.
        if (name.find("command:") != std::string::npos)
            processCommand();
        else if (placeObject() == 0)
            ++failedPlacements;
    }

    // The cast holds because ordered is set only where an ObjectDrawerOrdered is made.
    // Registration waits until every section has filled the list.
    if (ordered) static_cast<ObjectDrawerOrdered*>(drawer.get())->registerObjects();
    return rc::OK;
}

void ObjectSceneFileLoader::setupDrawer() {
    int flag = 0;
    // An ordered scene ignores "renderToTexture" and "positionOffset"; they are read only in the
    // other branch.
    if (reader->getBoolean("useOrderedObjects", flag, 0) == rc::OK && flag) {
        ordered = 1;
        int queueId = 0;
        reader->getInt("drawQueueId", queueId, 1);
        if (queueId < 0) {
            logMessage(LOG_ERROR, "ObjectSceneFileLoader::setupDrawer", "drawQueueId must not be negative: %d; queue 0 is used.", queueId);
            queueId = 0;
        }
        auto orderedDrawer = std::make_unique<ObjectDrawerOrdered>();
        orderedDrawer->drawQueueId = queueId;
        drawer = std::move(orderedDrawer);
    } else {
        int renderToTexture = 0;
        reader->getBoolean("renderToTexture", renderToTexture, 0);
        int x = 0, y = 0;
        const bool hasOffset = reader->fieldExists("positionOffset");
        // An offset that cannot be read becomes 0, 0, but hasOffset stays true, so the scene still
        // gets an offset drawer rather than a plain one.
        if (hasOffset && reader->getVectorInt("positionOffset", x, y, 1) != rc::OK) x = y = 0;
        if (renderToTexture) {
            auto textureDrawer = std::make_unique<ObjectDrawerRenderToTexture>(x, y);
            setupFade(*textureDrawer);
            drawer = std::move(textureDrawer);
        } else if (hasOffset) {
            drawer = std::make_unique<ObjectDrawerPosOffset>(x, y);
        } else {
            drawer = std::make_unique<ObjectDrawerNormal>();
        }
    }
    objectList = &drawer->objects;
}

void ObjectSceneFileLoader::setupFade(ObjectDrawerRenderToTexture& target) {
    if (!reader->fieldExists("fadeInfo")) return;
    std::string value;
    reader->getString("fadeInfo", value, 0);
    std::vector<std::string> pieces;
    INIReader::splitString(value, pieces, ' ');
    int duration = 0;
    if (pieces.size() != 2 || !wholeInt(pieces[1], duration)) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::setupFade", "Invalid fadeInfo values: %s", value.c_str());
        return;
    }
    if (pieces[0] != "IN" && pieces[0] != "OUT") {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::setupFade", "Invalid fadeInfo values, IN or OUT is allowed only: %s",
                   pieces[0].c_str());
        return;
    }
    // A fade needs time to run: 0 (or less) would divide by zero.
    if (duration <= 0) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::setupFade", "Invalid fadeInfo duration: %d, the scene is shown without a fade.",
                   duration);
        return;
    }
    // "OUT 500" arrives here as setFade(1, 500) and "IN 500" as setFade(0, 500). Each earlier
    // return leaves the drawer without a fade from this file.
    target.setFade(pieces[0] == "OUT" ? 1 : 0, duration);
}

void ObjectSceneFileLoader::processSlidingInfo() {
    if (reader->getVectorReal("slidingSpeed", slidingSpeed[0], slidingSpeed[1], 0) != rc::OK) return;
    if (drawer && drawer->kind() != ObjectDrawerDrawMethodEnum::NORMAL) {
        reader->getVectorReal("slidingDistance", slidingDistance[0], slidingDistance[1], 1);
    } else {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::processSlidingInfo", "Drawer set to NORMAL and sliding needs posOffset!");
    }
}

// The caller owns the returned instance and must either add it to the object list or destroy it.
ObjectBase* ObjectSceneFileLoader::instantiate(const std::string& prototypeName) {
    ObjectManager* manager = ObjectManager::getInstance();
    // This selects the prototype that createObjectInstance and currentPrototype both work on, so
    // it has to come first.
    if (!manager || !manager->setObjectIteratorTo(prototypeName)) return nullptr;
    ObjectBase* instance = manager->createObjectInstance();
    if (!instance) return nullptr;
    *instance = *manager->currentPrototype();
    return instance;
}

// Slot-10 assignment: the Object members too when both are Objects.
static void copyInstance(ObjectBase& target, const ObjectBase& source) {
    auto* targetObject = dynamic_cast<Object*>(&target);
    const auto* sourceObject = dynamic_cast<const Object*>(&source);
    if (targetObject && sourceObject)
        *targetObject = *sourceObject;
    else
        target = source;
}

// An ancestor is an object already placed by this file, not a prototype, so its section must come
// earlier. A new instance is made from the same prototype and then takes over the ancestor's
// state, including what its section set. prototypeName is passed back so that the new object can
// be an ancestor in turn.
ObjectBase* ObjectSceneFileLoader::createObjectFromAncestor(std::string& prototypeName) {
    auto found = placements.find(ancestorName);
    if (found == placements.end()) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::createObjectFromAncestor", "Ancestor not found: %s", ancestorName.c_str());
        return nullptr;
    }
    prototypeName = found->second.second;
    ObjectBase* instance = instantiate(prototypeName);
    if (!instance) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::createObjectFromAncestor", "This object should have been here: %s",
                   prototypeName.c_str());
        return nullptr;
    }
    // The index stays right because this loader only ever appends to the list.
    copyInstance(*instance, *(*objectList)[static_cast<size_t>(found->second.first)]);
    return instance;
}

int ObjectSceneFileLoader::placeObject() {
    // Reset first, so a failed placement does not leave the previous section's object here.
    placedObject = nullptr;
    ancestorName.clear();
    splitAncestorName();
    std::string prototypeName;
    // Holds the instance until every key has been read, so each early return below destroys it.
    std::unique_ptr<ObjectBase> instance;
    if (ancestorName.empty()) {
        if (reader->getString("objectName", prototypeName, 1) != rc::OK) return 0;
        instance.reset(instantiate(prototypeName));
    } else {
        instance.reset(createObjectFromAncestor(prototypeName));
    }
    if (!instance) {
        reader->abandonSection();
        return 0;
    }
    // Set after the copying, which brings along the props of the prototype or ancestor.
    instance->props.sceneId = sceneId;
    if (instance->readProperties(*reader) != rc::OK) {
        reader->abandonSection();
        return 0;
    }
    float x = 0.0f, y = 0.0f;
    if (reader->getVectorReal("position", x, y, 1) != rc::OK) return 0;
    if (auto* movable = dynamic_cast<Object*>(instance.get())) {
        movable->setPosition(x, y);
    } else {
        instance->destRect.x = clampedInt(x);
        instance->destRect.y = clampedInt(y);
    }
    instance->placedAt = std::make_shared<const DataPlace>(reader->placeOf("position"));
    // Nothing can refuse the object any more, so ownership passes to the drawer's list.
    placedObject = instance.release();
    objectList->push_back(placedObject);
    // The third object in the list is recorded with index 2. If a name occurs again, the later
    // placement replaces the earlier one as ancestor.
    placements[sectionName] = {static_cast<int32_t>(objectList->size() - 1), prototypeName};
    return 1;
}

void ObjectSceneFileLoader::processCommand() {
    const std::string command = getCommandName(sectionName);
    if (command.empty()) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::processCommand", "Error while parsing command section: %s", sectionName.c_str());
        return;
    }
    if (command == "Generate") {
        processGenerateCommand();
    } else if (command == "DialogWindow") {
        if (dialogWindowHandler)
            dialogWindowHandler(*reader, *objectList, sceneId);
        else
            logMessage(LOG_WARNING, "ObjectSceneFileLoader::processCommand", "Dialog windows are not available; section skipped: %s",
                       sectionName.c_str());
    }
}

// The section's own object is placed first and then copied, so a count of 5 means one placement
// and four copies, while 1 or less gives just the first.
void ObjectSceneFileLoader::processGenerateCommand() {
    int count = 0;
    if (reader->getInt("numberOfObjects", count, 1) != rc::OK) return;
    // Every object is built and kept: a count from the file must not ask
    // for gigabytes.
    if (count > kMostGenerated) {
        const DataPlaceScope here(reader->placeOf("numberOfObjects"));
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::processGenerateCommand",
                   "Too many objects to generate (at most %d): %d; %d are made", kMostGenerated, count, kMostGenerated);
        count = kMostGenerated;
    }
    if (!placeObject()) {
        logMessage(LOG_ERROR, "ObjectSceneFileLoader::processGenerateCommand", "Something went wrong while generating objects. Check logs!");
        return;
    }
    // This points at the object itself, not into the list, so it stays valid when the list grows
    // and moves its storage.
    ObjectBase* first = placedObject;
    const std::string prototypeName = placements[sectionName].second;
    for (int i = 1; i < count; ++i) {
        ObjectBase* copy = instantiate(prototypeName);
        // The objects made so far are kept.
        if (!copy) break;
        copyInstance(*copy, *first);
        copy->props.sceneId = sceneId;
        objectList->push_back(copy);
    }
}
