#pragma once
// The plain object standing for one tile number of a tiled scene.
#include "engine/objects/ObjectBase.h"

class TileElement : public ObjectBase {
public:
    TileElement();

    using ObjectBase::operator=;
    TileElement& operator=(const TileElement& other) {
        ObjectBase::operator=(other);
        return *this;
    }

    // ObjectBase's keys, then "sprite" when present. 17 when that sprite is
    // unknown, so no tile without a picture is defined.
    ReturnCode readProperties(INIReader& reader) override;
};
