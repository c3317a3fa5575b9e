/*
 * Finds out why no menu can be shown and words the answer for the player in Hungarian and English.
 * The search goes from the main configuration to the starting act and then to the menus that act
 * lists, and stops at the first link that is broken. Its result is therefore either one entry or
 * the act's menus. The message builder takes such a list, together with the folders searched, and
 * picks its wording by whether the list is empty.
 */
#include "launcher/NoDataMessage.h"

#include "engine/core/MainConfig.h"
#include "engine/data/FileHandle.h"
#include "engine/data/INIReader.h"
#include "engine/loaders/ActFileLoader.h"
#include "engine/scenes/ActManager.h"
#include "launcher/LauncherScenes.h"

namespace {

bool readable(const std::string& name) { return FileHandle::isReadableFile(INIReader::resolvePath(name)); }

// Two paths "a" and "b" give "  a\n  b\n"; an empty list gives an empty string, so a heading then
// stands with nothing below it.
std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

}  // namespace

std::vector<std::string> unusableLauncherData() {
    const ActManager* acts = ActManager::getInstance();
    if (acts)
        for (const auto& scene : acts->sceneList())
            if (const auto* menu = dynamic_cast<const LauncherScene*>(scene.get()); menu && menu->usable()) return {};
    const std::string configFile = "config/main.config";
    // An unreadable file is named by itself; the "Starting Act" key is named only when the file
    // can be read but yields no act.
    if (!readable(configFile)) return {INIReader::resolvePath(configFile)};
    const MainConfig* config = MainConfig::getInstance();
    const std::string act = config ? config->getStartingAct() : std::string();
    if (act.empty()) return {INIReader::resolvePath(configFile) + " [Startup] Starting Act"};
    if (!readable(act)) return {INIReader::resolvePath(act)};
    // Which menus the act lists: read again, only on this way out.
    ActFileLoader loader;
    loader.processFile(act);
    std::vector<std::string> unusable;
    bool anyMenu = false;
    for (const SceneEntry& entry : loader.getSceneEntries()) {
        if (entry.sceneType != "LauncherScene") continue;
        anyMenu = true;
        unusable.push_back(INIReader::resolvePath(entry.fileName));
    }
    // Without a menu entry, one loaded scene of whatever kind is enough for an empty result;
    // otherwise the act file itself is named.
    if (!anyMenu) {
        // An act of other scenes is a data tree of its own, shown as it is.
        if (acts)
            for (const auto& scene : acts->sceneList())
                if (scene) return {};
        return {INIReader::resolvePath(act)};
    }
    // None of them can be shown (a usable one returned above).
    return unusable;
}

std::string noDataMessage(const std::vector<std::string>& missing, const std::vector<std::string>& lookedIn) {
    std::string hungarian = "A játékmenü nem jeleníthető meg: hiányzik vagy sérült az adata.\n\n";
    std::string english = "The game menu cannot be shown: its data is missing or damaged.\n\n";
    // Empty means "no folder" here, but "nothing wrong" when it comes from unusableLauncherData,
    // so a caller must test that result before passing it on.
    if (missing.empty()) {
        hungarian += "Nem található a \"resources\" mappa. Keresés helye:\n" + listed(lookedIn);
        english += "No \"resources\" folder was found. Looked for:\n" + listed(lookedIn);
    } else {
        hungarian += "Hiányzik vagy nem használható:\n" + listed(missing) + "Az adat helye:\n" + listed(lookedIn);
        english += "Missing or not usable:\n" + listed(missing) + "The data used:\n" + listed(lookedIn);
    }
    hungarian += "\nTelepítsd újra a játékgyűjteményt.\n";
    english += "\nPlease install the game collection again.\n";
    // Both halves end in a line break, so the one added here leaves a blank line between the
    // languages.
    return hungarian + "\n" + english;
}
