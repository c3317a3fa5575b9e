/*
 * Copies bytes into and out of a window of memory, where read and write both ask contains first
 * and touch nothing when it refuses.
 */
#include "runtime_ext/CodeRegion.h"

#include <cstring>

namespace oriel {

bool CodeRegion::contains(uint32_t address, std::size_t length) const {
  if (bytes_ == nullptr || address < address_) {
    return false;
  }
  const uint64_t offset = uint64_t{address} - address_;
  // Comparing with the space left, not with a sum, cannot wrap. A zero length passes even at the
  // end address.
  return offset <= size_ && length <= size_ - offset;
}

bool CodeRegion::read(uint32_t address, uint8_t* out, std::size_t length) const {
  if (!contains(address, length)) {
    return false;
  }
  if (length > 0) {
    std::memcpy(out, bytes_ + (address - address_), length);
  }
  return true;
}

bool CodeRegion::write(uint32_t address, const uint8_t* data, std::size_t length) {
  if (!contains(address, length)) {
    return false;
  }
  if (length > 0) {
    std::memcpy(bytes_ + (address - address_), data, length);
  }
  return true;
}

}  // namespace oriel
