// Feeds arbitrary text as a patch definition, applied to a window of host
// code around the built-in changes. Whatever the text, nothing outside the
// window is touched, the undo text is itself a valid definition, and
// applying it restores every byte the definition changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime_ext/CodeRegion.h"
#include "runtime_ext/PatchDefinition.h"

namespace {

// The built-in changes lie between 0x46AB25 and 0x46BFA0.
constexpr uint32_t kWindowAddress = 0x46A000;
constexpr uint32_t kWindowSize = 0x2000;
constexpr size_t kGuard = 64;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view definition(reinterpret_cast<const char*>(data), size);
    // Guard bytes on both sides of the window must stay as they are.
    std::vector<uint8_t> memory(kWindowSize + 2 * kGuard);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 131 + 7);
    const std::vector<uint8_t> original = memory;

    oriel::CodeRegion region(memory.data() + kGuard, kWindowAddress, kWindowSize);
    const std::string undo = oriel::applyPatchDefinition(definition, region);
    for (size_t i = 0; i < kGuard; ++i) {
        require(memory[i] == original[i]);
        require(memory[memory.size() - 1 - i] == original[memory.size() - 1 - i]);
    }

    // The undo text names only places inside the window; applied, it puts
    // back what was there, and its own undo holds the patched bytes.
    const std::vector<uint8_t> patched = memory;
    const std::string redo = oriel::applyPatchDefinition(undo, region);
    require(memory == original);
    if (undo.empty()) require(patched == original);

    // Applying the redo text gives the patched window again.
    oriel::applyPatchDefinition(redo, region);
    require(memory == patched);

    // The switchable set over the same window ends where it began.
    memory = original;
    oriel::PatchSet set(region, std::string(definition));
    set.enable(true);
    require(memory == patched);
    set.enable(false);
    require(memory == original);
    return 0;
}
