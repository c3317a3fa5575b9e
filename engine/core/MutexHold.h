#pragma once
// Holds an SDL mutex for the scope it lives in.
#include <SDL.h>

class MutexHold {
public:
    explicit MutexHold(SDL_mutex* lock) : lock_(lock) { SDL_LockMutex(lock_); }
    ~MutexHold() { SDL_UnlockMutex(lock_); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    SDL_mutex* lock_;
};
