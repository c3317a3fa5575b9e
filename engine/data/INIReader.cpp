/*
 * Reads typed values out of one parsed ini document. The constructor turns a file name into a
 * path, fills the sections from a kept parse or through INIParser, and leaves the outcome in
 * status_; fromText parses text held in memory instead. A caller then selects a section with
 * setSection, or walks them with setFirstSection and nextSection, and the getters search that
 * section through lookup before they copy, split or convert the text. The last place read, the
 * usage record and the parse cache are variables shared by all readers.
 */
#include "engine/data/INIReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/data/DataKeys.h"
#include "engine/data/FileHandle.h"
#include "engine/data/INIParser.h"
#include "engine/data/LoadedFiles.h"
#include "engine/data/TextHelpers.h"

namespace {

// A name with this prefix is used as a path of its own: resolvePath turns ":::a/b.ini" into
// "a/b.ini", while "a/b.ini" becomes "resources/a/b.ini".
constexpr const char kOwnPathPrefix[] = ":::";

// Calls visit with every piece of text between separators, trimmed: the one
// way of splitting a list that every getter shares. An empty text has no
// pieces, and a separator at the end opens none.
template <typename Visit>
void forEachPiece(std::string_view text, char separator, Visit&& visit) {
    // "a,,b," visits "a", "" and "b": after the last comma start equals the size and the loop
    // ends. Empty pieces in the middle are visited too.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        // npos has to be replaced before the step below: npos + 1 wraps to 0, and the loop would
        // begin again at the front.
        if (end == std::string_view::npos) end = text.size();
        // The piece is a view into text, so a visitor that keeps it must not outlive that text.
        visit(trimView(text.substr(start, end - start)));
        start = end + 1;
    }
}

// The two halves of a coordinate pair, split in place (no list of pieces
// is kept); anything but two pieces is an error line and false.
bool splitPair(const std::string& key, std::string_view value, std::string_view (&pieces)[2]) {
    // The count goes on past the two slots, so "1,2,3" is refused with 3 in the log line and "5"
    // with 1. "1,2," passes, since the last comma opens no piece.
    const size_t count = INIReader::splitViews(value, ',', pieces, 2);
    if (count == 2) return true;
    logMessage(LOG_ERROR, "INIReader::getVectorStrList", "Needed 2 coords, found: %d for field named: %s",
               static_cast<int>(count), key.c_str());
    return false;
}

constexpr const char kResourcesFolder[] = "resources/";

}  // namespace

namespace {
DataPlace lastPlace;
// Renewed with each new place, so that the constructor can tell whether a DataPlace scope or the
// last read is the more recent.
uint64_t lastStamp = 0;
uint64_t lastPlaceId = 0;  // the reader place id whose file and section lastPlace holds; 0: none
// Incremented before use, so the first id is 1 and 0 stays free to mean none.
uint64_t placeIds = 0;
// Null while no usage is recorded. Not owned: whoever sets it keeps it alive while readers use it.
IniKeyUsage* keyUsage = nullptr;
IniParseCache* parseCache = nullptr;

// For a place given as a whole. The id is cleared because the strings no longer belong to a known
// selection; with a stale id, the next key read could keep this file and section by mistake.
void setLastPlace(DataPlace place) {
    lastPlace = std::move(place);
    lastStamp = nextDataPlaceStamp();
    lastPlaceId = 0;
}

// Copied into the strings' room, which the next key reuses: reading a value
// allocates nothing for its place once the names have been seen, and copies
// only the key while the file and section stay the same.
void setLastPlace(uint64_t placeId, const std::string& file, const std::string& section, const std::string& key) {
    // The id stands in for comparing both names. That holds only because every change of a
    // reader's section draws a new id.
    if (placeId != lastPlaceId) {
        lastPlace.file.assign(file);
        lastPlace.section.assign(section);
        lastPlaceId = placeId;
    }
    lastPlace.key.assign(key);
    lastStamp = nextDataPlaceStamp();
}
}  // namespace

