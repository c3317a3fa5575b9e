/*
 * Answers whether a key is known for a kind of data file and a section, from one table of kind,
 * section and key. Lookups and registration share that table through keyList(), and listed() and
 * hasOwnSection() scan it from front to back. isDataKey tries the exact section first, then the
 * "*" entries, and last, for two kinds, the keys of object classes. What registerDataKeys appends
 * counts in the lookups made afterwards. No lock guards the table, so registration must not run
 * alongside lookups on other threads.
 */
#include "engine/data/DataKeys.h"

#include <cstring>

namespace {

// Keeps the table inside the function, so it is built on the first call and is ready even when a
// static initializer elsewhere asks for keys or registers some.
std::vector<DataKeySpec>& keyList() {
    static std::vector<DataKeySpec> keys = {
        // The main configuration.
        {"config", "BaseConfig", "System Font"},
        {"config", "BaseConfig", "Background Color"},
        {"config", "BaseConfig", "Logical Size"},
        {"config", "BaseConfig", "Screen Size"},
        {"config", "BaseConfig", "Desired FPS"},
        {"config", "BaseConfig", "Fullscreen"},
        {"config", "BaseConfig", "Letterbox"},
        {"config", "BaseConfig", "Window Name"},
        {"config", "BaseConfig", "Window Icon"},
        {"config", "BaseConfig", "Sprite Scaling"},
        {"config", "AudioConfig", "Frequency"},
        {"config", "AudioConfig", "Channels"},
        {"config", "AudioConfig", "Chunksize"},
        {"config", "Startup", "Starting Act"},
        // Acts.
        {"act", "Config", "name"},
        {"act", "Config", "orderOfScenes"},
        {"act", "*", "sceneType"},
        {"act", "*", "filename"},
        // Object scenes.
        {"object scene", "Config", "useOrderedObjects"},
        {"object scene", "Config", "drawQueueId"},
        {"object scene", "Config", "positionOffset"},
        {"object scene", "Config", "renderToTexture"},
        {"object scene", "Config", "fadeInfo"},
        {"object scene", "Config", "enabled"},
        {"object scene", "Config", "visible"},
        {"object scene", "Config", "catchAllInput"},
        {"object scene", "Config", "collisionID"},
        {"object scene", "Config", "collidesWith"},
        {"object scene", "Config", "slidingSpeed"},
        {"object scene", "Config", "slidingDistance"},
        {"object scene", "Config", "soundFiles"},
        {"object scene", "Config", "spriteFiles"},
        {"object scene", "Config", "objectFiles"},
        {"object scene", "*", "objectName"},
        {"object scene", "*", "position"},
        {"object scene", "*", "numberOfObjects"},
        {"object scene", "*", "centerAreaSize"},
        {"object scene", "*", "centerAreaTopLeft"},
        {"object scene", "*", "centerObject"},
        {"object scene", "*", "cornerObjects"},
        {"object scene", "*", "straightObjects"},
        // Tiled scenes.
        {"tiled scene", "Config", "enabled"},
        {"tiled scene", "Config", "visible"},
        {"tiled scene", "Config", "catchAllInput"},
        {"tiled scene", "Config", "collisionID"},
        {"tiled scene", "Config", "collidesWith"},
        {"tiled scene", "Config", "soundFiles"},
        {"tiled scene", "Config", "spriteFiles"},
        {"tiled scene", "Config", "objectFiles"},
        {"tiled scene", "Config", "orderOfMaps"},
        {"tiled scene", "Config", "topLeft"},
        {"tiled scene", "Config", "bottomRight"},
        {"tiled scene", "Config", "tileSize"},
        {"tiled scene", "Config", "velocity"},
        {"tiled scene", "Tiles", "tileSprites"},
        {"tiled scene", "*", "numberOfRowsColumns"},
        {"tiled scene", "*", "map"},
        {"tiled scene", "*", "numberOfRepeats"},
        // Object files: the loader's own keys; the classes' keys are below.
        {"objects", "Config", "spriteFiles"},
        {"objects", "Config", "animationFiles"},
        {"objects", "Config", "soundFiles"},
        {"objects", "Config", "fontFiles"},
        {"objects", "*", "type"},
        {"objects", "*", "fontName"},
        {"objects", "*", "label"},
        {"objects", "*", "labelWidth"},
        {"objects", "*", "collisionPossible"},
        {"objects", "*", "collidesWith"},
        {"objects", "*", "collisionGroupID"},
        {"objects", "*", "clickable"},
        {"objects", "*", "idleTimeAfterCollision"},
        {"objects", "*", "sprites"},
        // Keys of the object classes, in object files and in placements.
        {"object", "*", "idTag"},
        {"object", "*", "objectEnabled"},
        {"object", "*", "collisionEnabled"},
        {"object", "*", "visible"},
        {"object", "*", "colorTint"},
        {"object", "*", "velocity"},
        {"object", "*", "spriteScale"},
        {"object", "*", "spriteFlipHorizontal"},
        {"object", "*", "spriteFlipVertical"},
        {"object", "*", "rotation"},
        {"object", "*", "sprite"},
        {"object", "*", "animations"},
        {"object", "*", "defaultAnim"},
        {"object", "*", "setAnimationToPlay"},
        {"object", "*", "playAnimation"},
        {"object", "*", "clickAnim"},
        {"object", "*", "pressedAnim"},
        {"object", "*", "clickSound"},
        {"object", "*", "labelObject"},
        {"object", "*", "sceneMessageType"},
        {"object", "*", "sceneMessageData"},
        {"object", "*", "broadcast"},
        {"object", "*", "eventType"},
        {"object", "*", "eventData"},
        // Sprites and hitboxes.
        {"sprites", "TextureMapData", "hitboxFiles"},
        {"sprites", "TextureMapData", "filename"},
        {"sprites", "TextureMapData", "permanent"},
        {"sprites", "TextureMapData", "streaming"},
        {"sprites", "*", "topLeft"},
        {"sprites", "*", "topLeftX"},
        {"sprites", "*", "topLeftY"},
        {"sprites", "*", "widthHeight"},
        {"sprites", "*", "hitbox"},
        {"sprites", "*", "numOfItems"},
        {"sprites", "*", "spacing"},
        {"hitboxes", "*", "topLeft"},
        {"hitboxes", "*", "bottomRight"},
        // Animations.
        {"animations", "SpriteSource", "filename"},
        {"animations", "*", "sprites"},
        {"animations", "*", "frames"},
        // Fonts and sounds.
        {"fonts", "*", "filename"},
        {"fonts", "*", "size"},
        {"fonts", "*", "font color"},
        {"fonts", "*", "background color"},
        {"fonts", "*", "quality"},
        {"sounds", "*", "filename"},
        {"sounds", "*", "loops"},
        {"sounds", "*", "volume"},
        {"sounds", "*", "permanent"},
        {"sounds", "*", "loadNow"},
    };
    return keys;
}

// Looks for an entry of this kind and key whose section fits. With anySection false the section
// must equal the entry's; with true the given section is ignored and only "*" entries count.
// Example: "act", "Intro", "filename" is not found with false but is found with true.
bool listed(const char* kind, const std::string& section, const std::string& key, bool anySection) {
    for (const DataKeySpec& spec : keyList()) {
        // The kind is compared by its characters, since equal names may lie at different
        // addresses.
        if (std::strcmp(spec.kind, kind) != 0 || key != spec.key) continue;
        // One call tests either the exact section or "*", not both, so that isDataKey can rule out
        // "*" between its two calls.
        if (anySection ? std::strcmp(spec.section, "*") == 0 : section == spec.section) return true;
    }
    return false;
}

// The key plays no part here: a single entry under this section name is enough to take the section
// out of the "*" group in isDataKey.
bool hasOwnSection(const char* kind, const std::string& section) {
    for (const DataKeySpec& spec : keyList())
        if (std::strcmp(spec.kind, kind) == 0 && section == spec.section) return true;
    return false;
}

}  // namespace

