#include "runtime_ext/PatchDefinition.h"

#include <algorithm>
#include <map>
#include <vector>

namespace oriel {

const char* const kBuiltInPatchDefinition =
    "46AB25,EB,"
    "46B433,8D464450FF15896B4E,"
    "46B43D,E97D000000,"
    "46B664,8B45FC8D404450FF15896B4E00E92B010000,"
    "46B809,EB57,"
    "46B88D,68230100006A006A,"
    "46B896,6A006A006AFE8B45FC8B8080000000E8DA0BFDFF50E8E4BAF9FFEB0E,"
    "46BC47,EB,"
    "46BE60,8B5060528B12FFB29C0000008D5070528D504452FF15B46B4E00C3,"
    "46BF9C,EB";

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parseAddress(std::string_view text, uint32_t& address) {
  if (text.empty() || text.size() > 8) {
    return false;
  }
  uint32_t value = 0;
  for (char c : text) {
    const int digit = hexValue(c);
    if (digit < 0) {
      return false;
    }
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  address = value;
  return true;
}

bool parseBytes(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = hexValue(text[i]);
    const int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  // The ignored odd digit must still be a digit: a stray character means
  // the field is not what its writer meant.
  return text.size() % 2 == 0 || hexValue(text.back()) >= 0;
}

// The bytes a definition's entries overwrite, as they were before its
// first entry was written. Where entries overlap, the undo of a later one
// must hold what the earlier one found, not what it wrote: applying the
// undo text (in its order) would otherwise leave the earlier entry's bytes
// behind.
class OriginalBytes {
public:
  // `previous` holds the bytes now at `address`; those that an earlier
  // entry already overwrote are replaced by what was there before it, and
  // the rest are remembered as the originals of their addresses.
  void resolve(uint32_t address, std::vector<uint8_t>& previous) {
    const uint64_t end = static_cast<uint64_t>(address) + previous.size();
    std::vector<std::pair<uint64_t, uint64_t>> fresh;
    uint64_t cursor = address;
    // Pieces are disjoint: only the last one starting at or before the
    // address can reach into the range from the left.
    auto it = pieces_.upper_bound(address);
    if (it != pieces_.begin()) --it;
    for (; it != pieces_.end() && it->first < end; ++it) {
      const uint64_t pieceStart = it->first;
      const uint64_t pieceEnd = pieceStart + it->second.size();
      if (pieceEnd <= cursor) continue;
      if (pieceStart > cursor) fresh.emplace_back(cursor, pieceStart);
      const uint64_t to = std::min(pieceEnd, end);
      for (uint64_t a = std::max(pieceStart, cursor); a < to; ++a) {
        previous[a - address] = it->second[a - pieceStart];
      }
      cursor = to;
    }
    if (cursor < end) fresh.emplace_back(cursor, end);
    for (const auto& [from, to] : fresh) {
      pieces_.emplace(static_cast<uint32_t>(from),
                      std::vector<uint8_t>(previous.begin() + static_cast<std::ptrdiff_t>(from - address),
                                           previous.begin() + static_cast<std::ptrdiff_t>(to - address)));
    }
  }

private:
  std::map<uint32_t, std::vector<uint8_t>> pieces_;  // by first address
};

}  // namespace

void appendHexAddress(std::string& out, uint32_t address) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kHexDigits[address & 0xF];
    address >>= 4;
  } while (address != 0);
  while (count > 0) {
    out.push_back(digits[--count]);
  }
}

void appendHexByte(std::string& out, uint8_t value) {
  out.push_back(kHexDigits[value >> 4]);
  out.push_back(kHexDigits[value & 0xF]);
}

std::string applyPatchDefinition(std::string_view definition, CodeRegion& region) {
  std::string undo;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> previous;
  OriginalBytes originals;
  std::size_t position = 0;
  while (position < definition.size()) {
    const std::size_t addressEnd = definition.find(',', position);
    if (addressEnd == std::string_view::npos) {
      break;
    }
    std::size_t bytesEnd = definition.find(',', addressEnd + 1);
    if (bytesEnd == std::string_view::npos) {
      bytesEnd = definition.size();
    }
    const std::string_view addressText = definition.substr(position, addressEnd - position);
    const std::string_view bytesText = definition.substr(addressEnd + 1, bytesEnd - addressEnd - 1);
    position = bytesEnd + 1;

    uint32_t address = 0;
    if (!parseAddress(addressText, address) || !parseBytes(bytesText, bytes) ||
        !region.contains(address, bytes.size())) {
      continue;
    }
    previous.resize(bytes.size());
    region.read(address, previous.data(), previous.size());
    originals.resolve(address, previous);
    region.write(address, bytes.data(), bytes.size());

    if (!undo.empty()) {
      undo.push_back(',');
    }
    appendHexAddress(undo, address);
    undo.push_back(',');
    for (uint8_t value : previous) {
      appendHexByte(undo, value);
    }
  }
  return undo;
}

bool PatchSet::enable(bool on) {
  if (on == applied_) {
    return true;
  }
  applied_ = on;
  if (on) {
    undo_ = applyPatchDefinition(definition_, region_);
    return !undo_.empty();
  }
  return !applyPatchDefinition(undo_, region_).empty();
}

}  // namespace oriel