uint64_t INIReader::newPlaceId() { return ++placeIds; }

// The reference is to the shared place, which the next read overwrites; copy it to keep it. With
// since, the caller also gets the stamp to compare its age.
const DataPlace& INIReader::lastReadPlace(uint64_t* since) {
    if (since) *since = lastStamp;
    return lastPlace;
}

void INIReader::setKeyUsage(IniKeyUsage* usage) { keyUsage = usage; }

void INIReader::setParseCache(IniParseCache* cache) { parseCache = cache; }

// Only a successful parse gets a usage_ pointer, and the other usage notes do nothing without one.
// The document itself is copied once per file name; later readers of that name just attach to the
// entry.
void INIReader::recordUsage() {
    if (!keyUsage || status_ != rc::OK) return;
    IniKeyUsage::File& file = keyUsage->files[fileName_];
    // Points into the record's own entry, so the record must outlive this reader's use of it.
    usage_ = &file;
    if (file.parsed) return;
    file.parsed = true;
    file.sections = sectionOrder_;
    file.document = sections_;
    // Headers without keys are missing from sectionOrder_. They are added after the others, so
    // this list is not in file order throughout.
    for (const std::string& keyless : keylessSections_) file.sections.push_back(keyless);
    for (const auto& [section, keys] : sections_) {
        std::vector<std::string>& names = file.keys[section];
        for (const auto& entry : keys) names.push_back(entry.first);
    }
}

// To be called before the keys are read, since noteKeyUsed checks a key against the registry only
// when a kind is set. Null counts as no kind.
void INIReader::setKind(const char* kind) {
    kind_ = kind ? kind : "";
    if (!keyUsage || kind_.empty() || (status_ != rc::OK && status_ != rc::ALREADY_LOADED)) return;
    IniKeyUsage::File& file = keyUsage->files[fileName_];
    // The first successful reader that names a kind settles the file's kind. Later ones, and those
    // skipped as already loaded, add only to requestedAs.
    if (file.kind.empty() && status_ == rc::OK) file.kind = kind_;
    file.requestedAs.emplace(kind_, namedAt_);
}

void INIReader::noteKeyUsed(const std::string& key) const {
    // A key asked for in a missing section is noted there too: a check
    // can then tell which section of the file was meant to hold it.
    if (!usage_) return;
    // After a failed setSection nothing is selected, but requestedSection_ still holds the name
    // that was asked for.
    const std::string& section = selectedSection_.empty() ? requestedSection_ : selectedSection_;
    usage_->keysUsed.emplace(section, key);
    // Every key the engine reads is in the registry: a read that is not
    // is noted, so that a test finds it.
    if (!kind_.empty() && !isDataKey(kind_, section, key)) usage_->undeclaredReads.emplace(section, key);
}

// The outcome is left in status_, as a constructor returns none. With loadOnce 1, a path already
// in the loaded list is not parsed: the status is ALREADY_LOADED and no sections are filled. Other
// values neither ask the list nor add to it.
INIReader::INIReader(const std::string& fileName, int loadOnce) : fileName_(fileName) {
    const std::string path = resolvePath(fileName);
    if (keyUsage) {
        uint64_t scopeStamp = 0;
        const DataPlace* scope = currentDataPlace(&scopeStamp);
        // The place that named this file: the current scope if it is newer than the last read,
        // else the last place read. It must be taken before setLastPlace below replaces lastPlace
        // with this file.
        namedAt_ = scope && scopeStamp > lastStamp ? *scope : lastPlace;
    }
    if (loadOnce == 1) {
        if (LoadedFiles* loaded = LoadedFiles::getInstance()) {
            if (loaded->isFileAlreadyLoaded(path)) {
                status_ = rc::ALREADY_LOADED;
                return;
            }
            loaded->addToLoadedFilesList(path);
        }
    }
    // A file that is not there is no place: its absence belongs to whoever
    // named it.
    // (Asked of the file layer, which may serve the files from memory.)
    if (FileHandle::isReadableFile(path)) {
        // Kept for the destructor, so that nested readers act as a stack: when a reader opened in
        // the middle of another's work goes away, the outer one's place is back. This relies on
        // readers being destroyed in the reverse order of their creation.
        outerPlace_ = lastPlace;
        outerStamp_ = lastStamp;
        tracksPlace_ = true;
        setLastPlace(DataPlace{fileName, {}, {}});
    }
    // A check notes where everything stands, from a file's first parse.
    IniSourceMap* sourceMap = nullptr;
    if (keyUsage) {
        IniKeyUsage::File& file = keyUsage->files[fileName_];
        // A later reader of the same name gets no map, as the positions are already noted; it may
        // then use the parse cache.
        if (!file.parsed) sourceMap = &file.source;
    }
    status_ = parseFile(path, sourceMap);
    sectionIndex_ = 0;
    // Has to follow the parse, since it copies the sections and depends on status_.
    recordUsage();
}

