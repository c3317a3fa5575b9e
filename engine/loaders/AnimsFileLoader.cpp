/*
 * Turns the sections of an animation file into animations and hands them to the sprite manager.
 * The sprite source is loaded first, because the animations look their sprites up by name in that
 * manager. For each section the sprites are resolved before the frames are read, and a section
 * whose sprites fail is recorded as refused without failing the file. While frames are read,
 * lastFrame, lastTime and frameCounter carry state from one entry to the next, so the entries must
 * be handled in written order.
 */
#include "engine/loaders/AnimsFileLoader.h"

#include <climits>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/data/TextHelpers.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/media/SpriteManager.h"

namespace {
constexpr const char kGoto[] = "goto";
constexpr const char kColorTint[] = "colorTint";
}  // namespace

ReturnCode AnimsFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 1);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    currentAnimation.reset();
    lastFrame = nullptr;
    refusedFrame.reset();
    lastTime = 0;

    const ReturnCode result = processSpriteSourceSection();
    // Skipped when the sprite source failed. Invalid animations do not change the result, which
    // reports only on the sprite source.
    if (result == rc::OK) processAllAnimations();
    currentAnimation.reset();
    lastFrame = nullptr;
    refusedFrame.reset();
    deleteReader();
    return result;
}

ReturnCode AnimsFileLoader::processSpriteSourceSection() {
    // A file without this section is valid; its animations then use sprites the manager already
    // has.
    if (!reader->setSection(0, "SpriteSource")) {
        logMessage(LOG_TRACE, "AnimsFileLoader::processSpriteSourceSection", "No SpriteSource section found.");
        return rc::OK;
    }
    std::string spriteFile;
    if (reader->getString("filename", spriteFile, 1) != rc::OK) {
        logMessage(LOG_ERROR, "AnimsFileLoader::processSpriteSourceSection", "No filename section found.");
        return rc::MALFORMED_DATA;
    }
    // A separate loader object is used, so this loader's own reader stays open on the animation
    // file.
    SpritesFileLoader spritesLoader;
    return spritesLoader.processFile(spriteFile);
}

void AnimsFileLoader::processAllAnimations() {
    SpriteManager* manager = SpriteManager::getInstance();
    if (!manager) return;
    for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
        if (name == "SpriteSource") continue;
        sectionName = name;
        if (processSpritesSection() != rc::OK) {
            // The name is remembered so that the manager can tell a refused animation from one
            // that was never defined.
            manager->refusedAnimSprites.insert(sectionName);
            reader->abandonSection();
            logMessage(LOG_ERROR, "AnimsFileLoader::processAllAnimations", "Animation: %s is invalid.",
                       sectionName.c_str());
            continue;
        }
        // This needs the currentAnimation that processSpritesSection has just built, and has to
        // finish before the animation is moved to the manager.
        processFrames();
        manager->addAnimSprite(sectionName, std::move(currentAnimation));
    }
}

ReturnCode AnimsFileLoader::processSpritesSection() {
    // A fresh object for each section, since the one before was handed over or dropped.
    currentAnimation = std::make_unique<znAnimSprite>();
    dealWithAncestorIfPresent();
    spriteNames.clear();
    if (reader->getStringList("sprites", spriteNames, 1, ',') != rc::OK) {
        logMessage(LOG_ERROR, "AnimsFileLoader::processSpritesSection",
                   "sprites field is mandatory but missing! Section: '%s'", sectionName.c_str());
        currentAnimation.reset();
        return rc::MALFORMED_DATA;
    }
    return addSpritesToAnimation();
}

ReturnCode AnimsFileLoader::addSpritesToAnimation() {
    SpriteManager* manager = SpriteManager::getInstance();
    for (const std::string& spriteName : spriteNames) {
        // A missing manager is treated like an unknown sprite. One unknown name refuses the whole
        // animation, including the sprites already added.
        znSprite* sprite = manager ? manager->getSprite(spriteName) : nullptr;
        if (!sprite) {
            logMessage(LOG_ERROR, "AnimsFileLoader::addSpritesToAnimation", "Sprite can't be found: %s",
                       spriteName.c_str());
            currentAnimation.reset();
            return rc::MALFORMED_DATA;
        }
        currentAnimation->addSprite(sprite);
    }
    return rc::OK;
}

void AnimsFileLoader::dealWithAncestorIfPresent() {
    // An ancestor is only reported; the section is then read with its own data alone.
    splitAncestorName();
    if (!ancestorName.empty()) {
        logMessage(LOG_ERROR, "AnimsFileLoader::dealWithAncestorIfPresent",
                   "Inheritance for .anims files is not implemented because it's working is not straightforward. "
                   "Should it add to the ancestor's data or replace it?");
    }
}

