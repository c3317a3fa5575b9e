#pragma once
// Typed access to one data file: resolves the name below "resources/" (or
// takes a ":::"-prefixed name as the path itself), parses the file into its
// own document, keeps one selected section and converts values on request.
// Every getter logs its problems with section and key named, returns a
// ReturnCode and writes its output only on success.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/core/ReturnCode.h"
#include "engine/core/znCharStr.h"
#include "engine/data/IniDocument.h"
#include "engine/data/IniParseCache.h"
#include "engine/data/IniSourceMap.h"

// Which sections and keys of each file the engine asked for, so that a data
// check can name what it never looked at (and so ignored). Files are keyed
// by the name the data gives them.
struct IniKeyUsage {
    struct File {
        IniSectionOrder sections;                       // file order
        std::map<std::string, std::vector<std::string>> keys;  // file's keys per section
        std::set<std::string> sectionsUsed;
        std::set<std::pair<std::string, std::string>> keysUsed;
        IniSourceMap source;  // from the file's first parse
        IniSectionMap document;
        std::string kind;  // as the loader that read it named it
        // Every kind a loader asked for the file as, with the place that
        // named it (the first one per kind), also when the file had been
        // loaded already and was not read again.
        std::map<std::string, DataPlace> requestedAs;
        // Keys the engine read that the key registry (DataKeys.h) does not
        // list for the file's kind: a fault of the registry, for tests.
        std::set<std::pair<std::string, std::string>> undeclaredReads;
        bool parsed = false;
    };
    std::map<std::string, File> files;
};

class INIReader {
public:
    // The file, section and key the innermost living reader looked at last
    // (empty outside every reader): where a loader's own message belongs
    // when it gave no place of its own.
    static const DataPlace& lastReadPlace(uint64_t* since = nullptr);
    // Records key usage of every reader created while set (null: off).
    static void setKeyUsage(IniKeyUsage* usage);
    // Readers of files served from memory take unchanged documents from the
    // cache while one is set (null: off; see IniParseCache).
    static void setParseCache(IniParseCache* cache);

    // With loadOnce 1, a path already in LoadedFiles is not parsed again and
    // the status becomes 10; a new path is registered before its parse.
    INIReader(const std::string& fileName, int loadOnce);
    // A reader over text held in memory (never registered as loaded);
    // fileName only names it in messages.
    static std::unique_ptr<INIReader> fromText(const std::string& fileName, std::string_view text);
    ~INIReader();
    INIReader(const INIReader&) = delete;
    INIReader& operator=(const INIReader&) = delete;

    // ":::name" -> "name"; anything else -> "resources/" + name.
    static std::string resolvePath(const std::string& fileName);

    // 0, 6 (cannot open), 8 (cannot read) or 10 (already loaded).
    ReturnCode getStatus() const { return status_; }
    const std::string& getFileName() const { return fileName_; }
    // The kind of data file, as its loader names it (see DataKeys.h).
    void setKind(const char* kind);
    const std::string& getKind() const { return kind_; }
    // The place of key in the selected section.
    DataPlace placeOf(const std::string& key) const {
        return DataPlace{fileName_, selectedSection_.empty() ? requestedSection_ : selectedSection_, key};
    }
    const IniSectionMap& getSections() const { return sections_; }
    const IniSectionOrder& getSectionOrder() const { return sectionOrder_; }

    // True for a section with keys and for a header written without any
    // key (which is not part of the document and cannot be selected).
    bool sectionDeclared(const std::string& name) const;

    // The engine gives up on the selected section after a problem it has
    // reported: its other keys are not further mistakes of their own.
    void abandonSection() const;

    // Section selection; sections are visited in file order.
    bool setSection(int mandatory, const std::string& name);
    std::string setFirstSection();
    std::string nextSection();
    std::string getSelectedSection() const { return selectedSection_; }
    uint32_t getSectionIndex() const { return sectionIndex_; }

    // 0, or 12 (logged) when no existing section is selected.
    ReturnCode selectedSectionValid() const;
    // 0, or 11 when the selected section lacks the key (logged if mandatory is 1).
    ReturnCode fieldValid(const std::string& key, int mandatory) const;
    // Silent test for an optional key.
    bool fieldExists(const std::string& key) const;