ReturnCode INIReader::parseFile(const std::string& path, IniSourceMap* sourceMap) {
    // The cache is used only for text served from memory and only when no source map is wanted:
    // taking a kept document skips the parser, which is what fills the map. A non-null served also
    // means that parseCache is set, which the keep below relies on.
    const std::string* served = parseCache && !sourceMap ? FileHandle::servedText(path) : nullptr;
    if (served) {
        if (const IniParseCache::Document* kept = parseCache->find(path, *served)) {
            sections_ = kept->sections;
            sectionOrder_ = kept->sectionOrder;
            keylessSections_ = kept->keylessSections;
            return rc::OK;
        }
    }
    INIParser parser;
    parser.setSourceMap(sourceMap);
    const ReturnCode status = parser.parseFile(path, sections_, sectionOrder_, &keylessSections_);
    // A failed parse is not kept, so the next reader of the file parses it again.
    if (served && status == rc::OK) parseCache->keep(path, *served, {sections_, sectionOrder_, keylessSections_});
    return status;
}

// Bypasses the path lookup, the loaded list, the cache and the usage record. Null means that the
// allocation failed; a failed parse still gives a reader, with the code in status_.
std::unique_ptr<INIReader> INIReader::fromText(const std::string& fileName, std::string_view text) {
    std::unique_ptr<INIReader> reader(new (std::nothrow) INIReader());
    if (!reader) return nullptr;
    reader->fileName_ = fileName;
    // A fresh id makes the first key read copy this reader's file name into lastPlace, which the
    // constructor for files does by itself.
    reader->placeId_ = newPlaceId();
    INIParser parser;
    reader->status_ = parser.parseText(fileName, text, reader->sections_, reader->sectionOrder_, &reader->keylessSections_);
    return reader;
}

INIReader::~INIReader() {
    logMessage(LOG_TRACE, "INIReader::~INIReader", "Destroying reader for file: %s", fileName_.c_str());
    if (tracksPlace_) {
        // The saved place goes back with its old stamp, so it does not pass for a newer read.
        // Clearing the id makes the next key read copy its file and section anew.
        lastPlace = std::move(outerPlace_);
        lastStamp = outerStamp_;
        lastPlaceId = 0;
    }
}

std::string INIReader::resolvePath(const std::string& fileName) {
    // The size less one leaves out the closing NUL. compare stops at the end of a shorter name,
    // which then simply does not match.
    if (fileName.compare(0, sizeof(kOwnPathPrefix) - 1, kOwnPathPrefix) == 0)
        return fileName.substr(sizeof(kOwnPathPrefix) - 1);
    return kResourcesFolder + fileName;
}

// Also true for a header with no keys under it, for which setSection fails.
bool INIReader::sectionDeclared(const std::string& name) const {
    if (sections_.find(name) != sections_.end()) return true;
    for (const std::string& keyless : keylessSections_)
        if (keyless == name) return true;
    return false;
}

