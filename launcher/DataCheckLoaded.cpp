#include "launcher/DataCheckLoaded.h"

#include <SDL_ttf.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/TextHelpers.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/events/SceneMsg.h"
#include "engine/objects/ButtonObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/ObjectScene.h"

namespace {

void tell(std::vector<Told>& told, const DataPlace& place, ProblemSeverity severity, const std::string& message,
          const std::string& quoted = {}, size_t valueOffset = std::string::npos) {
    Told t;
    t.problem = {dataFilePath(place.file), 0, 0, severity, place.section, place.key, message};
    t.readerName = place.file;
    t.quoted = quoted;
    // At the quoted piece, else where the value starts.
    t.valueOffset = valueOffset == std::string::npos && quoted.empty() ? 0 : valueOffset;
    t.measured = severity == ProblemSeverity::Warning;
    told.push_back(std::move(t));
}

std::vector<ObjectScene*> objectScenes() {
    std::vector<ObjectScene*> scenes;
    if (ActManager* acts = ActManager::getInstance())
        for (const auto& scene : acts->sceneList())
            if (auto* objectScene = dynamic_cast<ObjectScene*>(scene.get()); objectScene && objectScene->objects)
                scenes.push_back(objectScene);
    return scenes;
}

// "[game2] in resources/launcher/menu_eng.scene", for the thing a message
// measures against.
std::string placementName(const ObjectBase& object) {
    if (!object.placedAt) return "a button";
    return "[" + object.placedAt->section + "] in " + dataFilePath(object.placedAt->file);
}

// A label drawn on a button is centred on it, and belongs within the
// button's face: its hitbox when that lies within the picture (a button's
// picture may have clear margins), else the whole picture.
void checkLabelsOnButtons(const std::vector<ObjectScene*>& scenes, std::vector<Told>& told) {
    for (ObjectScene* scene : scenes) {
        for (ObjectBase* object : *scene->objects) {
            auto* button = dynamic_cast<ButtonObject*>(object);
            if (!button || !button->labelObject || !button->labelObject->origin) continue;
            const SDL_Rect& b = button->destRect;
            const SDL_Rect& l = button->labelObject->destRect;
            // A button that draws nothing had its own problem told.
            if (b.w <= 0 || b.h <= 0 || l.w <= 0 || l.h <= 0) continue;
            SDL_Rect area{0, 0, b.w, b.h};
            const char* areaName = "the button it is on";
            const Hitbox* face = button->activeHitbox();
            if (face && button->sprite && button->sprite->srcRect.w == b.w && button->sprite->srcRect.h == b.h) {
                const SDL_Rect f{static_cast<int>(std::lround(face->topLeft.x)), static_cast<int>(std::lround(face->topLeft.y)),
                                 static_cast<int>(std::lround(face->bottomRight.x - face->topLeft.x)),
                                 static_cast<int>(std::lround(face->bottomRight.y - face->topLeft.y))};
                if (f.w > 0 && f.h > 0 && f.x >= 0 && f.y >= 0 && f.x + f.w <= b.w && f.y + f.h <= b.h) {
                    area = f;
                    areaName = "the face (the hitbox) of the button it is on";
                }
            }
            // Where the button draws it: each half an integer division.
            const SDL_Rect at{b.w / 2 - l.w / 2, b.h / 2 - l.h / 2, l.w, l.h};
            if (at.x >= area.x && at.y >= area.y && at.x + at.w <= area.x + area.w && at.y + at.h <= area.y + area.h) continue;
            const bool wide = l.w > area.w;
            const bool tall = l.h > area.h;
            const char* how = wide && tall ? "wider and taller than" : wide ? "wider than" : tall ? "taller than" : "partly off";
            tell(told, button->labelObject->origin->withKey("label"), ProblemSeverity::Warning,
                 formatString("the label is %d x %d px, %s %s (%d x %d px, %s); it reaches past its edges", l.w, l.h, how,
                              areaName, area.w, area.h, placementName(*button).c_str()));
            if (button->placedAt) told.back().measuredAgainst = *button->placedAt;
        }
    }
}

// The code point at `at` and the length of its UTF-8 sequence (0 for a
// byte that starts none: the parser told it).
std::pair<uint32_t, size_t> codePointAt(const std::string& text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return {0, 0};
    uint32_t point = length == 1 ? c : c & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        point = (point << 6) | (next & 0x3F);
    }
    return {point, length};
}

