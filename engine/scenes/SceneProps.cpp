/*
 * Changes scene flags through the helper shared by flag bytes.
 */
#include "engine/scenes/SceneProps.h"

#include "engine/core/FlagByte.h"

void SceneProps::changeProp(int value, int set) { changeFlagBits(flags, value, set, "SceneProps::changeProp"); }