// The name is noted as requested and as the last place before the search, so a missing section can
// still be told by name. The mandatory argument decides only whether that is logged; the result is
// false either way.
bool INIReader::setSection(int mandatory, const std::string& name) {
    requestedSection_ = name;
    placeId_ = newPlaceId();
    setLastPlace(DataPlace{fileName_, name, {}});
    if (usage_) usage_->sectionsUsed.insert(name);
    if (sections_.find(name) == sections_.end()) {
        // Drops the earlier selection, so that a read after a failed setSection cannot return
        // values of the section before it.
        selectSection({});
        if (mandatory == 1)
            logMessage(LOG_ERROR, "INIReader::setSection", "section not found: %s, file: %s", name.c_str(),
                       fileName_.c_str());
        return false;
    }
    setFirstSection();
    for (size_t i = 0; i < sectionOrder_.size(); ++i) {
        if (sectionOrder_[i] == name) {
            selectSection(name);
            // Keeps the walk in step: nextSection goes on from the section after this one.
            sectionIndex_ = static_cast<uint32_t>(i);
            return true;
        }
    }
    // Only the unlisted empty-named section (keys before any header) gets here.
    logMessage(LOG_ERROR, "INIReader::setSection", "Section should have been found: %s", name.c_str());
    selectSection({});
    return false;
}

// Starts a walk in file order that nextSection continues until it returns an empty name. Headers
// without keys are not in sectionOrder_ and so are not visited.
std::string INIReader::setFirstSection() {
    sectionIndex_ = 0;
    if (sectionOrder_.empty()) {
        logMessage(LOG_ERROR, "INIReader::setFirstSection", "No sections loaded.");
        selectSection({});
    } else {
        selectSection(sectionOrder_.front());
        if (usage_) usage_->sectionsUsed.insert(selectedSection_);
    }
    return selectedSection_;
}

// With sections A and B, setFirstSection gives A, the first call here gives B, and the next one
// moves the index to 2, selects nothing and returns an empty name. A further call logs an error
// and returns an empty name again.
std::string INIReader::nextSection() {
    if (selectedSectionValid() != 0) {
        selectSection({});
        return selectedSection_;
    }
    ++sectionIndex_;
    if (sectionIndex_ < sectionOrder_.size()) {
        selectSection(sectionOrder_[sectionIndex_]);
        if (usage_) usage_->sectionsUsed.insert(selectedSection_);
    } else {
        selectSection({});
        sectionIndex_ = static_cast<uint32_t>(sectionOrder_.size());
    }
    return selectedSection_;
}

// Returns the reader's own place object, refilled by the next call. As in setLastPlace, file and
// section are copied only when the place id has changed.
const DataPlace& INIReader::keyPlace(const std::string& key) const {
    if (keyPlaceId_ != placeId_) {
        keyPlace_.file.assign(fileName_);
        keyPlace_.section.assign(selectedSection_.empty() ? requestedSection_ : selectedSection_);
        keyPlaceId_ = placeId_;
    }
    keyPlace_.key.assign(key);
    return keyPlace_;
}

// The one function that sets selectedKeys_, so name, id and keys change together. An empty name
// always means no selection, even if the map holds keys under an empty section name.
void INIReader::selectSection(const std::string& name) {
    selectedSection_ = name;
    placeId_ = newPlaceId();
    const auto section = name.empty() ? sections_.end() : sections_.find(name);
    // Points into sections_, which must not change while a section is selected.
    selectedKeys_ = section == sections_.end() ? nullptr : &section->second;
}

// Logs on each failure, whether or not the key asked for was mandatory.
ReturnCode INIReader::selectedSectionValid() const {
    if (selectedKeys_) return rc::OK;
    logMessage(LOG_ERROR, "INIReader::selectedSectionValid", "Selected section is empty/not exists: '%s'",
               selectedSection_.c_str());
    return rc::NO_VALID_SECTION;
}

