#pragma once
// Result of engine operations: 0 for success, one of the codes below otherwise.
// Failures travel as these codes plus a log line; nothing throws.

using ReturnCode = int;

namespace rc {
constexpr ReturnCode OK = 0;
constexpr ReturnCode NO_RENDERER = 4;
constexpr ReturnCode AUDIO_DEVICE_FAILED = 5;
constexpr ReturnCode FILE_NOT_OPENED = 6;       // cannot be opened, or no file set
constexpr ReturnCode MALFORMED_DATA = 7;        // bad line, failed conversion, wrong count, duplicate, bad boolean
constexpr ReturnCode FILE_NOT_READ = 8;         // cannot be read whole
constexpr ReturnCode END_OF_FILE = 9;           // internal to the parser, reported as OK
constexpr ReturnCode ALREADY_LOADED = 10;       // treated as success by every loader
constexpr ReturnCode KEY_MISSING = 11;
constexpr ReturnCode NO_VALID_SECTION = 12;
constexpr ReturnCode UNKNOWN_SPRITE = 17;
constexpr ReturnCode NAME_ALREADY_DEFINED = 18;
constexpr ReturnCode UNKNOWN_ANIMATION = 21;
constexpr ReturnCode FONT_ALREADY_OPEN = 22;
constexpr ReturnCode SCENE_IDS_NOT_CONSECUTIVE = 24;
constexpr ReturnCode INVALID_LIST_ENTRIES = 27;
}  // namespace rc
