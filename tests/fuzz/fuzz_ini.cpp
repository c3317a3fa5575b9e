// Feeds arbitrary bytes through the data file parser, then walks the result
// with the reader: every section in file order, every getter on its keys.
// Besides sanitizer findings it checks the document's invariants, that
// the file writer's form of a document parses back to the same document,
// and that a parse that keeps a source map makes the same document and
// places everything within the text.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/FileLoaderBase.h"
#include "engine/data/FileWriter.h"
#include "engine/data/INIParser.h"
#include "engine/data/INIReader.h"
#include "engine/data/TextHelpers.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void readEveryWay(const INIReader& reader, const std::string& key) {
    std::string text;
    reader.getString(key, text, 1);
    reader.getFilePath(key, text);
    std::vector<std::string> list;
    reader.getStringList(key, list, 1, ',');
    reader.getStringList(key, list, 0, ' ');
    reader.getVectorStrList(key, list, 1);
    float x = 0, y = 0;
    reader.getVectorReal(key, x, y, 1);
    int a = 0, b = 0;
    reader.getVectorInt(key, a, b, 1);
    SDL_Color color{};
    reader.getColor(key, color, 1);
    reader.getInt(key, a, 1);
    reader.getReal(key, x, 1);
    double d = 0;
    reader.getDouble(key, d, 1);
    reader.getBoolean(key, a, 1);
    std::vector<znCharStr> ids;
    reader.getIdList(key, ids, 1);
    std::vector<int> numbers;
    if (reader.getString(key, text, 0) == 0) INIReader::stringToIntList(text, numbers);
}

// The keys of the listed sections, which is all a written file can hold,
// are the same in both (whose section orders are the same).
bool sameListedKeys(const INIReader& one, const INIReader& other) {
    for (const std::string& name : one.getSectionOrder())
        if (!(one.getSections().at(name) == other.getSections().at(name))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enableLogOutput(0);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto reader = INIReader::fromText("fuzz.ini", input);
    require(reader && reader->getStatus() == 0);

    // Every listed section has keys and a non-empty name.
    for (const std::string& name : reader->getSectionOrder()) {
        require(!name.empty());
        require(reader->getSections().count(name) == 1);
    }

    // A getter's work depends on the value it reads, not on where its key
    // stands, so the typed reads stop after the first kTypedReads keys: an
    // input with hundreds of keys would otherwise cost hundreds of times
    // one key's reads and teach nothing more, and its edges' hit counts
    // would still count as new coverage and fill the corpus with such
    // inputs. Every key is still parsed, walked and written back.
    constexpr size_t kTypedReads = 64;
    size_t typedReads = 0;
    auto readTyped = [&](const std::string& key) {
        if (typedReads++ < kTypedReads) readEveryWay(*reader, key);
    };
    size_t visited = 0;
    for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
        require(name == reader->getSectionOrder()[visited++]);
        for (const auto& entry : reader->getSections().at(name)) readTyped(entry.first);
        readTyped("absent");
        require(!reader->fieldExists("absent") || reader->getSections().at(name).count("absent"));
    }
    require(visited == reader->getSectionOrder().size());
    readEveryWay(*reader, "");  // nothing selected
    reader->setSection(1, "");
    reader->setSection(0, std::string(input.substr(0, 40)));

    // What the writer makes of the document reads back as the same document.
    FileWriter writer;
    for (const std::string& name : reader->getSectionOrder()) {
        writer.addSection(name);
        for (const auto& [key, value] : reader->getSections().at(name)) writer.addValue(value, key);
    }
    const auto again = INIReader::fromText("written.ini", writer.buildText());
    require(again->getSectionOrder() == reader->getSectionOrder());
    require(sameListedKeys(*again, *reader));

    // Asked for a source map (a data check asks), the parser makes the
    // same document, and every place it notes lies within the text.
    IniSourceMap map;
    IniSectionMap mapped;
    IniSectionOrder mappedOrder;
    INIParser parser;
    parser.setSourceMap(&map);
    require(parser.parseText("fuzz.ini", input, mapped, mappedOrder) == 0);
    require(mappedOrder == reader->getSectionOrder());
    for (const std::string& name : mappedOrder) require(mapped.at(name) == reader->getSections().at(name));
    const auto within = [&](const IniSourceMap::Position& at) {
        require(at.line >= 1 && at.line <= map.lineCount && at.column >= 1);
    };
    for (const auto& [name, places] : map.headers)
        for (const IniSourceMap::Position& at : places) within(at);
    for (const auto& [where, key] : map.keys) {
        within(key.at);
        for (const IniSourceMap::Position& at : key.values) within(at);
    }
    for (const IniSourceMap::LineProblem& problem : map.problems) {
        within(problem.at);
        require(!problem.message.empty());
    }

    // The text helpers on the raw bytes.
    const std::string raw(input);
    std::vector<std::string> pieces;
    INIReader::splitString(raw, pieces, ',');
    for (const std::string& piece : pieces) require(trimView(piece) == piece);
    std::string trimmed = raw;
    trimLeft(trimmed);
    trimRight(trimmed);
    require(trimmed == trimView(raw));
    FileLoaderBase::getCommandName(raw);
    FileLoaderBase::getCommandArgument(raw);
    int number = 0;
    INIReader::stringToInt(raw, number);
    float real = 0;
    INIReader::stringToReal(raw, real);
    return 0;
}
