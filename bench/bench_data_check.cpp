// `tg-launcher --check` as a data author runs it: the program in a process
// of its own on a copy of the bundled data, wall time and the process's
// peak memory.
//   Check_BundledData: the bundled data, which checks clean.
//   Check_HugePictureBesideClean: the same tree with one picture replaced
//     by a real 20000 x 20000 PNG (about 5 MB of file, 1.6 GB of pixels
//     once decoded), which must be refused from its header; in turns with
//     the clean tree as its floor. `ratio` is the median of the pairs' wall
//     ratios, `extra_mb` the median of the pairs' differences in peak
//     memory.
// Run from the repository root (the folder holding resources/); ./dev bench
// does. The copies live in a temporary folder of their own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string pngChunk(const char* type, const std::string& data) {
    std::string body = std::string(type, 4) + data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(static_cast<uint32_t>(crc));
}

// A black RGB picture of side x side pixels, deflated row by row: the
// file is small, its pixels are not.
std::string blackPng(uint32_t side) {
    z_stream stream{};
    deflateInit(&stream, 1);
    const std::vector<Bytef> row(1 + 3 * static_cast<size_t>(side), 0);
    std::string deflated;
    std::vector<Bytef> out(1 << 16);
    for (uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const std::string header = bigEndian(side) + bigEndian(side) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", deflated) +
           pngChunk("IEND", "");
}

// The bundled data copied into a folder of its own.
class DataCopy {
public:
    explicit DataCopy(const std::string& name) {
        dir_ = fs::temp_directory_path() / ("tg_bench_data_check_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::current_path() / "resources", dir_ / "resources", fs::copy_options::recursive);
    }
    ~DataCopy() { fs::remove_all(dir_); }
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;
    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string folder() const { return dir_.string(); }

private:
    fs::path dir_;
};

struct CheckRun {
    bool ran = false;
    int exitCode = -1;
    double wallMs = 0.0;
    double peakMb = 0.0;
};

// `tg-launcher --check FOLDER`, its output dropped.
CheckRun runCheck(const std::string& folder) {
    CheckRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = TG_LAUNCHER_PATH, option = "--check", where = folder;
    char* argv[] = {program.data(), option.data(), where.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.ran = WIFEXITED(status);
    run.exitCode = run.ran ? WEXITSTATUS(status) : -1;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_Check_BundledData(benchmark::State& state) {
    const DataCopy data("clean");
    std::vector<double> peaks;
    for (auto _ : state) {
        const CheckRun run = runCheck(data.folder());
        if (!run.ran || run.exitCode != 0) {
            state.SkipWithError("the bundled data did not check clean");
            break;
        }
        state.SetIterationTime(run.wallMs / 1000.0);
        peaks.push_back(run.peakMb);
    }
    state.counters["peak_mb"] = median(peaks);
}
BENCHMARK(BM_Check_BundledData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_Check_HugePictureBesideClean(benchmark::State& state) {
    const DataCopy clean("clean");
    const DataCopy huge("huge");
    huge.write("resources/launcher/images/lang_eng.png", blackPng(20000));
    std::vector<double> ratios, extra, hugeMs, cleanMs;
    for (auto _ : state) {
        const bool hugeFirst = ratios.size() % 2 == 0;
        const CheckRun first = runCheck(hugeFirst ? huge.folder() : clean.folder());
        const CheckRun second = runCheck(hugeFirst ? clean.folder() : huge.folder());
        const CheckRun& ofHuge = hugeFirst ? first : second;
        const CheckRun& ofClean = hugeFirst ? second : first;
        // The huge picture is a problem the check tells: exit code 1.
        if (!ofHuge.ran || ofHuge.exitCode != 1 || !ofClean.ran || ofClean.exitCode != 0) {
            state.SkipWithError("a check did not end as expected");
            break;
        }
        state.SetIterationTime(ofHuge.wallMs / 1000.0);
        ratios.push_back(ofHuge.wallMs / ofClean.wallMs);
        extra.push_back(ofHuge.peakMb - ofClean.peakMb);
        hugeMs.push_back(ofHuge.wallMs);
        cleanMs.push_back(ofClean.wallMs);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["extra_mb"] = median(extra);
    state.counters["huge_ms"] = median(hugeMs);
    state.counters["clean_ms"] = median(cleanMs);
}
BENCHMARK(BM_Check_HugePictureBesideClean)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
