#pragma once
// What a menu's command line asks to start. The data names programs as the
// Windows command interpreter takes them ("cmd /c start X", where X may be
// "notepad FILE" to show a text); both platform layers read them here, so
// that they agree on what the target is and can tell when it is missing.
#include <string>

#include "engine/core/Platform.h"

struct StartCommand {
    // The line is "cmd /c start ..." (any letter case).
    bool viaStart = false;
    // "notepad FILE" (or "notepad.exe FILE") after "start": FILE is to be
    // shown in a text viewer, not run.
    bool viewOnly = false;
    // The one thing to run or open, blanks included, backslashes turned
    // into slashes; empty when the line names nothing after "start".
    std::string target;

    // A web address is opened, never looked for as a file.
    bool targetIsAddress() const { return target.find("://") != std::string::npos; }
};

StartCommand parseStartCommand(const std::string& commandLine);

namespace platform {
// Starts the command line for real, as this system does (PlatformPosix.cpp,
// PlatformWin32.cpp); startHidden calls it unless a test put a starter in
// its place.
StartResult startOnThisSystem(const std::string& commandLine);
}  // namespace platform
