#pragma once

#include <cstddef>
#include <cstdint>

namespace oriel {

// The host code that patches may touch: 0xC9000 bytes from 0x401000.
constexpr uint32_t kCodeRegionAddress = 0x401000;
constexpr uint32_t kCodeRegionSize = 0xC9000;

// A window of memory addressed by host addresses. Every access outside the
// window is refused, so a bad patch address can never reach other memory.
class CodeRegion {
public:
  CodeRegion() = default;
  CodeRegion(uint8_t* bytes, uint32_t address, uint32_t size)
      : bytes_(bytes), address_(address), size_(size) {}

  bool contains(uint32_t address, std::size_t length) const;
  bool read(uint32_t address, uint8_t* out, std::size_t length) const;
  bool write(uint32_t address, const uint8_t* data, std::size_t length);

  uint8_t* bytes() const { return bytes_; }
  uint32_t address() const { return address_; }
  uint32_t size() const { return size_; }

private:
  uint8_t* bytes_ = nullptr;
  uint32_t address_ = 0;
  uint32_t size_ = 0;
};

}  // namespace oriel
