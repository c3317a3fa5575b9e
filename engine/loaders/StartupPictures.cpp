#include "engine/loaders/StartupPictures.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/data/INIParser.h"
#include "engine/data/INIReader.h"
#include "engine/media/ImageFile.h"

namespace {

// A data tree that names more files, or more bytes of them, than this is
// walked only this far, and a larger file is not read: the loaders decode
// the rest themselves. Their own parse of the same files is what the main
// thread waits for at most.
constexpr size_t kMostFiles = 512;
constexpr uintmax_t kLargestFile = 4u * 1024 * 1024;
constexpr uintmax_t kMostBytes = 16u * 1024 * 1024;

class Walk {
public:
    std::vector<std::string> pictures;

    void act(const std::string& name) {
        IniSectionMap doc;
        if (!parse(name, doc)) return;
        std::vector<std::string> scenes;
        INIReader::splitString(doc.at("Config").at("orderOfScenes"), scenes, ',');
        for (const std::string& scene : scenes) {
            const IniSection& section = doc.at(scene);
            if (!section.at("sceneType").empty()) sceneFile(section.at("filename"));
        }
    }

private:
    std::set<std::string> seen_;
    std::set<std::string> pictureSeen_;
    uintmax_t bytesRead_ = 0;

    // Object and tiled scenes name their media alike.
    void sceneFile(const std::string& name) {
        IniSectionMap doc;
        if (!parse(name, doc)) return;
        const IniSection& config = doc.at("Config");
        each(config.at("spriteFiles"), &Walk::spriteFile);
        each(config.at("objectFiles"), &Walk::objectFile);
    }

    void objectFile(const std::string& name) {
        IniSectionMap doc;
        if (!parse(name, doc)) return;
        const IniSection& config = doc.at("Config");
        each(config.at("spriteFiles"), &Walk::spriteFile);
        each(config.at("animationFiles"), &Walk::animationFile);
    }

    void animationFile(const std::string& name) {
        IniSectionMap doc;
        if (!parse(name, doc)) return;
        spriteFile(doc.at("SpriteSource").at("filename"));
    }

    void spriteFile(const std::string& name) {
        IniSectionMap doc;
        if (!parse(name, doc)) return;
        const std::string& picture = doc.at("TextureMapData").at("filename");
        if (picture.empty()) return;
        std::string path = "resources/" + picture;
        if (pictureSeen_.insert(path).second) pictures.push_back(std::move(path));
    }

    void each(const std::string& list, void (Walk::*visit)(const std::string&)) {
        std::vector<std::string> names;
        INIReader::splitString(list, names, ',');
        for (const std::string& name : names) (this->*visit)(name);
    }

    // False for a file met before, or one that cannot be read. Only regular
    // files are read: a pipe or a device would keep the walk waiting.
    bool parse(const std::string& name, IniSectionMap& doc) {
        if (name.empty() || seen_.size() >= kMostFiles || !seen_.insert(name).second) return false;
        const std::string path = INIReader::resolvePath(name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return false;
        const uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size > kLargestFile || bytesRead_ + size > kMostBytes) return false;
        bytesRead_ += size;
        std::string error;
        const auto text = ImageFile::read(path, error);
        if (!text) return false;
        INIParser parser;
        IniSectionOrder order;
        return parser.parseText(path, *text, doc, order) == 0;
    }
};

}  // namespace

std::vector<std::string> picturesOfAct(const std::string& actFile) {
    Walk walk;
    walk.act(actFile);
    return std::move(walk.pictures);
}
