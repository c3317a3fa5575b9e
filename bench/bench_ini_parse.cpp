// Data file parse throughput against two INI parsers from the system's
// packages, on one generated file of about 4 MB: thousands of sections, about
// 100,000 keys, comments, blank lines, end-of-line comments and multi-line
// values. Each iteration parses into a fresh document and frees it again.
// Reported per parser: MB/s, peak heap growth during one parse, and at the
// end the ratio of our throughput to each peer's.
// Byte strings as they are, like our parser: no character-set conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // the template bodies, compiled here
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <ini.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/INIParser.h"

// ---- heap accounting: every operator new/delete goes through here ---------

namespace {
// Plain counters without a lock, so they are exact only while one thread allocates. Blocks taken
// straight from malloc, not through operator new, are not in them.
size_t heapInUse = 0;
size_t heapPeak = 0;

// Counts the usable size of the block, not the requested one, because countedFree() gets only the
// pointer and must subtract the same number that was added. A request for 0 bytes becomes 1, so
// that operator new(0) has a real block to return and a null result means failure.
void* countedAlloc(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) {
        heapInUse += malloc_usable_size(p);
        if (heapInUse > heapPeak) heapPeak = heapInUse;
    }
    return p;
}
void countedFree(void* p) {
    if (!p) return;
    heapInUse -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

// The plain, array, nothrow and sized forms are replaced together: a block counted on the way in
// but released by a library default, or the reverse, would leave heapInUse wrong for the rest of
// the run. The forms that take an alignment are not replaced and stay outside the count on both
// sides.
void* operator new(size_t size) {
    if (void* p = countedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }

namespace {

// ---- the generated file ------------------------------------------------------

constexpr int kSections = 3000;
// 3000 sections of 33 keys make 99,000 keys, which is what a parser that keeps every key shows in
// its "keys" counter.
constexpr int kKeysPerSection = 33;

// Built on the first call and shared from then on, so the parsers get identical bytes. The text
// must exist before a PeakScope opens, or its own buffer would count as parser memory; main() and
// the benchmarks call this beforehand.
const std::string& generatedFile() {
    static const std::string text = [] {
        std::string out;
        out.reserve(5 << 20);
        char line[256];
        out += "; Generated data file for the parse benchmark\n\n";
        for (int s = 0; s < kSections; ++s) {
            if (s % 4 == 0) out += "; ---- group of sections ----\n";
            std::snprintf(line, sizeof line, "[Section_%05d]\n", s);
            out += line;
            for (int k = 0; k < kKeysPerSection; ++k) {
                // Comment lines come before keys 5, 11, 17, 23 and 29 of a section; the blank
                // lines further down follow keys 7, 15, 23 and 31.
                if (k % 6 == 5) out += "; a comment line about the next key\n";
                // The key number picks the shape of the value. Over 33 keys the first three shapes
                // occur seven times each and the last two six times. Section 200, key 1 takes the
                // second: (200 * 7 + 1) % 1280 = 121 and 1 * 11 = 11, written as "position_01 =
                // 121, 11".
                switch (k % 5) {
                    case 0:
                        std::snprintf(line, sizeof line, "name_%02d = object %d.%d\n", k, s, k);
                        break;
                    case 1:
                        std::snprintf(line, sizeof line, "position_%02d = %d, %d\n", k, (s * 7 + k) % 1280, k * 11);
                        break;
                    case 2:
                        std::snprintf(line, sizeof line, "color_%02d = %d 128 %d 255 ; tint\n", k, s % 256, k);
                        break;
                    case 3:
                        // One key over three lines; the indentation is what marks the second and
                        // third as continuations of the value.
                        std::snprintf(line, sizeof line,
                                      "text_%02d = first line of text\n"
                                      "    second line %d\n    third\n",
                                      k, s);
                        break;
                    default:
                        std::snprintf(line, sizeof line, "files_%02d = sprites/a%d.ini, sounds/b%d.ini\n", k, k, s);
                        break;
                }
                out += line;
                if (k % 8 == 7) out += '\n';
            }
            out += '\n';
        }
        return out;
    }();
    return text;
}

// Works on any map of maps, so our result and the one filled by inihHandler() are counted by the
// same code.
template <typename Document>
size_t keyCount(const Document& sections) {
    size_t n = 0;
    for (const auto& section : sections) n += section.second.size();
    return n;
}

// The member initializer of base runs before the constructor body, so base and heapPeak start from
// the same value and megabytes() gives the growth since then. Open it before the containers to be
// measured. A second scope restarts heapPeak and so spoils the reading of one still open.
struct PeakScope {
    size_t base = heapInUse;
    PeakScope() { heapPeak = heapInUse; }
    double megabytes() const { return static_cast<double>(heapPeak - base) / (1024.0 * 1024.0); }
};

// Bytes processed are iterations times the text size, and the library divides them by the measured
// time. RatioReporter later reads that rate as "bytes_per_second".
void report(benchmark::State& state, size_t keys, double peakMB) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * generatedFile().size()));
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["peak_heap_MB"] = peakMB;
}

