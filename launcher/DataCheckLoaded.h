#pragma once
// Checks over what the engine built from the data, once every act is
// loaded: the scenes and their objects, the sprites, hitboxes and fonts.
// What the player would see against the screen (a label wider or taller
// than its button, characters its font lacks, an object off the logical
// screen, a hitbox reaching outside its sprite) and what only the whole
// loaded data can tell (a collision group no object is in, a scene's
// language the launcher does not know). Each is told at the key that
// placed or defined the thing.
#include <vector>

#include "engine/data/INIReader.h"
#include "launcher/DataCheckConsequences.h"

// Needs the engine that loaded the data still running (its managers).
void checkLoadedData(const IniKeyUsage& usage, std::vector<Told>& told);