// With no section selected this gives KEY_MISSING, where lookup gives NO_VALID_SECTION. It neither
// moves the last place nor notes the key as used.
ReturnCode INIReader::fieldValid(const std::string& key, int mandatory) const {
    if (selectedKeys_ && selectedKeys_->find(key) != selectedKeys_->end()) return rc::OK;
    return keyMissing(key, mandatory);
}

// An optional key that is absent returns the same code as a mandatory one; only the log line
// differs.
ReturnCode INIReader::keyMissing(const std::string& key, int mandatory) const {
    if (mandatory == 1)
        logMessage(LOG_ERROR, "INIReader::fieldValid", "Requested field not exists: %s / %s",
                   selectedSection_.c_str(), key.c_str());
    return rc::KEY_MISSING;
}

// Counts all keys of the selected section as used, so that a caller that gives up on it early does
// not leave the rest looking unread.
void INIReader::abandonSection() const {
    if (!usage_ || !selectedKeys_) return;
    for (const auto& entry : *selectedKeys_) usage_->keysUsed.emplace(selectedSection_, entry.first);
}

// Asking counts as a use of the key, but leaves the last place where it was.
bool INIReader::fieldExists(const std::string& key) const {
    if (selectedSection_.empty()) return false;
    noteKeyUsed(key);
    return selectedKeys_ && selectedKeys_->find(key) != selectedKeys_->end();
}

// The common first step of the getters. The place is set before the search, so a missing key is
// also the last place read. Every path sets result, which the getters pass in uninitialised; null
// means that result holds the reason. The returned pointer is into the document, not a copy.
const std::string* INIReader::lookup(const std::string& key, int mandatory, ReturnCode& result) const {
    setLastPlace(placeId_, fileName_, selectedSection_.empty() ? requestedSection_ : selectedSection_, key);
    noteKeyUsed(key);
    // One search for the key in the section found at its selection; the
    // checks below only tell what is missing.
    if (!selectedKeys_) {
        result = selectedSectionValid();
        return nullptr;
    }
    const auto field = selectedKeys_->find(key);
    if (field == selectedKeys_->end()) {
        result = keyMissing(key, mandatory);
        return nullptr;
    }
    result = rc::OK;
    return &field->second;
}

ReturnCode INIReader::getString(const std::string& key, std::string& out, int mandatory) const {
    // Held until the getter returns, so it spans both the search and the work on the value. The
    // other getters do the same.
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    // Reached only when the key is there: a caller can put its default in out beforehand and it
    // survives a missing key.
    out = *value;
    return rc::OK;
}

ReturnCode INIReader::getFilePath(const std::string& key, std::string& out) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, 1, result);
    if (!value) return result;
    // The folder is put in front of whatever the value says, even one with the own-path prefix.
    // The result is a finished path: given to the constructor as it is, it would get the folder a
    // second time.
    out = kResourcesFolder + *value;
    return rc::OK;
}

ReturnCode INIReader::getStringList(const std::string& key, std::vector<std::string>& out, int mandatory,
                                    char separator) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    // Adds to what out already holds.
    splitString(*value, out, separator);
    return rc::OK;
}

ReturnCode INIReader::getVectorStrList(const std::string& key, std::vector<std::string>& out, int mandatory) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    std::string_view pieces[2];
    if (!splitPair(key, *value, pieces)) return rc::MALFORMED_DATA;
    // Both halves are appended, or on failure neither; earlier content of out stays.
    out.emplace_back(pieces[0]);
    out.emplace_back(pieces[1]);
    return rc::OK;
}

template <typename T>
ReturnCode INIReader::getPair(const std::string& key, T& first, T& second, int mandatory,
                              ReturnCode (*convert)(const std::string&, T&)) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    std::string_view pieces[2];
    if (!splitPair(key, *value, pieces)) return rc::MALFORMED_DATA;
    // Both or neither: a pair with one bad half leaves the outputs alone.
    T a{}, b{};
    // The pieces are views without a closing NUL, which the converters need, so each half gets a
    // string of its own.
    if ((result = convert(std::string(pieces[0]), a)) != 0) return result;
    if ((result = convert(std::string(pieces[1]), b)) != 0) return result;
    first = a;
    second = b;
    return rc::OK;
}

