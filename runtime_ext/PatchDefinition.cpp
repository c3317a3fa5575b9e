#include "runtime_ext/PatchDefinition.h"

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