// Hands out the live table, not a copy. Keys registered later appear in it, and a loop over it
// must not register new keys, as push_back may move the elements.
const std::vector<DataKeySpec>& dataKeys() { return keyList(); }

// Adds only entries that are not there yet, so registering the same list twice changes nothing.
// The pointers are copied, not the text, so the strings must live as long as the table; string
// literals do. A new named section can also turn other answers: once {"act", "Intro", "x"} is
// added, isDataKey no longer accepts "filename" in the act section "Intro".
void registerDataKeys(const std::vector<DataKeySpec>& keys) {
    // Each entry is checked against the table as it has grown so far, so a repeat within the given
    // list is dropped too.
    for (const DataKeySpec& spec : keys)
        if (!listed(spec.kind, spec.section, spec.key, std::strcmp(spec.section, "*") == 0)) keyList().push_back(spec);
}

// Goes from the narrowest match to the widest. "objects", "Config", "visible" is false, as
// "Config" has entries of its own and none for that key; "objects", "Ball", "visible" is true
// through the "object" entries; "sprites", "Ball", "visible" is false, as sprites do not take
// those.
bool isDataKey(const std::string& kind, const std::string& section, const std::string& key) {
    const char* k = kind.c_str();
    // Must come before the own-section test, which would otherwise refuse the listed keys of
    // "Config" as well.
    if (listed(k, section, key, false)) return true;
    // A section with keys of its own ("Config") is not one of the "*" ones.
    if (hasOwnSection(k, section)) return false;
    if (listed(k, section, key, true)) return true;
    // Asks under the kind "object" instead of the caller's, so the keys of object classes are
    // listed once and serve both kinds.
    return (kind == "objects" || kind == "object scene") && listed("object", section, key, true);
}
