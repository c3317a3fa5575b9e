/*
 * Turns an engine message into text for a data author by finding the message in an ordered table
 * of patterns and adding what the engine does as a result. The lookup picks a rule from the
 * message and the data key it concerns, and the text function then applies that rule, or just
 * trims the message when there is none. Look up the message as the engine gave it: many patterns
 * are tied to its end and would no longer match once a consequence is appended. The only shared
 * state is the constant table and its compiled form, built once and not changed afterwards.
 */
#include "launcher/DataCheckMessages.h"

#include <regex>
#include <vector>

namespace {

// Rows fill a MessageRule by position, so a row that sets a later flag has to write the severity
// before it, even when it is plain E. Rows that stop after the consequence take the severity
// MessageRule gives by default.
constexpr ProblemSeverity E = ProblemSeverity::Error;
constexpr ProblemSeverity W = ProblemSeverity::Warning;

// One row of the table: a message and a key to recognise, and the rule to hand out for them. Rows
// live as long as the program, which lets the compiled list and callers keep pointers into them.
struct Entry {
    // Regular expression source, so literal dots, pluses and parentheses need a double backslash
    // here. Alternatives must stand inside parentheses: the "^" put in front later binds only to
    // the first one, so "A|B" would become "^A|B" and find B anywhere in a message. Add "$" when
    // the end of the message matters too, as in "/ position$".
    const char* pattern;  // matched at the message's start
    // Compared whole and case-sensitively, not as a pattern. It must not be null, since its first
    // character is read to tell whether the row is tied to a key.
    const char* key;      // only at this key ("" any)
    // Mostly filled by position, with up to five unnamed bools in a row: inserting or reordering
    // bool fields in MessageRule would shift their meaning in these rows and still compile. Here
    // only the consequence and the rewrite pair are read; the severity and the other fields are
    // just passed on to the caller.
    MessageRule rule;
};

// First match wins: key-specific entries stand before general ones.
const Entry kEntries[] = {
    // Reading values.
    {"section not found: TextureMapData", "", {"no sprite of the file is made"}},
    {"section not found: SpriteSource", "", {"no animation of the file is made"}},
    {"section not found: Config, file: .*\\.act$", "", {"the act has no scenes"}},
    {"section not found: Config, file: .*\\.objects$", "", {"no object of the file is defined"}},
    {"section not found: BaseConfig", "", {"every setting keeps its default"}},
    {"section not found: ", "orderOfScenes", {"the scene is skipped"}},
    {"section not found: ", "", {"its keys keep their defaults"}},
    {"Selected section is empty/not exists", "", {"", E, true}},
    {"Requested field not exists: .* / objectName$", "", {"the placement is skipped"}},
    {"Requested field not exists: .* / position$", "", {"the object is not placed"}},
    {"Requested field not exists: .* / (sceneType|filename)$", "sceneType", {"the scene is skipped"}},
    {"Requested field not exists: .* / (sceneType|filename)$", "filename", {"nothing is loaded from this section"}},
    {"Requested field not exists: .* / (type|label|fontName)$", "", {"the object is not defined"}},
    {"Requested field not exists: .* / (name|orderOfScenes)$", "", {"the act has no scenes"}},
    {"Requested field not exists: .* / (orderOfMaps|tileSprites)$", "", {"the scene is not loaded"}},
    {"Requested field not exists: .* / (numberOfRowsColumns|map)$", "", {"the map is left out"}},
    {"Requested field not exists: .* / (topLeft|bottomRight)$", "", {"0, 0 is used"}},
    {"Requested field not exists: ", "", {"its default is used"}},
    {"Needed 2 coords, found: ", "", {"the key keeps its default"}},
    {"Needed 4 colors, found: ", "", {"the colour keeps its default"}},
    {"conversion to (Int|real|double) failed: ", "", {"the key keeps its default"}},
    {"Wrong value for bool: ", "", {"the key keeps its default"}},
    {"Invalid value: ", "", {"the entry is left out"}},
    {"Colour channel out of range", "", {}},
    // Main configuration.
    {"Couldn't load Main Config file", "", {"every setting keeps its default"}},
    {"Defaults will be loaded", "", {"", E, true}},
    {"(Frequency|Channels|Chunksize) out of range", "", {"the value is cut to its field (its low bits are used)"}},
    {"Volume out of range", "", {"its low 8 bits are used, and 128 when they are above it"}},
    {"Font size out of range", "", {.rewriteFrom = ", keeping (\\d+)$", .rewriteTo = "; $1 is used"}},
    {"Frame time must be above 0", "", {"the frame is taken as written"}},
    {"Unknown language", "", {"", E}},
    {"No starting act is configured", "", {"the window stays empty", E, false, false, false, false, true}},
    // Files named by the data.
    {"File opening error\\. File: ", "Starting Act", {"no act is loaded and the window stays empty"}},
    {"File opening error\\. File: ", "filename", {"the scene is skipped"}},
    {"File opening error\\. File: ", "", {"the file is not loaded"}},
    {"Something wrong, loading interrupted", "", {"", E, true}},
    {"Couldn't find texture Map", "", {"", E, true}},
    {"Couldn't find texture: ", "", {"the sprites of this file have no picture"}},
    {"Couldn't load texture: ", "", {"the sprites of this file have no picture"}},
    {"Picture refused, ", "", {"the sprites of this file have no picture"}},
    {"Texture is NULL!", "", {"", E, true}},
    {"Couldn't load font: ", "", {"its texts are not drawn"}},
    {"Couldn't find sound sample: ", "", {"the sound is silent"}},
    {"Picture file ", "", {}},
    {"Couldn't load the window icon ", "", {"the window has no icon of its own"}},
    {"Incoming char\\+ string was longer than 100 chars", "", {"the name is cut to its first 100 characters"}},
    // Acts and scenes.
    {"scene listed in orderOfScenes not found: ", "", {"the scene is skipped"}},
    {"Scene type is not registered: ", "", {"the scene is skipped"}},
    {"Couldn't register scene", "", {"", E, true}},
    {"SceneID is invalid", "", {"the act is not kept, and its scenes stay until the program ends", E, false, false, false, false, true}},
    {"The .* menu did not load", "", {"", W, false, false, false, false, true}},
    {"Requested reader object is NULL", "", {"", E, true}},
    {"Couldn't find object named: ", "tileSprites", {"tiles of that number are not drawn"}},
    {"Couldn't find object named: ", "labelObject", {"the button has no label"}},
    {"Couldn't find object named: ", "", {"the placement is skipped"}},
    {"Ancestor not found: ", "", {"the placement is skipped"}},
    {"This object should have been here", "", {"", E, true}},
    {"Something went wrong while generating objects", "", {"", E, true}},
    {"Invalid fadeInfo values", "", {"the scene is shown without a fade"}},
    {"Invalid fadeInfo duration", "", {.rewriteFrom = ", the scene is shown without a fade\\.$", .rewriteTo = "; the scene is shown without a fade"}},
    {"Dialog pieces must be placeable objects", "", {"the piece is left out of the dialog"}},
    {"Drawer set to NORMAL and sliding needs posOffset", "", {"the scene does not slide"}},
    {"sliding distance [XY] is not zero", "", {"the scene does not slide that way"}},
    {"Error while parsing command section", "", {"the section is ignored"}},
    {"Invalid draw queue id", "", {"", E, true}},
    // Objects.
    {"Object type is invalid", "", {"the object is not defined"}},
    {"Object's type field is missing", "", {"the object is not defined"}},
    {"Object not loaded: ", "", {"", E, true}},
    {"Error loading object data", "", {"", E, true}},
    {"Object file: .* loading failed", "", {"", E, true}},
    {"Couldn't create object: ", "", {"the object is not defined"}},
    {"Object already loaded, this one will be skipped: ", "", {"the first definition is kept and this one is ignored"}},
    {"Inheritance for \\.objects files", "", {"the object is defined under the name before '@'"}},
    {"Inheritance for \\.anims files", "", {"the animation is defined under the name before '@'"}},
    {"Inheritance is not implemented for fonts", "", {"the font is defined under the name before '@'"}},
    {"Font not found: ", "", {"the system font is used", E, false, false, false, true}},
    {"Couldn't find .* font for object", "", {.rewriteFrom = "\\. Loading text with system font\\.$", .rewriteTo = "; the label is drawn with the system font"}},
    {"AnimSprite not found: ", "", {"the object shows no animation", E, false, false, false, true}},
    {"Couldn't load animation named", "", {"the object shows no animation"}},
    {"Current Sprite is NULL", "", {"the object shows nothing"}},
    {"No current sprite to render", "", {"the object shows nothing"}},
    {"No sprite to render", "", {"the object shows nothing"}},
    {"Texture not created from text", "", {"the label shows nothing"}},
    {"Animated sprite already loaded, will be overwritten", "", {"the later one is used", W}},
    {"Scaled sprite above the largest texture", "", {"the scale is not used"}},
    {"Invalid animation name: ", "", {"the object shows no animation"}},
    {"Sound not defined: ", "", {"the button clicks silently"}},
    {"Sound not found: ", "", {"nothing is played"}},
    {"Couldn't find SceneMsgID: ", "", {"the button sends nothing"}},
    {"Couldn't load sceneMsg data", "", {"the button sends nothing"}},
    {"Couldn't create Scene Message", "", {"the button sends nothing"}},
    {"Item in CollidesWith vector does not exists", "", {"that group is ignored"}},
    {"No 'sprites' field found", "", {"no tile object is defined"}},
    {"Tile skipped, its sprite is not loaded", "", {"no tile object of that name is defined"}},
    // Sprites, hitboxes and animations.
    {"Sprite not found: ", "", {"nothing is made from it", E, false, false, false, true}},
    {"Sprite can't be found: ", "", {"the animation is not made"}},
    {"Animation: .* is invalid", "", {"", E, true}},
    {"No Hitbox found with name: ", "", {"the sprite has no hitbox: the pointer and collisions miss it"}},
    {"Sprite ancestor named: ", "", {"the sprite is made from its own keys only"}},
    {"Sprite already loaded: ", "", {"this definition replaces the earlier one"}},
    {"Anim already loaded: ", "", {"this definition replaces the earlier one"}},
    {"Font already loaded: ", "", {"this definition replaces the earlier one"}},
    {"Sound already loaded: ", "", {"the first definition is kept and this one is ignored"}},
    {"Sprite size must be above 0", "", {"the image's own size is used"}},
    {"Sprite size above the largest texture", "", {"the size is not used"}},
    {"Sprite rectangle ", "", {"only the part inside the image is drawn"}},
    {"Sprite width is 0", "", {"nothing is cut"}},
    {"Ran out of texture", "", {"the remaining sprites are not cut"}},
    {"Slice command without base name", "", {"the section is ignored"}},
    {"Slice size and spacing do not move forward", "", {"the remaining sprites are not cut"}},
    {"First animation frame should have time", "", {"its time is 1"}},
    {"GOTO used without having any data", "", {"the entry is ignored"}},
    {"Sprite Number is invalid", "", {"the frame is left out"}},
    {"colorTint times value parsing error", "", {"the tint keeps its default timing"}},
    {"colorTint color value parsing error", "", {"the tint keeps its default colour"}},
    {"sprites field is mandatory but missing", "", {"the animation is not made"}},
    {"Invalid incoming Font Quality: ", "", {"fast quality is used"}},
    {"Too big volume for sound", "", {"128 is used"}},
    // Tiled scenes.
    {"Invalid sprite number\\. Whole line: ", "", {"the item is skipped"}},
    {"Sprite number is too big", "", {"the item is skipped"}},
    {"Invalid sprite name\\. Whole line: ", "", {"the item is skipped"}},
    {"Item is already in the tileSprites map", "", {"the first number is kept"}},
    {"tile sprite number is expected to be smaller", "", {"that tile number has no object", E, false, false, false, false, false, "tileSprites"}},
    {"Something is wrong with the tile sprites", "", {"tiles of that number are not drawn"}},
    {"Map listed in orderOfMaps not found", "", {"the map is left out"}},
    {"Error while processing map", "", {"the entry is left out and the entries after it move up"}},
    {"Value is too big\\. Map name", "", {"the entry is left out and the entries after it move up", E, false, false, false, false, false, "tileSprites"}},
    {"Map don't have the indicated size", "", {"the map is left out", E, false, false, true}},
    {"Number of rows should be the same for all maps", "", {"the map is left out"}},
    {"Every row should be same-sized", "", {"", E, true}},
    {"Map size out of range", "", {"the map is left out"}},
    {"Map has no tiles", "", {.rewriteFrom = ", it is left out: (.*)$", .rewriteTo = ": $1; the map is left out"}},
    {"Tiles vector is empty", "", {"", E, true}},
    {"TileMaps vector is empty", "", {"", E, true}},
    // The engine's own state, not the data's.
    {"Sound is off: ", "", {"", W, false, true}},
    {"No accelerometer found", "", {"", W, false, true}},
    {"Couldn't open game controller", "", {"", W, false, true}},
};

// A row with its pattern made ready for matching. The entry is pointed to, not copied, so the rule
// handed out is the one in the table itself.
struct Compiled {
    std::regex pattern;
    const Entry* entry;
};

// The list is built by the first call and shared by later ones; the language makes concurrent
// first calls wait for a single build. A malformed pattern makes std::regex throw out of that
// first lookup, whichever message it was for, so a typing error in one row stops the lookup of
// every message.
const std::vector<Compiled>& compiled() {
    // Made when the first problem is looked up: a clean check pays nothing.
    static const std::vector<Compiled> rules = [] {
        std::vector<Compiled> out;
        // Keeps the table's order, on which the first match depends. The loop variable has to stay
        // a reference: the address of a copy would dangle after each turn.
        for (const Entry& entry : kEntries) out.push_back({std::regex(std::string("^") + entry.pattern), &entry});
        return out;
    }();
    return rules;
}

}  // namespace