ReturnCode INIReader::getVectorReal(const std::string& key, float& first, float& second, int mandatory) const {
    return getPair(key, first, second, mandatory, &stringToReal);
}

ReturnCode INIReader::getVectorInt(const std::string& key, int& first, int& second, int mandatory) const {
    return getPair(key, first, second, mandatory, &stringToInt);
}

ReturnCode INIReader::getColor(const std::string& key, SDL_Color& out, int mandatory) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    std::string_view pieces[4];
    // Each single space separates, so "255  0 0 255" with two spaces in a row has five pieces and
    // is refused.
    const size_t count = splitViews(*value, ' ', pieces, 4);
    if (count != 4) {
        logMessage(LOG_ERROR, "INIReader::getColor", "Needed 4 colors, found: %d for: %s / %s.",
                   static_cast<int>(count), selectedSection_.c_str(), key.c_str());
        return rc::MALFORMED_DATA;
    }
    Uint8 channels[4];
    bool rangeTold = false;  // one line for the colour, at its first bad channel
    for (size_t i = 0; i < 4; ++i) {
        int channel = 0;
        // A channel that does not convert is logged by stringToInt and counts as 0; the colour as
        // a whole still succeeds.
        if (stringToInt(std::string(pieces[i]), channel) != 0) channel = 0;
        // The assignment comes last in the condition, so it runs only for the first channel out of
        // range and silences the later ones.
        if ((channel < 0 || channel > 255) && !rangeTold && (rangeTold = true))
            logMessage(LOG_ERROR, "INIReader::getColor", "Colour channel out of range (0 to 255): %d; %d is used", channel,
                       channel & 0xff);
        // Keeps the low eight bits rather than clamping: 300 becomes 44 and -1 becomes 255.
        channels[i] = static_cast<Uint8>(channel & 0xff);
    }
    out = SDL_Color{channels[0], channels[1], channels[2], channels[3]};
    return rc::OK;
}

ReturnCode INIReader::getInt(const std::string& key, int& out, int mandatory) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    return stringToInt(*value, out);
}

ReturnCode INIReader::getReal(const std::string& key, float& out, int /*flag*/) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    // The flag is ignored and 0 is passed, so a missing key is not logged here; a missing section
    // still is.
    const std::string* value = lookup(key, 0, result);
    if (!value) return result;
    return stringToReal(*value, out);
}

ReturnCode INIReader::getDouble(const std::string& key, double& out, int /*flag*/) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, 0, result);
    if (!value) return result;
    return stringToDouble(*value, out);
}

ReturnCode INIReader::getBoolean(const std::string& key, int& out, int mandatory) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    std::string word = *value;
    // Lowers ASCII letters only, whatever the locale. The log line below therefore shows the
    // lowered word, not the text as written.
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (word == "true" || word == "yes" || word == "on" || word == "1") {
        out = 1;
        return rc::OK;
    }
    if (word == "false" || word == "no" || word == "off" || word == "0") {
        out = 0;
        return rc::OK;
    }
    logMessage(LOG_ERROR, "INIReader::getBoolean", "Wrong value for bool: %s / %s: %s", selectedSection_.c_str(),
               key.c_str(), word.c_str());
    return rc::MALFORMED_DATA;
}

ReturnCode INIReader::getIdList(const std::string& key, std::vector<znCharStr>& out, int mandatory) const {
    const DataPlaceScope here(keyPlace(key));
    ReturnCode result;
    const std::string* value = lookup(key, mandatory, result);
    if (!value) return result;
    // A name ends at a NUL byte, as its C string does.
    std::string name;
    // Appends one id per piece, empty ones included: "a,,b" gives three.
    forEachPiece(*value, ',', [&](std::string_view piece) {
        name.assign(piece);
        out.emplace_back(name.c_str());
    });
    return rc::OK;
}