    ReturnCode getString(const std::string& key, std::string& out, int mandatory) const;
    // "resources/" followed by the value; the key is always mandatory.
    ReturnCode getFilePath(const std::string& key, std::string& out) const;
    // Appends the pieces of the value split at the separator.
    ReturnCode getStringList(const std::string& key, std::vector<std::string>& out, int mandatory,
                             char separator) const;
    // Appends exactly two comma-separated pieces; any other count gives 7.
    ReturnCode getVectorStrList(const std::string& key, std::vector<std::string>& out, int mandatory) const;
    ReturnCode getVectorReal(const std::string& key, float& first, float& second, int mandatory) const;
    ReturnCode getVectorInt(const std::string& key, int& first, int& second, int mandatory) const;
    // Four space-separated integers, red green blue alpha, low 8 bits kept.
    // A channel that fails to convert is logged and becomes 0; the getter
    // still succeeds.
    ReturnCode getColor(const std::string& key, SDL_Color& out, int mandatory) const;
    ReturnCode getInt(const std::string& key, int& out, int mandatory) const;
    // A missing key is never logged for reals and doubles.
    ReturnCode getReal(const std::string& key, float& out, int flag) const;
    ReturnCode getDouble(const std::string& key, double& out, int flag) const;
    // true/yes/on/1 and false/no/off/0 in any letter case.
    ReturnCode getBoolean(const std::string& key, int& out, int mandatory) const;
    // Appends the comma-separated pieces as names.
    ReturnCode getIdList(const std::string& key, std::vector<znCharStr>& out, int mandatory) const;

    // Conversions: leading whitespace is skipped, anything left over after
    // the number fails (7, logged); the empty text is 0. Integers beyond the
    // 32-bit range are clamped.
    static ReturnCode stringToInt(const std::string& text, int& out);
    static ReturnCode stringToReal(const std::string& text, float& out);
    static ReturnCode stringToDouble(const std::string& text, double& out);
    // Appends every entry that converts; 27 if any entry did not.
    static ReturnCode stringListToIntList(const std::vector<std::string>& list, std::vector<int>& out);
    static ReturnCode stringToIntList(const std::string& text, std::vector<int>& out);
    // Cuts at every separator and trims each piece. The empty text gives no
    // piece, a separator at the very end no trailing piece; two separators in
    // a row (or one at the start) give an empty piece.
    static void splitString(const std::string& text, std::vector<std::string>& out, char separator);
    // The same pieces as splitString, as views into `text`: the first `most`
    // go to `out`; returns how many there are in all.
    static size_t splitViews(std::string_view text, char separator, std::string_view* out, size_t most);

private:
    INIReader() = default;
    // The stored value of key in the selected section, or null with the
    // getter's code (12 or 11) in result.
    const std::string* lookup(const std::string& key, int mandatory, ReturnCode& result) const;
    ReturnCode parseFile(const std::string& path, IniSourceMap* sourceMap);
    void recordUsage();
    void noteKeyUsed(const std::string& key) const;
    // placeOf(key) for a getter's own scope, held by the reader and assigned
    // in place, so that reading a value allocates nothing for its place. A
    // getter may call another only for the same key.
    const DataPlace& keyPlace(const std::string& key) const;
    static uint64_t newPlaceId();
    // Selects name (empty: none) and finds its keys once for every getter.
    void selectSection(const std::string& name);
    // 11, logged as fieldValid logs it when mandatory is 1.
    ReturnCode keyMissing(const std::string& key, int mandatory) const;
    // Two comma-separated values of one kind, each read by convert.
    template <typename T>
    ReturnCode getPair(const std::string& key, T& first, T& second, int mandatory,
                       ReturnCode (*convert)(const std::string&, T&)) const;

    std::string fileName_;
    std::string kind_;
    std::string selectedSection_;
    const IniSection* selectedKeys_ = nullptr;  // in sections_, which never changes after the parse
    mutable DataPlace keyPlace_;
    std::string requestedSection_;  // the last one asked for by name, even if missing
    // Names the file and section that getters' places hold: renewed, from
    // one count for all readers, whenever either changes, so that a place
    // holding the same one needs only its key copied.
    uint64_t placeId_ = newPlaceId();
    mutable uint64_t keyPlaceId_ = 0;
    uint32_t sectionIndex_ = 0;
    ReturnCode status_ = 0;
    IniSectionMap sections_;
    IniSectionOrder sectionOrder_;
    IniSectionOrder keylessSections_;
    // The reader that was innermost when this one was made.
    DataPlace outerPlace_;
    // What named the file: the innermost of a place scope and the key read
    // last, when the reader was made.
    DataPlace namedAt_;
    uint64_t outerStamp_ = 0;
    bool tracksPlace_ = false;
    IniKeyUsage::File* usage_ = nullptr;
};