// Characters a label's font has no glyph for are drawn as empty boxes.
void checkLabelGlyphs(const IniKeyUsage& usage, std::vector<Told>& told) {
    FontManager* fonts = FontManager::getInstance();
    if (!fonts) return;
    for (const auto& [name, file] : usage.files) {
        if (file.kind != "objects") continue;
        for (const auto& [section, keys] : file.document) {
            if (!file.keysUsed.count({section, "label"}) || !keys.count("fontName")) continue;
            const auto found = fonts->fonts.find(keys.at("fontName"));
            znFont& font = found == fonts->fonts.end() ? fonts->systemFont : found->second;
            // A font that did not open was told where it is defined.
            if (!font.isOpen()) continue;
            const std::string& label = keys.at("label");
            std::string missing;
            size_t first = std::string::npos;
            int count = 0;
            for (size_t at = 0; at < label.size();) {
                const auto [point, length] = codePointAt(label, at);
                if (length == 0) {
                    ++at;
                    continue;
                }
                if (point >= 0x20 && !TTF_GlyphIsProvided32(font.font, point) &&
                    missing.find(label.substr(at, length)) == std::string::npos) {
                    if (first == std::string::npos) first = at;
                    if (count++ < 4)
                        missing += (missing.empty() ? "'" : ", '") + label.substr(at, length) + "' " + formatString("(U+%04X)", point);
                }
                at += length;
            }
            if (first == std::string::npos) continue;
            if (count > 4) missing += formatString(" and %d more", count - 4);
            tell(told, DataPlace{name, section, "label"}, ProblemSeverity::Warning,
                 "the font " + (found == fonts->fonts.end() ? std::string("of the system") : keys.at("fontName")) + " (" +
                     font.fileName + ") has no " + missing + "; the player sees an empty box in its place",
                 {}, first);
        }
    }
}

// What the player sees of a rectangle on the screen: empty when all of
// it, else how it stands off the screen.
struct OffScreen {
    bool wholly = false;
    std::string edges;  // "right edge by 12 px", ...
    bool any() const { return wholly || !edges.empty(); }
};

OffScreen offScreen(const SDL_Rect& r, int width, int height) {
    OffScreen out;
    if (r.x >= width || r.y >= height || r.x + r.w <= 0 || r.y + r.h <= 0) {
        out.wholly = true;
        return out;
    }
    const auto edge = [&](int by, const char* name) {
        if (by > 0) out.edges += formatString("%s%s edge by %d px", out.edges.empty() ? "" : " and the ", name, by);
    };
    edge(-r.x, "left");
    edge(-r.y, "top");
    edge(r.x + r.w - width, "right");
    edge(r.y + r.h - height, "bottom");
    return out;
}

// Objects at rest (a sliding scene's end, the drawer's offset added) that
// stand wholly or partly off the logical screen. An object larger than
// the screen is cut whatever its place, which is not told; one that moves
// may be meant to come in. When the object would be on the screen without
// the scene's offset, the offset is what put it off.
void checkPlacementsOnScreen(const std::vector<ObjectScene*>& scenes, std::vector<Told>& told) {
    MainConfig* config = MainConfig::getInstance();
    if (!config) return;
    const int width = config->logicalSize.width;
    const int height = config->logicalSize.height;
    for (ObjectScene* scene : scenes) {
        int offset[2] = {scene->drawerOffset()[0], scene->drawerOffset()[1]};
        if (scene->sliding.direction != 0) {
            offset[0] = static_cast<int>(scene->sliding.target[0]);
            offset[1] = static_cast<int>(scene->sliding.target[1]);
        }
        for (ObjectBase* object : *scene->objects) {
            if (!object->placedAt || !object->props.isSet(VISIBLE)) continue;
            if (auto* movable = dynamic_cast<Object*>(object); movable && (movable->velocity.x != 0.0f || movable->velocity.y != 0.0f))
                continue;
            const SDL_Rect placed = object->destRect;
            if (placed.w <= 0 || placed.h <= 0) continue;
            SDL_Rect r = placed;
            r.x += offset[0];
            r.y += offset[1];
            const OffScreen off = offScreen(r, width, height);
            if (!off.any() || (!off.wholly && (r.w > width || r.h > height))) continue;
            const std::string where =
                formatString("at rest it covers %d, %d to %d, %d; the screen is %d x %d", r.x, r.y, r.x + r.w, r.y + r.h, width, height);
            const bool byOffset = (offset[0] != 0 || offset[1] != 0) && !offScreen(placed, width, height).any();
            const DataPlace at = byOffset ? DataPlace{object->placedAt->file, "Config", "positionOffset"} : *object->placedAt;
            const std::string what =
                byOffset ? formatString("with the scene's offset (%d, %d), [%s]", offset[0], offset[1], object->placedAt->section.c_str())
                         : std::string("the object");
            if (off.wholly)
                tell(told, at, ProblemSeverity::Warning, what + " lies wholly outside the screen (" + where + "); the player never sees it");
            else
                tell(told, at, ProblemSeverity::Warning,
                     what + " reaches past the screen's " + off.edges + " (" + where + "); the player sees it cut");
        }
    }
}