ReturnCode INIReader::stringToInt(const std::string& text, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    // The whole text must be used up: "12abc" and "12 " fail, while " 12" passes because strtol
    // skips leading whitespace. An empty text also passes, with 0. On failure out is left alone.
    if (end != begin + text.size()) {
        logMessage(LOG_ERROR, "INIReader::stringToInt", "conversion to Int failed: %s", begin);
        return rc::MALFORMED_DATA;
    }
    // Values too large for an int are clamped: 3000000000 gives 2147483647. Where long is no wider
    // than int, strtol has already stopped at the same limits.
    out = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    return rc::OK;
}

ReturnCode INIReader::stringToReal(const std::string& text, float& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod takes the decimal point from the C locale, so "1.5" is used up whole only where that
    // is a dot.
    const double value = std::strtod(begin, &end);
    if (end != begin + text.size()) {
        logMessage(LOG_ERROR, "INIReader::stringToReal", "conversion to real failed: %s", begin);
        return rc::MALFORMED_DATA;
    }
    out = static_cast<float>(value);
    return rc::OK;
}

ReturnCode INIReader::stringToDouble(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // As in stringToReal, but without the narrowing to float.
    const double value = std::strtod(begin, &end);
    if (end != begin + text.size()) {
        logMessage(LOG_ERROR, "INIReader::stringToDouble", "conversion to double failed: %s", begin);
        return rc::MALFORMED_DATA;
    }
    out = value;
    return rc::OK;
}

namespace {
// One entry of an integer list: appended when it converts, else logged and
// the list's result becomes 27.
void appendIntEntry(const std::string& entry, std::vector<int>& out, ReturnCode& result) {
    int value = 0;
    if (INIReader::stringToInt(entry, value) == 0) {
        out.push_back(value);
    } else {
        logMessage(LOG_ERROR, "INIReader::stringListToIntList", "Invalid value: %s", entry.c_str());
        result = rc::INVALID_LIST_ENTRIES;
    }
}
}  // namespace

// A bad entry does not stop the list: "1", "x", "3" appends 1 and 3 and returns
// INVALID_LIST_ENTRIES. After that code, positions in out may no longer match those in the list.
ReturnCode INIReader::stringListToIntList(const std::vector<std::string>& list, std::vector<int>& out) {
    ReturnCode result = rc::OK;
    for (const std::string& entry : list) appendIntEntry(entry, out, result);
    return result;
}

ReturnCode INIReader::stringToIntList(const std::string& text, std::vector<int>& out) {
    // The pieces one at a time, through one string.
    ReturnCode result = rc::OK;
    std::string entry;
    // Two spaces in a row make an empty piece, which converts to 0: "1  2" appends 1, 0 and 2.
    forEachPiece(text, ' ', [&](std::string_view piece) {
        entry.assign(piece);
        appendIntEntry(entry, out, result);
    });
    return result;
}

// Returns how many pieces the text has, not how many were stored; at most the given number is
// written. A caller that needs exactly two or four can so tell too many from enough. The views are
// valid only as long as text.
size_t INIReader::splitViews(std::string_view text, char separator, std::string_view* out, size_t most) {
    size_t count = 0;
    forEachPiece(text, separator, [&](std::string_view piece) {
        if (count < most) out[count] = piece;
        ++count;
    });
    return count;
}

void INIReader::splitString(const std::string& text, std::vector<std::string>& out, char separator) {
    // Room for every piece at once: a long list would otherwise move its
    // pieces over and over as the vector grows. (A list that already holds
    // pieces keeps growing its own way, so that appending in a loop stays
    // linear.)
    if (out.empty() && !text.empty())
        out.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    // Each piece is copied, so out does not depend on text afterwards. "a,b," reserves three
    // places above and fills two.
    forEachPiece(text, separator, [&](std::string_view piece) { out.emplace_back(piece); });
}
