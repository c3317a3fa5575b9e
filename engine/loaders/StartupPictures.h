#pragma once
// The picture files an act is about to load, found ahead of the loaders:
// the act's scene files, the sprite and object files they name, the object
// files' sprite and animation files, the animations' sprite files, and the
// picture each sprite file cuts, in the order the loaders come to them,
// each once. Paths are as the sprite loader names its pictures.
//
// Safe on a thread of its own: it reads the files itself (nothing is
// registered as read or loaded), parses them into documents of its own and
// touches no manager. Its parses log as any parse does; a caller on another
// thread keeps the log quiet there (LogQuietScope). Whatever it cannot
// read or understand it passes over: the loaders meet it again and tell.
#include <string>
#include <vector>

std::vector<std::string> picturesOfAct(const std::string& actFile);
