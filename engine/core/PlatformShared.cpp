// The parts of the platform layer that are the same on every system: the
// stand-ins tests put in place of starting programs and showing messages,
// and the message shown to the user.
#include <SDL.h>

#include <cstdio>

#include "engine/core/Platform.h"
#include "engine/core/StartCommand.h"

namespace platform {

namespace {
ProcessStarter& starter() {
    static ProcessStarter current = nullptr;
    return current;
}

MessageShower& shower() {
    static MessageShower current = nullptr;
    return current;
}
}  // namespace

ProcessStarter setProcessStarter(ProcessStarter s) {
    ProcessStarter previous = starter();
    starter() = s;
    return previous;
}

StartResult startHidden(const std::string& commandLine) {
    if (starter()) return starter()(commandLine);
    return startOnThisSystem(commandLine);
}

MessageShower setMessageShower(MessageShower s) {
    MessageShower previous = shower();
    shower() = s;
    return previous;
}

bool showErrorMessage(const std::string& title, const std::string& text) {
    if (shower()) return shower()(title, text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0) return true;
    std::fprintf(stderr, "%s\n\n%s\n", title.c_str(), text.c_str());
    return false;
}

}  // namespace platform
