#include "engine/media/znFont.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"

namespace {

namespace fs = std::filesystem;

// Font files, read whole once and kept by full path. FreeType reads a face
// in small pieces for every glyph it draws: from a file stream each piece
// is a seek and a read, from memory a copy. A file that changed on disk
// (other size or time) is read again. A file too big to be a font is read
// from the disk as before, and one that does not open as a face is not kept.
struct FontFile {
    uintmax_t size = 0;
    fs::file_time_type time;
    std::shared_ptr<const std::string> bytes;
};

constexpr uintmax_t kLargestKeptFont = 32u * 1024u * 1024u;

std::map<std::string, FontFile>& fontFiles() {
    static std::map<std::string, FontFile> files;
    return files;
}

// Null when the file is not a regular file or cannot be read.
std::shared_ptr<const std::string> fontFileBytes(const std::string& fileName) {
    std::error_code ec;
    const fs::path path = fs::absolute(fs::path(fileName), ec);
    if (ec || !fs::is_regular_file(path, ec)) return nullptr;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kLargestKeptFont) return nullptr;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return nullptr;
    FontFile& known = fontFiles()[path.string()];
    if (known.bytes && known.size == size && known.time == time) return known.bytes;
    size_t length = 0;
    void* data = SDL_LoadFile(fileName.c_str(), &length);
    if (!data || length > kLargestKeptFont) {
        SDL_free(data);
        fontFiles().erase(path.string());
        return nullptr;
    }
    known = FontFile{size, time, std::make_shared<const std::string>(static_cast<const char*>(data), length)};
    SDL_free(data);
    return known.bytes;
}

void forgetFontFile(const std::string& fileName) {
    std::error_code ec;
    const fs::path path = fs::absolute(fs::path(fileName), ec);
    if (!ec) fontFiles().erase(path.string());
}

// Faces kept open by keepFaces, by the bytes they read from and their pixel
// size. Held from a pointer that is never freed, so that a face stays
// reachable (not a leak) until the process ends.
struct KeptFace {
    std::shared_ptr<const std::string> bytes;
    TTF_Font* face = nullptr;
};
struct KeptFaces {
    size_t most = 0;
    std::map<std::pair<const std::string*, int>, KeptFace> faces;
};

KeptFaces& keptFaces() {
    static KeptFaces* kept = new KeptFaces();
    return *kept;
}

}  // namespace

void znFont::keepFaces(size_t most) { keptFaces().most = most; }

znFont::~znFont() { closeFont(); }

znFont::znFont(const znFont& other) { copySettings(other); }

znFont& znFont::operator=(const znFont& other) {
    if (this != &other) {
        closeFont();
        copySettings(other);
    }
    return *this;
}

znFont::znFont(znFont&& other) noexcept
    : font(other.font), openedScale(other.openedScale), fileBytes_(std::move(other.fileBytes_)),
      keptFace_(other.keptFace_) {
    copySettings(other);
    other.font = nullptr;
    other.keptFace_ = false;
}

znFont& znFont::operator=(znFont&& other) noexcept {
    if (this != &other) {
        closeFont();
        copySettings(other);
        font = other.font;
        openedScale = other.openedScale;
        fileBytes_ = std::move(other.fileBytes_);
        keptFace_ = other.keptFace_;
        other.font = nullptr;
        other.keptFace_ = false;
    }
    return *this;
}

void znFont::copySettings(const znFont& other) {
    fileName = other.fileName;
    pointSize = other.pointSize;
    quality = other.quality;
    fontColor = other.fontColor;
    boxColor = other.boxColor;
    origin = other.origin;
}

void znFont::closeFont() {
    // Once the TrueType engine is stopped it has freed the face already;
    // closing it then would touch freed memory.
    if (font && !keptFace_ && TTF_WasInit()) TTF_CloseFont(font);
    font = nullptr;
    keptFace_ = false;
    fileBytes_.reset();
}

void znFont::setQuality(const std::string& word) {
    if (word == "fast") {
        quality = FAST;
    } else if (word == "nice") {
        quality = NICE;
    } else if (word == "niceWithBox") {
        quality = NICE_WITH_BOX;
    } else {
        quality = FAST;
        logMessage(LOG_ERROR, "znFont::setQuality", "Invalid incoming Font Quality: %s", word.c_str());
    }
}

ReturnCode znFont::loadFont() {
    if (font) {
        logMessage(LOG_ERROR, "znFont::loadFont", "Font already loaded. Create another znFont to hold an other font.");
        return rc::FONT_ALREADY_OPEN;
    }
    // Opened at the window's pixel scale, so that text is drawn from glyphs
    // of its real size on screen.
    openedScale = RenderScale::outputScale();
    const int pixelSize = static_cast<int>(std::lround(static_cast<double>(pointSize) * openedScale));
    filesread::note(fileName);
    fileBytes_ = fontFileBytes(fileName);
    KeptFaces& kept = keptFaces();
    const std::pair<const std::string*, int> faceKey{fileBytes_.get(), pixelSize};
    if (fileBytes_ && kept.most > 0) {
        const auto found = kept.faces.find(faceKey);
        if (found != kept.faces.end()) {
            font = found->second.face;
            keptFace_ = true;
            return rc::OK;
        }
    }
    SDL_RWops* stream = fileBytes_ ? SDL_RWFromConstMem(fileBytes_->data(), static_cast<int>(fileBytes_->size()))
                                   : SDL_RWFromFile(fileName.c_str(), "rb");
    if (stream) font = TTF_OpenFontRW(stream, 1, pixelSize);
    if (!font) {
        if (fileBytes_) forgetFontFile(fileName);
        fileBytes_.reset();
        logMessage(LOG_ERROR, "znFont::loadFont", "Couldn't load font: %s", fileName.c_str());
        return rc::FILE_NOT_READ;
    }
    if (fileBytes_ && kept.faces.size() < kept.most) {
        kept.faces.emplace(faceKey, KeptFace{fileBytes_, font});
        keptFace_ = true;
    }
    return rc::OK;
}
