#pragma once
// Documents of data files served from memory, kept by path together with
// the text they were parsed from. A reader of a served file whose text is
// byte for byte the kept one takes a copy of the kept document instead of
// parsing the text again. Only a file that parsed without an error is kept.
//
// Programs that load the same served files over and over install one (the
// fuzz targets, which load the bundled data for every input); the program
// itself reads from the disk and never does. A reused document logs none
// of the messages its first parse did.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/IniDocument.h"

class IniParseCache {
public:
    struct Document {
        IniSectionMap sections;
        IniSectionOrder sectionOrder;
        IniSectionOrder keylessSections;
    };

    // Which paths may be kept (all when not given). A program that serves
    // passing texts under some paths leaves those out: a document kept for
    // one of them would only be replaced by the next, and memory that a
    // run keeps looks like a leak to a fuzzer.
    explicit IniParseCache(std::function<bool(std::string_view path)> keepable = {})
        : keepable_(std::move(keepable)) {}

    // The document kept for the path, when it was parsed from exactly this
    // text; null otherwise.
    const Document* find(std::string_view path, std::string_view text) const;
    // Keeps the document of the path's text, in place of one kept before
    // (unless the path may not be kept).
    void keep(const std::string& path, std::string_view text, Document document);
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string text;
        Document document;
    };
    std::function<bool(std::string_view path)> keepable_;
    std::map<std::string, Entry, std::less<>> entries_;
};