// A hitbox of a hitbox file measured against each sprite that names it:
// the pointer and collisions meet it where the sprite shows nothing.
void checkHitboxesAgainstSprites(const IniKeyUsage& usage, std::vector<Told>& told) {
    SpriteManager* sprites = SpriteManager::getInstance();
    if (!sprites) return;
    std::set<std::string> done;
    for (const auto& [spriteName, sprite] : sprites->sprites) {
        if (!sprite.hitbox || sprite.srcRect.w <= 0 || sprite.srcRect.h <= 0) continue;
        std::string hitboxName;
        for (const auto& [name, hitbox] : sprites->hitboxes)
            if (&hitbox == sprite.hitbox) hitboxName = name;
        if (hitboxName.empty() || done.count(hitboxName)) continue;
        std::string file;
        for (const auto& [name, data] : usage.files)
            if (data.kind == "hitboxes" && data.document.count(hitboxName)) file = name;
        if (file.empty()) continue;
        const Hitbox& box = *sprite.hitbox;
        const auto text = [](const HitboxPoint& p) {
            return formatString("%g, %g", static_cast<double>(p.x), static_cast<double>(p.y));
        };
        if (box.bottomRight.x <= box.topLeft.x || box.bottomRight.y <= box.topLeft.y) {
            done.insert(hitboxName);
            tell(told, DataPlace{file, hitboxName, "bottomRight"}, ProblemSeverity::Warning,
                 "the hitbox is empty: its bottom right (" + text(box.bottomRight) + ") is not right of and below its top left (" +
                     text(box.topLeft) + "); the pointer and collisions never meet it");
            continue;
        }
        const bool cornerOut = box.topLeft.x < 0.0f || box.topLeft.y < 0.0f;
        const bool sizeOut = box.bottomRight.x > static_cast<float>(sprite.srcRect.w) ||
                             box.bottomRight.y > static_cast<float>(sprite.srcRect.h);
        if (!cornerOut && !sizeOut) continue;
        done.insert(hitboxName);
        tell(told, DataPlace{file, hitboxName, cornerOut ? "topLeft" : "bottomRight"}, ProblemSeverity::Warning,
             "the hitbox (" + text(box.topLeft) + " to " + text(box.bottomRight) + ") reaches outside the sprite " +
                 spriteName + formatString(" (%d x %d px) that names it", sprite.srcRect.w, sprite.srcRect.h) +
                 "; the pointer and collisions meet it where the sprite shows nothing");
    }
}

// An object's "collidesWith" naming a group no object is in.
void checkCollisionGroups(std::vector<Told>& told) {
    ObjectCollisionPropsProcessor* processor = ObjectCollisionPropsProcessor::getInstance();
    ObjectManager* objects = ObjectManager::getInstance();
    if (!processor || !objects) return;
    for (const auto& [objectName, group] : processor->objectGroups()) {
        const auto prototype = objects->prototypes().find(objectName.c_str() ? objectName.c_str() : "");
        if (prototype == objects->prototypes().end() || !prototype->second || !prototype->second->origin) continue;
        for (const znCharStr& listed : group.collidesWith) {
            if (processor->hasGroup(listed) || !listed.c_str()) continue;
            tell(told, prototype->second->origin->withKey("collidesWith"), ProblemSeverity::Error,
                 std::string("no colliding object is in group ") + listed.c_str() + "; the name is ignored", listed.c_str());
        }
    }
}

