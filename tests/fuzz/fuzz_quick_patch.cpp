// Feeds arbitrary bytes as a baseline and a changed copy of host code (the
// first four bytes give the host address, the rest is cut in half). The
// definition of the differences turns the baseline into the changed copy
// when applied, and its reverse turns the changed copy back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime_ext/CodeRegion.h"
#include "runtime_ext/PatchDefinition.h"
#include "runtime_ext/QuickPatch.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t address = 0;
    std::memcpy(&address, data, 4);
    data += 4;
    size -= 4;
    const size_t half = size / 2;
    // The window must fit below 4 GB for its addresses to exist.
    if (half > UINT32_MAX - address) address = static_cast<uint32_t>(UINT32_MAX - half);
    const std::vector<uint8_t> baseline(data, data + half);
    const std::vector<uint8_t> current(data + half, data + 2 * half);

    for (bool reverse : {false, true}) {
        const std::string definition =
            oriel::buildQuickPatchDefinition(baseline.data(), current.data(), half, address, reverse);
        std::vector<uint8_t> memory = reverse ? current : baseline;
        oriel::CodeRegion region(memory.data(), address, static_cast<uint32_t>(half));
        oriel::applyPatchDefinition(definition, region);
        require(memory == (reverse ? baseline : current));
        require(definition.empty() == (baseline == current));
        oriel::quickPatchMessage(definition, reverse);
    }
    return 0;
}
