// Common test entry point: keeps SDL's own log quiet unless asked for, so
// test output shows only what the tests print.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    logToFile = 0;  // tests observe lines through LogCapture, never through files
    if (!std::getenv("TG_TEST_VERBOSE")) SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    return RUN_ALL_TESTS();
}
