#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace oriel {

// Title of every message box of the quick-patch helper.
extern const char* const kQuickPatchCaption;
extern const char* const kBaselineTakenMessage;
extern const char* const kNothingChangedMessage;

// The patch definition of every difference between `baseline` and `current`
// (both `size` bytes, the first one at host address `address`): each run of
// consecutive changed bytes is one entry. With `reverse` the entries carry
// the baseline bytes, so applying them restores the baseline.
std::string buildQuickPatchDefinition(const uint8_t* baseline, const uint8_t* current,
                                      std::size_t size, uint32_t address, bool reverse);

// The text of the message box that shows a definition.
std::string quickPatchMessage(const std::string& definition, bool reverse);

}  // namespace oriel
