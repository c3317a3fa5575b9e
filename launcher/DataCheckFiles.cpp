/*
 * Judges files that game data names by what is on disk: missing, a folder, empty, or content of
 * another kind. fileTrouble gives the verdict, and the two functions after it reach it from
 * different ends. explainFileMessage starts from an error message and takes the path out of it.
 * checkNamedFiles starts from the keys in the loaded data, picks those listed in kFileKeys and
 * passes what it finds to the report callback. It also returns the paths whose bytes show that
 * they are no data files. An empty string from fileTrouble means nothing was found wrong.
 */
#include "launcher/DataCheckFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The names carry their article because they are put straight into sentences such as "x is a
// folder, not a sound file".
const char* kindName(NamedFileKind kind) {
    switch (kind) {
        case NamedFileKind::Picture: return "a picture file";
        case NamedFileKind::Font: return "a TrueType font file";
        case NamedFileKind::Sound: return "a sound file";
        case NamedFileKind::Data: return "a data file";
    }
    return "a file";
}

// The size test comes first because compare throws when `at` lies past the end. The prefix is
// measured up to its first zero byte.
bool startsWith(const std::string& bytes, const char* prefix, size_t at = 0) {
    const size_t length = std::strlen(prefix);
    return bytes.size() >= at + length && bytes.compare(at, length, prefix) == 0;
}

// Printable text (what a text editor writes) rather than a binary format.
bool looksLikeText(const std::string& bytes) {
    // No bytes count as not text, so a file that gave nothing to read is never told as holding
    // text.
    if (bytes.empty()) return false;
    for (const char c : bytes) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and count as a control
        // character; as unsigned it is 195 and passes.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
        if (b == 0x7F) return false;
    }
    return true;
}

// Formats SDL_image, SDL_ttf and SDL_mixer read, by their first bytes.
// Formats without a signature (TGA, MOD) are taken as they come.
bool pictureSignature(const std::string& b) {
    return startsWith(b, "\x89PNG") || startsWith(b, "\xFF\xD8\xFF") || startsWith(b, "GIF8") || startsWith(b, "BM") ||
           (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8)) || startsWith(b, "II*") || startsWith(b, "MM\0*") ||
           startsWith(b, "qoif");
}
bool fontSignature(const std::string& b) {
    // The first signature begins with a zero byte, for which startsWith would measure length 0 and
    // match every file. Hence the comparison with an explicit length of 4.
    return (b.size() >= 4 && b.compare(0, 4, std::string("\0\1\0\0", 4)) == 0) || startsWith(b, "OTTO") || startsWith(b, "true") || startsWith(b, "ttcf");
}

// RIFF is a container shared with WEBP pictures, so the tag at byte 8 decides. Only notDataFile
// asks this; fileTrouble does not demand a known signature of a sound.
bool soundSignature(const std::string& b) {
    return (startsWith(b, "RIFF") && startsWith(b, "WAVE", 8)) || startsWith(b, "OggS") || startsWith(b, "fLaC") ||
           startsWith(b, "ID3") || startsWith(b, "MThd");
}

// The default of 16 covers the longest signature test, which ends at byte 12 (4 bytes at offset
// 8).
std::string firstBytes(const std::string& path, size_t most = 16) {
    std::ifstream in(path, std::ios::binary);
    std::string buffer(most, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(most));
    // A file shorter than `most` makes read fail but still fills in what there was, so the length
    // comes from gcount. A file that can't be opened gives an empty string.
    buffer.resize(static_cast<size_t>(in.gcount()));
    return buffer;
}

// What a file named as a data file is instead, when its bytes say so:
// a picture, a font, a sound, or no text at all.
const char* notDataFile(const std::string& path) {
    // More than the signatures need, because the zero byte sought below may come later in a binary
    // file. Null means nothing speaks against data, which includes an empty or unreadable file.
    const std::string bytes = firstBytes(path, 512);
    if (pictureSignature(bytes)) return "a picture file";
    if (fontSignature(bytes)) return "a TrueType font file";
    if (soundSignature(bytes)) return "a sound file";
    if (bytes.find('\0') != std::string::npos) return "no text file";
    return nullptr;
}