// ---- ours ---------------------------------------------------------------------

void BM_Ours_Text(benchmark::State& state) {
    const std::string& text = generatedFile();
    size_t keys = 0;
    double peak = 0;
    {
        // Memory is measured on one extra parse outside the timed loop. The peak is read while the
        // containers are still alive, though it would not fall if they were freed.
        PeakScope scope;
        IniSectionMap sections;
        IniSectionOrder order;
        INIParser().parseText("bench.ini", text, sections, order);
        keys = keyCount(sections);
        peak = scope.megabytes();
    }
    for (auto _ : state) {
        // Declared inside the loop, so each pass starts empty and the destructors run within the
        // measured time.
        IniSectionMap sections;
        IniSectionOrder order;
        benchmark::DoNotOptimize(INIParser().parseText("bench.ini", text, sections, order));
        benchmark::DoNotOptimize(sections.size());
    }
    report(state, keys, peak);
}

void BM_Ours_File(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "tg-bench-ini-parse.ini").string();
    {
        // The inner block closes the stream, which flushes the text to disk before parseFile()
        // opens the same path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << generatedFile();
    }
    size_t keys = 0;
    double peak = 0;
    {
        PeakScope scope;
        IniSectionMap sections;
        IniSectionOrder order;
        INIParser().parseFile(path, sections, order);
        keys = keyCount(sections);
        peak = scope.megabytes();
    }
    for (auto _ : state) {
        IniSectionMap sections;
        IniSectionOrder order;
        benchmark::DoNotOptimize(INIParser().parseFile(path, sections, order));
        benchmark::DoNotOptimize(sections.size());
    }
    report(state, keys, peak);
    std::filesystem::remove(path);
}

// ---- inih: its handler stores what a program using it would, a map of maps ----

using MapSection = std::map<std::string, std::string, std::less<>>;
using MapDocument = std::map<std::string, MapSection, std::less<>>;

// State carried from one handler call to the next. The two pointers lead into nodes of `sections`;
// they stay valid while it grows because std::map does not move its nodes on insertion.
struct InihTarget {
    MapDocument sections;
    IniSectionOrder order;
    std::string lastSection;
    std::string lastKey;
    MapSection* current = nullptr;
    std::string* lastValue = nullptr;
};

