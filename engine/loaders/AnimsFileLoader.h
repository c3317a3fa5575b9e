#pragma once
// Reads an animation file: an optional "SpriteSource" sprite file loaded
// first, then one section per animation with its "sprites" and its "frames"
// (frames, "goto" jumps and a "colorTint"). Each animation is handed to the
// sprite manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FileLoaderBase.h"
#include "engine/media/znAnimSprite.h"

class AnimsFileLoader : public FileLoaderBase {
public:
    // Loads each file once per run.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "animations"; }

    ReturnCode processSpriteSourceSection();
    void processAllAnimations();
    // Builds the animation of the selected section with its sprites; 0, or
    // 7 when its sprites are missing or unknown.
    ReturnCode processSpritesSection();
    ReturnCode addSpritesToAnimation();
    void dealWithAncestorIfPresent();
    void setFrameTimeToPrevTime(znAnimFrame& frame);
    void processGoto(const std::string& entry);
    void processColorTint(const std::string& entry);

    // The number at the start of text: leading blanks skipped, digits up to
    // the first other character, 0 without digits; clamped to the int range.
    static int readLeadingNumber(const std::string& text);

private:
    void processFrames();
    void processFrame(const std::string& entry);

    std::unique_ptr<znAnimSprite> currentAnimation;
    // Target of "goto": the frame created last, added or not.
    znAnimFrame* lastFrame = nullptr;
    // A frame the animation refused stays here while it is the last frame.
    std::unique_ptr<znAnimFrame> refusedFrame;
    int32_t lastTime = 0;
    int frameCounter = 1;
    std::vector<std::string> spriteNames;
};