// The entries of a key's value: one file, or a comma list of them.
std::vector<std::string> entriesOf(const std::string& value, bool list) {
    std::vector<std::string> entries;
    if (list)
        INIReader::splitString(value, entries, ',');
    else
        entries.push_back(value);
    return entries;
}

// One key whose value names files. A row applies when the file's kind, the section and the key all
// match exactly, so a misspelt string here silently turns the check off.
struct FileKey {
    const char* fileKind;  // the reader's kind
    const char* section;   // "" any section
    const char* key;
    NamedFileKind kind;
    bool list;
    bool belowResources;  // read with getFilePath: "resources/" + the value, no ":::" form
    // Follows the trouble after "; ", so it is worded as the second half of a sentence.
    const char* consequence;
};

// No two rows match the same key of the same section, so an entry is told once per place it is
// named. A new key that names files needs a row here to be checked.
const FileKey kFileKeys[] = {
    {"config", "BaseConfig", "System Font", NamedFileKind::Data, false, false, "the engine has no system font"},
    {"config", "BaseConfig", "Window Icon", NamedFileKind::Picture, false, false, "the window has no icon of its own"},
    {"config", "Startup", "Starting Act", NamedFileKind::Data, false, false, "no act is loaded and the window stays empty"},
    {"sprites", "TextureMapData", "filename", NamedFileKind::Picture, false, true, "its sprites have no picture"},
    {"sprites", "TextureMapData", "hitboxFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"fonts", "", "filename", NamedFileKind::Font, false, true, "its texts are not drawn"},
    {"sounds", "", "filename", NamedFileKind::Sound, false, true, "the sound is silent"},
    {"animations", "SpriteSource", "filename", NamedFileKind::Data, false, false, "it is not loaded"},
    {"act", "", "filename", NamedFileKind::Data, false, false, "the scene is skipped"},
    {"objects", "Config", "spriteFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"objects", "Config", "animationFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"objects", "Config", "soundFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"objects", "Config", "fontFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"object scene", "Config", "soundFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"object scene", "Config", "spriteFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"object scene", "Config", "objectFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"tiled scene", "Config", "soundFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"tiled scene", "Config", "spriteFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
    {"tiled scene", "Config", "objectFiles", NamedFileKind::Data, true, false, "it is not loaded, nor are the files after it in the list"},
};

}  // namespace

// The tests run from the outside in: existence, type, size, then content. Each message starts with
// or contains the path and has no full stop, since callers append the consequence.
std::string fileTrouble(const std::string& path, NamedFileKind kind) {
    // With an error code the filesystem calls don't throw; a path whose status can't be had is
    // told as not found.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "file not found: " + path;
    if (fs::is_directory(status)) return path + " is a folder, not " + kindName(kind);
    if (!fs::is_regular_file(status)) return path + " is not a plain file";
    // When the size can't be had, the empty test is skipped and the content decides.
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size == 0) return path + " is empty (0 bytes), not " + kindName(kind);
    // Data has no signature of its own, so it is accepted unless its bytes show something else.
    if (kind == NamedFileKind::Data) {
        if (const char* other = notDataFile(path)) return path + " is " + other + ", not a data file";
        return {};
    }
    const std::string bytes = firstBytes(path);
    // For a sound this is true without looking, since formats without a signature must pass. That
    // is why the next line leaves sounds out: they still have to go through the text test.
    const bool known = kind == NamedFileKind::Picture ? pictureSignature(bytes)
                       : kind == NamedFileKind::Font  ? fontSignature(bytes)
                                                      : true;
    if (known && kind != NamedFileKind::Sound) return {};
    // Comes before the general message because it tells the author more, for example when a web
    // page was saved under a picture's name.
    if (looksLikeText(bytes)) return path + " holds text, not " + std::string(kindName(kind));
    if (!known) return path + " is not " + std::string(kindName(kind)) + " the engine can read";
    return {};
}