// The launcher shows a scene whose language is the one in use: Hungarian
// first, then the language file's, or one a button switches to
// (SWITCH_TO_<code>). A language nothing leads to is never shown.
void checkSceneLanguages(const IniKeyUsage& usage, std::vector<Told>& told) {
    std::set<std::string> reachable{"HUN"};
    for (const auto& [name, file] : usage.files) {
        for (const auto& [section, keys] : file.document) {
            for (const auto& [key, value] : keys) {
                if (file.kind == "language" && key == "language") reachable.insert(std::string(trimView(value)));
                if (key != "sceneMessageData") continue;
                const std::string command(trimView(std::string_view(value).substr(0, value.find(','))));
                if (command.rfind("SWITCH_TO_", 0) == 0) reachable.insert(command.substr(10));
            }
        }
    }
    for (const auto& [name, file] : usage.files) {
        if (file.kind != "object scene" || !file.keysUsed.count({"Config", "language"})) continue;
        const std::string& language = file.document.at("Config").at("language");
        if (language.empty() || reachable.count(language)) continue;
        tell(told, DataPlace{name, "Config", "language"}, ProblemSeverity::Error,
             "no language file names " + language + " and no button switches to it (SWITCH_TO_" + language +
                 "); the scene is never shown",
             language);
    }
}

// A button's message that no scene takes: the button draws, takes the
// focus and looks clicked, and nothing happens. Told at the key that gives
// the message (the placement's, else the object definition's).
void checkButtonMessages(const IniKeyUsage& usage, const std::vector<ObjectScene*>& scenes, std::vector<Told>& told) {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    const auto writtenIn = [&usage](const DataPlace& place) {
        const auto file = usage.files.find(place.file);
        if (file == usage.files.end()) return false;
        const auto section = file->second.document.find(place.section);
        return section != file->second.document.end() && section->second.count("sceneMessageData") != 0;
    };
    std::set<std::pair<std::string, std::string>> done;
    for (ObjectScene* scene : scenes) {
        for (ObjectBase* object : *scene->objects) {
            auto* button = dynamic_cast<MenuButton*>(object);
            if (!button || !button->sceneMessage) continue;
            bool taken = false;
            for (const auto& other : acts->sceneList())
                if (other && other->takesSceneMessage(*button->sceneMessage)) taken = true;
            if (taken) continue;
            const DataPlace* at = nullptr;
            if (object->placedAt && writtenIn(*object->placedAt))
                at = object->placedAt.get();
            else if (object->origin && writtenIn(*object->origin))
                at = object->origin.get();
            if (!at || !done.insert({at->file, at->section}).second) continue;
            const auto* text = dynamic_cast<const SceneMsgSendString*>(button->sceneMessage.get());
            const std::string what = text ? formatString("the message %s for menu %d", text->text.c_str(), text->number)
                                          : std::string("its message");
            // A warning like the other measures of what the player meets: the
            // data takes effect as written, and is surely not meant.
            tell(told, at->withKey("sceneMessageData"), ProblemSeverity::Warning,
                 "no scene takes " + what + " (a menu takes MENU5, its entries' commands and SWITCH_TO_<code>)"
                 "; a click on the button does nothing",
                 text ? text->text : std::string());
            // What the message is for follows from the key and from the
            // scene's own settings (a menu's language and number): when
            // either went wrong, that is the mistake, told already.
            if (object->placedAt) told.back().measuredAgainst = DataPlace{object->placedAt->file, "Config", ""};
        }
    }
}

}  // namespace

void checkLoadedData(const IniKeyUsage& usage, std::vector<Told>& told) {
    const std::vector<ObjectScene*> scenes = objectScenes();
    checkSceneLanguages(usage, told);
    checkCollisionGroups(told);
    checkLabelsOnButtons(scenes, told);
    checkLabelGlyphs(usage, told);
    checkPlacementsOnScreen(scenes, told);
    checkHitboxesAgainstSprites(usage, told);
    checkButtonMessages(usage, scenes, told);
}
