#pragma once
// Assembles a dialog window's frame from object definitions: four corner
// pieces, four edge pieces stretched along the sides and a centre piece
// stretched over the inner area, all tinted alike. Lives only while one
// "DialogWindow" command section of a scene file is read.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"

class INIReader;
class ObjectBase;

class DialogWindowBuilder {
public:
    // `reader` is positioned on the command section; pieces are appended to
    // `objects` and belong to the scene `sceneId`.
    DialogWindowBuilder(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId = -1);

    // Reads the section and appends the pieces: edges, centre, corners. 11
    // (nothing built) when the inner area's corner or size is missing.
    static ReturnCode build(INIReader& reader, std::vector<ObjectBase*>& objects, int32_t sceneId);

    // "centerAreaTopLeft" and "centerAreaSize" (required), "colorTint",
    // "visible".
    ReturnCode readWindowValues();
    // Left, right, top and bottom edges from "straightObjects".
    void createDialogStraightElements();
    // The centre from "centerObject".
    void createCenterElement();
    // Top-left, top-right, bottom-left and bottom-right corners from
    // "cornerObjects".
    void createDialogCornerElements();

private:
    enum class Place { LEFT, RIGHT, TOP, BOTTOM, CENTER, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    // An instance of the named definition at the place's position and scale,
    // appended to the objects; skipped (logged by the object manager) when
    // the definition is unknown.
    void createPiece(const std::string& definition, Place place);
    // Reads a list of exactly four names; logs `countMessage` otherwise.
    bool readFourNames(const char* key, const char* countMessage, std::vector<std::string>& names);

    INIReader* reader;
    std::vector<ObjectBase*>* objects;
    ObjectBase* current = nullptr;
    float centerAreaTopLeft[2]{0.0f, 0.0f};
    float centerAreaSize[2]{0.0f, 0.0f};
    SDL_Color colorTint{255, 255, 255, 255};
    int32_t visible = 1;
    int32_t sceneId;
};