// Turns "File opening error. File: a/b.ini, ReturnCode: 2" into the trouble of a/b.ini plus a
// consequence. The caller's consequence wins unless it is null or empty. A message that fits no
// pattern gives an empty string.
std::string explainFileMessage(const std::string& message, const char* consequence) {
    struct Pattern {
        const char* regex;
        NamedFileKind kind;
        const char* consequence;
    };
    static const Pattern patterns[] = {
        {"^Couldn't find texture: (.*)$", NamedFileKind::Picture, "its sprites have no picture"},
        {"^Couldn't load texture: (.*)$", NamedFileKind::Picture, "its sprites have no picture"},
        {"^Couldn't load font: (.*)$", NamedFileKind::Font, "its texts are not drawn"},
        {"^Couldn't find sound sample: (.*)$", NamedFileKind::Sound, "the sound is silent"},
        {"^File opening error\\. File: (.*), ReturnCode: \\d+$", NamedFileKind::Data, "it is not loaded"},
    };
    for (const Pattern& pattern : patterns) {
        // Skips the leading ^ and compares the next 8 characters ("Couldn't" or "File ope"), so
        // that a regex is built only for messages that may match. A new pattern therefore needs 8
        // plain characters after its ^.
        if (message.rfind(std::string(pattern.regex).substr(1, 8), 0) != 0) continue;
        std::smatch match;
        if (!std::regex_match(message, match, std::regex(pattern.regex))) continue;
        const std::string path = match[1];
        std::string trouble = fileTrouble(path, pattern.kind);
        // The engine failed on the file although nothing shows from outside, so the message still
        // has to say something.
        if (trouble.empty()) trouble = path + " could not be read as " + kindName(pattern.kind);
        return trouble + "; " + (consequence && *consequence ? consequence : pattern.consequence);
    }
    return {};
}

// Reports each troubled entry with the file, section and key that named it. The result is narrower
// than the reports: missing, empty and folder paths are told but not returned.
std::set<std::string> checkNamedFiles(const IniKeyUsage& usage, const NamedFileReport& report) {
    std::set<std::string> notData;
    for (const auto& [name, file] : usage.files) {
        for (const FileKey& fileKey : kFileKeys) {
            if (file.kind != fileKey.fileKind) continue;
            for (const auto& [section, keys] : file.document) {
                if (*fileKey.section && section != fileKey.section) continue;
                const auto value = keys.find(fileKey.key);
                // A key that isn't recorded as used is passed over, since the consequence in the
                // table would not come about.
                if (value == keys.end() || !file.keysUsed.count({section, fileKey.key})) continue;
                for (const std::string& entry : entriesOf(value->second, fileKey.list)) {
                    // An empty entry below resources would become "resources/" and be told as a
                    // folder.
                    if (entry.empty()) continue;
                    // Normalizing gives one spelling per path, so "resources/x/../a.png" and
                    // "resources/a.png" are the same in messages and in the returned set.
                    const std::string path = fs::path(fileKey.belowResources ? "resources/" + entry
                                                                             : INIReader::resolvePath(entry))
                                                 .lexically_normal()
                                                 .generic_string();
                    const std::string trouble = fileTrouble(path, fileKey.kind);
                    if (trouble.empty()) continue;
                    report(name, section, fileKey.key, trouble + "; " + fileKey.consequence, entry);
                    // Only content of another kind gets in here, because only then can a loader
                    // have read something and told problems that follow from the wrong name.
                    if (fileKey.kind == NamedFileKind::Data && fs::is_regular_file(path) && notDataFile(path))
                        notData.insert(path);
                }
            }
        }
    }
    return notData;
}
