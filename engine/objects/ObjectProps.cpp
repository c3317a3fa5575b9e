/*
 * Changes an object's flags in place through the shared flag-byte helper.
 */
#include "engine/objects/ObjectProps.h"

#include "engine/core/FlagByte.h"

void ObjectProps::changeProp(int value, int set) { changeFlagBits(flags, value, set, "ObjectProps::changeProp"); }
