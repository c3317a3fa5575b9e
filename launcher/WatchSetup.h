#pragma once
// `tg-launcher --watch`: what the launcher adds to the engine's live reload.
#include <string>

class TGLAUNCHER_MainLoop;

// Call before the main loop is made: from then on the files it reads are
// noted, for the watch.
void prepareWatching();
// Starts the live reload on the data tree below the current folder, with
// the check run as a child process of `program` (this program unless a
// benchmark says otherwise). False (logged) when the files cannot be
// watched; the program then runs as without --watch.
bool startWatching(TGLAUNCHER_MainLoop& loop, std::string program = {});
