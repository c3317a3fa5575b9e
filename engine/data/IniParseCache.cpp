/*
 * Serves a parsed document only when both the path and the full text match.
 */
#include "engine/data/IniParseCache.h"

const IniParseCache::Document* IniParseCache::find(std::string_view path, std::string_view text) const {
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.text != text) return nullptr;
    // Map entries don't move, so the pointer survives keep() for other paths; keep() for this path
    // overwrites what it points to.
    return &found->second.document;
}

void IniParseCache::keep(const std::string& path, std::string_view text, Document document) {
    if (keepable_ && !keepable_(path)) return;
    Entry& entry = entries_[path];
    entry.text.assign(text);
    entry.document = std::move(document);
}
