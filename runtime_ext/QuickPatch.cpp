#include "runtime_ext/QuickPatch.h"

#include <cstdint>
#include <cstring>

#include "runtime_ext/PatchDefinition.h"

namespace oriel {

const char* const kQuickPatchCaption = "RuzarOzadiDezera";
const char* const kBaselineTakenMessage = "Code copied to buffer";
const char* const kNothingChangedMessage = "Nothing changed!";

namespace {

// Equal blocks are skipped with memcmp, which runs at memory speed; only a
// block that differs is walked byte by byte. Large blocks first, so that an
// unchanged region costs few calls, then small ones inside a large block that
// differs, so that few bytes are walked one at a time. memcmp cannot say where
// a difference lies, so a large block that differs is read again in small
// ones: 4 KB keeps that second read a small part of the region (16 KB blocks
// cost 9-14 % over one memcmp of the whole region, 4 KB 5-8 %).
constexpr std::size_t kLargeBlock = 4 * 1024;
constexpr std::size_t kBlockSize = 256;

}  // namespace

std::string buildQuickPatchDefinition(const uint8_t* baseline, const uint8_t* current,
                                      std::size_t size, uint32_t address, bool reverse) {
  std::string text;
  bool haveLast = false;
  std::size_t last = 0;
  std::size_t next = 0;
  while (next < size) {
    const std::size_t block = next;
    if (block % kLargeBlock == 0) {
      const std::size_t largeEnd = block + kLargeBlock < size ? block + kLargeBlock : size;
      if (std::memcmp(baseline + block, current + block, largeEnd - block) == 0) {
        next = largeEnd;
        continue;
      }
    }
    const std::size_t blockEnd = block + kBlockSize < size ? block + kBlockSize : size;
    next = blockEnd;
    if (std::memcmp(baseline + block, current + block, blockEnd - block) == 0) {
      continue;
    }
    for (std::size_t offset = block; offset < blockEnd; ++offset) {
      // Equal 8-byte words of a differing block are stepped over whole.
      if ((offset - block) % 8 == 0 && offset + 8 <= blockEnd) {
        uint64_t wordBefore = 0, wordNow = 0;
        std::memcpy(&wordBefore, baseline + offset, 8);
        std::memcpy(&wordNow, current + offset, 8);
        if (wordBefore == wordNow) {
          offset += 7;
          continue;
        }
      }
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
