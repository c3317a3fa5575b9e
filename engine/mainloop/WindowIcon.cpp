/*
 * Loads an image file through SDL_image, sets it as the window's icon, and frees the loaded
 * surface on success.
 */
#include "engine/mainloop/WindowIcon.h"

#include <SDL_image.h>

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"

int setWindowIcon(SDL_Window* window, const std::string& path) {
    if (!window) return 0;
    filesread::note(path);
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    // The 1 has IMG_Load_RW close the stream, even when loading fails.
    SDL_Surface* icon = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!icon) {
        logMessage(LOG_WARNING, "MainLoop::setWindowIcon", "Couldn't load the window icon %s: %s", path.c_str(),
                   SDL_GetError());
        return 0;
    }
    // The window keeps its own copy.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return 1;
}
