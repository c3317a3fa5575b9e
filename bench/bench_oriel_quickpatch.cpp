// Quick-patch definition over the whole host code region with a few scattered
// changes, against the floor of comparing the region with its baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime_ext/CodeRegion.h"
#include "runtime_ext/QuickPatch.h"

namespace {

struct Region {
  Region() : baseline(oriel::kCodeRegionSize), current(oriel::kCodeRegionSize) {
    for (std::size_t i = 0; i < baseline.size(); ++i) {
      baseline[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    }
    current = baseline;
    unchanged = baseline;
    // A developer's handful of edits: runs of a few bytes spread over the code.
    for (std::size_t at : {0x1234u, 0x20000u, 0x4A001u, 0x69B40u, 0x8FFF0u, 0xC8FFCu}) {
      for (std::size_t k = 0; k < 3; ++k) {
        current[at + k] ^= 0x5A;
      }
    }
  }
  std::vector<uint8_t> baseline;
  std::vector<uint8_t> current;
  // memcmp stops at the first difference, so the floor compares with an equal
  // copy: one full pass over both buffers, as the builder must make.
  std::vector<uint8_t> unchanged;
};

void BM_QuickPatchDefinition(benchmark::State& state) {
  Region region;
  for (auto _ : state) {
    std::string text = oriel::buildQuickPatchDefinition(region.baseline.data(), region.current.data(),
                                                        oriel::kCodeRegionSize, oriel::kCodeRegionAddress, false);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * oriel::kCodeRegionSize);
}
BENCHMARK(BM_QuickPatchDefinition);

void BM_FloorMemcmp(benchmark::State& state) {
  Region region;
  for (auto _ : state) {
    const int result = std::memcmp(region.baseline.data(), region.unchanged.data(), oriel::kCodeRegionSize);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * oriel::kCodeRegionSize);
}
BENCHMARK(BM_FloorMemcmp);

}  // namespace

BENCHMARK_MAIN();