void AnimsFileLoader::processFrames() {
    lastTime = 0;
    // The old pointer may lead into the previous animation, which now belongs to the manager. A
    // "goto" at the start of this list must not reach it.
    lastFrame = nullptr;
    refusedFrame.reset();
    // Holds the number of the frame after the one being read. Frames count from 0, so the first
    // frame gets 1 as its successor.
    frameCounter = 1;
    std::vector<std::string> entries;
    reader->getStringList("frames", entries, 0, ',');
    const DataPlaceScope here(reader->placeOf("frames"));
    for (const std::string& entry : entries) {
        // The two words are tested before plain frames because both contain a "t", which
        // processFrame would take for the time mark. For example, "0 t100, 1, goto 0" makes frame
        // 0 with time 100 and successor 1, then frame 1 with the same time and successor 2, which
        // the jump changes to 0.
        if (entry.find(kGoto) != std::string::npos) {
            processGoto(entry);
        } else if (entry.find(kColorTint) != std::string::npos) {
            processColorTint(entry);
        } else {
            processFrame(entry);
        }
    }
}

void AnimsFileLoader::processFrame(const std::string& entry) {
    auto frame = std::make_unique<znAnimFrame>();
    const int spriteNumber = readLeadingNumber(entry);
    frame->spriteNumber = static_cast<uint8_t>(spriteNumber);
    const size_t t = entry.find('t');
    if (t != std::string::npos) {
        // The time used is the lenient reading; the stricter parse below only decides whether to
        // log. "t0" is logged and still stored as 0, and a following frame without a time then
        // gets 1.
        frame->time = readLeadingNumber(entry.substr(t + 1));
        int written = 0;
        if (INIReader::stringToInt(std::string(trimView(std::string_view(entry).substr(t + 1))), written) != rc::OK ||
            written <= 0)
            logMessage(LOG_ERROR, "AnimsFileLoader::processFrame", "Frame time must be above 0: %s. Animation: %s",
                       entry.c_str(), sectionName.c_str());
        lastTime = frame->time;
    } else {
        setFrameTimeToPrevTime(*frame);
    }
    frame->nextFrame = static_cast<uint8_t>(frameCounter);
    // Taken before addFrame, which may move the frame out of this pointer. The raw address stays
    // valid either way, since a refused frame is kept in refusedFrame.
    lastFrame = frame.get();
    refusedFrame.reset();
    if (currentAnimation->addFrame(frame) != rc::OK) refusedFrame = std::move(frame);
    ++frameCounter;
}

void AnimsFileLoader::setFrameTimeToPrevTime(znAnimFrame& frame) {
    if (lastTime == 0) {
        logMessage(LOG_ERROR, "AnimsFileLoader::setFrameTimeToPrevTime",
                   "First animation frame should have time! Animation: %s", sectionName.c_str());
        // Zero means that no time is known yet. Storing 1 lets later frames without a time inherit
        // it and keeps the error from repeating for each of them.
        lastTime = 1;
    }
    frame.time = lastTime;
}

void AnimsFileLoader::processGoto(const std::string& entry) {
    if (!lastFrame) {
        logMessage(LOG_ERROR, "AnimsFileLoader::processGoto",
                   "GOTO used without having any data. GOTO can't be the first anim frame! Animation: %s",
                   sectionName.c_str());
        return;
    }
    const size_t at = entry.find(kGoto);
    // sizeof counts the terminating zero, so 4 characters are skipped: "goto 3" leaves " 3" and
    // gives 3. This replaces the successor set by processFrame, and of several jumps after one
    // frame the last wins.
    lastFrame->nextFrame = static_cast<uint8_t>(readLeadingNumber(entry.substr(at + sizeof(kGoto) - 1)));
}

void AnimsFileLoader::processColorTint(const std::string& entry) {
    // "colorTint r g b a:tr tg tb ta": the colour after the word and one more
    // character, the four timings after the ":".
    const size_t start = entry.find(kColorTint) + sizeof(kColorTint) - 1 + 1;
    const size_t colon = entry.find(':');
    const std::string colorText =
        start < entry.size() ? entry.substr(start, colon == std::string::npos ? std::string::npos : colon - start)
                             : std::string();
    std::vector<std::string> channels;
    INIReader::splitString(colorText, channels, ' ');
    if (channels.size() < 4) {
        // Without all four channels the target colour is unknown, and fading
        // towards a made-up one would be worse than no tint.
        logMessage(LOG_ERROR, "AnimsFileLoader::processColorTint",
                   "colorTint color value parsing error. Found %d instead of 4. Animation: %s",
                   static_cast<int>(channels.size()), sectionName.c_str());
        return;
    }
    uint8_t rgba[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        INIReader::stringToInt(channels[static_cast<size_t>(i)], value);
        // Only the low eight bits are kept, so 256 becomes 0.
        rgba[i] = static_cast<uint8_t>(value & 0xFF);
    }
    // The colour is stored before the timings are checked; if those are wrong, it stays set while
    // tintTimes keeps its values.
    currentAnimation->tintColor = SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};

    std::string timesText = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    trimLeft(timesText);
    std::vector<int> times;
    INIReader::stringToIntList(timesText, times);
    if (times.size() != 4) {
        logMessage(LOG_ERROR, "AnimsFileLoader::processColorTint",
                   "colorTint times value parsing error. Found %d instead of 4.", static_cast<int>(times.size()));
        return;
    }
    for (int i = 0; i < 4; ++i) currentAnimation->tintTimes[i] = times[static_cast<size_t>(i)];
}

int AnimsFileLoader::readLeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after every digit, so the wider value cannot overflow however long the number
        // is. "12ab" gives 12 and "-5" gives 0.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}
