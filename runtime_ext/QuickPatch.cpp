#include "runtime_ext/QuickPatch.h"

#include <cstring>

#include "runtime_ext/PatchDefinition.h"

namespace oriel {

const char* const kQuickPatchCaption = "RuzarOzadiDezera";
const char* const kBaselineTakenMessage = "Code copied to buffer";
const char* const kNothingChangedMessage = "Nothing changed!";

namespace {

// Equal blocks are skipped with memcmp, which runs at memory speed; only a
// block that differs is walked byte by byte.
constexpr std::size_t kBlockSize = 512;

}  // namespace

std::string buildQuickPatchDefinition(const uint8_t* baseline, const uint8_t* current,
                                      std::size_t size, uint32_t address, bool reverse) {
  std::string text;
  bool haveLast = false;
  std::size_t last = 0;
  for (std::size_t block = 0; block < size; block += kBlockSize) {
    const std::size_t blockEnd = block + kBlockSize < size ? block + kBlockSize : size;
    if (std::memcmp(baseline + block, current + block, blockEnd - block) == 0) {
      continue;
    }
    for (std::size_t offset = block; offset < blockEnd; ++offset) {
      // Each byte is read once: the region may change while it is scanned.
      const uint8_t before = baseline[offset];
      const uint8_t now = current[offset];
      if (before == now) {
        continue;
      }
      if (!haveLast || offset != last + 1) {
        if (!text.empty()) {
          text.push_back(',');
        }
        appendHexAddress(text, static_cast<uint32_t>(address + offset));
        text.push_back(',');
      }
      appendHexByte(text, reverse ? before : now);
      last = offset;
      haveLast = true;
    }
  }
  return text;
}

std::string quickPatchMessage(const std::string& definition, bool reverse) {
  std::string text = "Quick patch definition";
  if (reverse) {
    text += " (reverse)";
  }
  text += ", copied to clipboard:\r\n\r\n";
  text += definition;
  text += "\r\n\r\n";
  text += std::to_string(definition.size());
  text += " characters";
  return text;
}

}  // namespace oriel
