#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "runtime_ext/CodeRegion.h"

namespace oriel {

// Patch definitions are comma-separated fields alternating between an address
// and the bytes to write there, both in hexadecimal:
// "46AB25,EB,46B433,8D4644...". A last odd digit of a byte string is ignored.

// The ten code changes of the supported host build, in their order.
extern const char* const kBuiltInPatchDefinition;

// Writes every entry of `definition` into `region` and returns the undo text:
// a definition that writes back the bytes that were there before. An entry
// that is malformed (an address that is empty, longer than eight digits or
// not hexadecimal, a non-hexadecimal byte digit) or that does not lie wholly
// inside the region is skipped: nothing is written for it and it leaves no
// undo entry. An address without a following comma ends the parsing.
// Applying the undo text restores the region even where entries overlap:
// each undo entry holds the bytes that were there before the definition's
// first write to them.
std::string applyPatchDefinition(std::string_view definition, CodeRegion& region);

// Upper-case hexadecimal without leading zeros ("46AB25", "0").
void appendHexAddress(std::string& out, uint32_t address);
void appendHexByte(std::string& out, uint8_t value);

// The built-in code changes as one switchable set.
class PatchSet {
public:
  PatchSet(CodeRegion region, std::string definition)
      : region_(region), definition_(std::move(definition)) {}

  // Switching to the current state does nothing and reports 1. On writes the
  // definition and keeps the undo text; off writes the undo text back and
  // keeps it. The result tells whether the application produced any entry.
  bool enable(bool on);

  // Points the set at other memory (the host code once it is writable).
  void setRegion(CodeRegion region) { region_ = region; }

  bool applied() const { return applied_; }
  const std::string& undo() const { return undo_; }
  const std::string& definition() const { return definition_; }

private:
  CodeRegion region_;
  std::string definition_;
  bool applied_ = false;
  std::string undo_;
};

}  // namespace oriel