int inihHandler(void* user, const char* section, const char* name, const char* value) {
    auto& t = *static_cast<InihTarget*>(user);
    // A lookup is needed only when the section name changes. A section that comes back later
    // reuses its map entry but is added to `order` once more. Clearing lastValue keeps a key that
    // ends one section and starts the next from being taken for a continuation.
    if (!t.current || t.lastSection != section) {
        t.lastSection = section;
        auto it = t.sections.find(std::string_view(section));
        if (it == t.sections.end()) it = t.sections.emplace(section, MapSection{}).first;
        t.current = &it->second;
        t.order.emplace_back(section);
        t.lastValue = nullptr;
    }
    // inih reports each continuation line as the same name again.
    if (t.lastValue && t.lastKey == name) {
        // text_03 arrives as three calls and ends up as one value with two line breaks. The same
        // key written twice in a row takes this path too and is joined.
        if (!t.lastValue->empty()) t.lastValue->push_back('\n');
        t.lastValue->append(value);
        return 1;
    }
    const std::string_view key(name);
    // lower_bound finds the key or the place where it belongs, and the hint spares the insertion a
    // second search.
    auto entry = t.current->lower_bound(key);
    if (entry == t.current->end() || entry->first != key) entry = t.current->emplace_hint(entry, key, std::string());
    // A filled value is kept: with a = 1, b = 2, a = 3 the result for a stays 1. A return value of
    // 1 tells inih to go on.
    if (entry->second.empty()) entry->second = value;
    t.lastKey = name;
    t.lastValue = &entry->second;
    return 1;
}

void BM_Inih(benchmark::State& state) {
    const std::string& text = generatedFile();
    size_t keys = 0;
    double peak = 0;
    {
        PeakScope scope;
        InihTarget target;
        ini_parse_string(text.c_str(), inihHandler, &target);
        keys = keyCount(target.sections);
        peak = scope.megabytes();
    }
    for (auto _ : state) {
        InihTarget target;
        benchmark::DoNotOptimize(ini_parse_string(text.c_str(), inihHandler, &target));
        benchmark::DoNotOptimize(target.sections.size());
    }
    report(state, keys, peak);
}

// ---- SimpleIni -------------------------------------------------------------------

void BM_SimpleIni(benchmark::State& state) {
    const std::string& text = generatedFile();
    size_t keys = 0;
    double peak = 0;
    {
        PeakScope scope;
        CSimpleIniCaseA ini;
        ini.LoadData(text.data(), text.size());
        CSimpleIniCaseA::TNamesDepend names;
        ini.GetAllSections(names);
        // GetSectionSize returns -1 for an unknown section, which the cast would turn into a huge
        // number; the names come from this same document, so that case does not arise.
        for (const auto& n : names) keys += static_cast<size_t>(ini.GetSectionSize(n.pItem));
        peak = scope.megabytes();
    }
    for (auto _ : state) {
        CSimpleIniCaseA ini;
        benchmark::DoNotOptimize(ini.LoadData(text.data(), text.size()));
    }
    report(state, keys, peak);
}

BENCHMARK(BM_Ours_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inih)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleIni)->Unit(benchmark::kMillisecond);

// Console output plus our throughput as a multiple of each peer's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            // Keep plain runs, or the median when repetitions are asked for.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // A later store replaces an earlier one under the same name. The library reports
            // aggregates after the single repetitions, so with repetitions the median is what
            // remains.
            rates_[run.run_name.function_name] = rate->second.value;
        }
    }
    // Runs after the last benchmark, when the rates are complete. A benchmark left out by a filter
    // or ended by an error has no entry, and its ratio line is left out. 300 MB/s against a peer's
    // 120 prints 2.50x; peer + 3 skips the "BM_" prefix.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nThroughput (MB/s):");
        for (const auto& [name, rate] : rates_) std::printf("  %s %.1f", name.c_str(), rate / 1e6);
        std::printf("\n");
        for (const auto& [mine, label] : {std::pair{"BM_Ours_Text", "in memory"}, std::pair{"BM_Ours_File", "from disk"}}) {
            const auto ours = rates_.find(mine);
            if (ours == rates_.end()) continue;
            for (const char* peer : {"BM_Inih", "BM_SimpleIni"}) {
                const auto other = rates_.find(peer);
                if (other != rates_.end() && other->second > 0)
                    std::printf("Ours (%s) / %s: %.2fx\n", label, peer + 3, ours->second / other->second);
            }
        }
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    logToFile = 0;  // the parser's trace lines are not what is measured
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Asking for the size also builds the text here, ahead of the first benchmark.
    std::printf("Generated file: %.2f MB\n", static_cast<double>(generatedFile().size()) / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
