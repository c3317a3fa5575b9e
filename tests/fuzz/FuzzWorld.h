#pragma once
// The engine set up once for a whole fuzz run, without a window: the
// offscreen video driver, a software renderer on a small surface, fonts and
// the dummy audio device. The data files come from memory: the launcher's
// bundled text files, read once, plus the files an input brings. Images,
// fonts and sounds are read from the bundled resources/ folder.
//
// Data files parse once while their text is unchanged (the bundled ones
// stay so; an input's own are parsed for it), and font faces, once open,
// stay open.
//
// Each input runs inside a Session: it makes the managers the main loop
// makes, loads what the target asks for, drives the scenes for a few
// frames and takes everything down again. The sprite manager alone lives
// for the whole run, so the bundled images are decoded once; a session
// empties it of everything else.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FileHandle.h"

namespace fuzzworld {

// Cuts the input at lines holding only "%%" into at most `count` parts
// (missing parts are empty; a separator past the last part is kept as text).
std::vector<std::string> splitParts(std::string_view input, size_t count);

// Silences the engine's log and gives the ASan options for the run.
void quietLogs();

// Everything a run needs once; call from LLVMFuzzerInitialize. It moves the
// process into the source tree, so relative corpus folders are made
// absolute first.
void start(int* argc, char*** argv);

SDL_Renderer* renderer();

// The files of the current input, by name below "resources/". A session
// serves the bundled files overlaid with these.
void setFile(const std::string& name, std::string text);

class Session {
public:
    // Creates every manager; the main configuration is read from
    // "config/main.config" (the bundled one unless the input brings one).
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads an act as the main loop does (the launcher's scene types are
    // known), then drives the scenes.
    void loadAct(const std::string& actName);
    // Frames of updates, input (pointer moves and clicks spread over the
    // screen, key presses, language switches) and drawing, the last one
    // with a long step.
    void drive(int frames);
    // Every scene removed, act by act and then all at once.
    void tearDownScenes();
};

// One input as a scene file and an object file of its own, separated by a
// line "%%", stored as `sceneFile` and "fuzz/fuzz.objects"; the scene file
// is loaded twice in one act, as scene kinds `firstKind` and `secondKind`,
// and driven for a few frames.
void runSceneFile(std::string_view input, const std::string& sceneFile, const std::string& firstKind,
                  const std::string& secondKind);

}  // namespace fuzzworld