// Walks the rows in order and returns the first that fits both key and message, or null when none
// does. For "File opening error. File: a.scene" at key "filename", the "Starting Act" row is
// passed over and the next gives "the scene is skipped"; at a key with no row of its own, the
// general row gives "the file is not loaded". An empty key reaches only the general rows. The
// returned pointer belongs to the table and stays valid until the program ends.
const MessageRule* ruleForMessage(const std::string& message, const std::string& key) {
    for (const Compiled& c : compiled()) {
        // The key is tested first, which spares the regex search for rows tied to another key.
        if (*c.entry->key && key != c.entry->key) continue;
        // A search, not a full match: the "^" fixes the start, while whatever follows the pattern,
        // such as a name or a file, is free.
        if (std::regex_search(message, c.pattern)) return &c.entry->rule;
    }
    return nullptr;
}

// True only when the message starts with one of the two prefixes; rfind from position 0 can match
// nowhere else. No row of the table begins like either, so ruleForMessage returns null for these
// messages and they have to be recognised here.
bool isParserMessage(const std::string& message) {
    return message.rfind("Error in line: ", 0) == 0 || message.rfind("Duplicated value: ", 0) == 0;
}

// Works in a fixed order: cut the location, rewrite, then append the consequence. A null rule is
// accepted, and the message then still loses its location. A rule's consequence must be at least
// an empty string, because its first character is read without a null test.
std::string withConsequence(const std::string& message, const MessageRule* rule) {
    std::string text = message;
    // Both marks are required before anything is cut: "Sound not found: click. File: a.scene,
    // section: Main" becomes "Sound not found: click", while "File opening error. File: a.scene"
    // has no section after it and keeps its path.
    if (const size_t place = text.find(". File: "); place != std::string::npos && text.find(", section: ", place) != std::string::npos)
        text.resize(place);
    // Has to follow the cut, since the rewrite patterns end in "$" and would not match with a
    // location still behind them. A text ending in ", keeping 12" then ends in "; 12 is used", the
    // number carried over by $1. When the pattern does not match, the text stays as it was.
    if (rule && rule->rewriteFrom && rule->rewriteTo)
        text = std::regex_replace(text, std::regex(rule->rewriteFrom), rule->rewriteTo);
    // A "; " already in the text, as the rewrites put there, counts as a consequence told, so a
    // second one is not added.
    if (!rule || !*rule->consequence || text.find("; ") != std::string::npos) return text;
    while (!text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == ' ')) text.pop_back();
    // The closing marks are gone by now, so "Sound not found: click." reads "Sound not found:
    // click; nothing is played" and not "click.; nothing is played".
    return text + "; " + rule->consequence;
}
