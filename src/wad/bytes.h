// Little-endian field access on byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wad {

// Reads and writes 16-bit and 32-bit numbers byte by byte, low byte first, so neither the
// machine's byte order nor the alignment of the pointer matters. The signed forms go through the
// unsigned ones. The free functions check no bounds and leave that to the caller; ByteView checks
// the range first and then calls them.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t GetS16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened before the shift; a high byte of 0x80 or more shifted as an int would
  // reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }

inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutS16(uint8_t* p, int16_t v) { PutU16(p, static_cast<uint16_t>(v)); }
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutS32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }

// A bounds-checked view: every access names its offset and size and fails
// (returns false) instead of reading outside the bytes.
class ByteView {
 public:
  explicit ByteView(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t size() const { return bytes_.size(); }
  bool Has(size_t offset, size_t count) const {
    // Subtracting avoids an offset + count that could wrap, and the first test keeps the
    // subtraction from going below zero. With 10 bytes, offset 8 and count 4, 4 <= 2 fails.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  bool U16(size_t offset, uint16_t& out) const {
    // On failure out keeps its old value.
    if (!Has(offset, 2)) return false;
    out = GetU16(bytes_.data() + offset);
    return true;
  }
  bool S16(size_t offset, int16_t& out) const {
    if (!Has(offset, 2)) return false;
    out = GetS16(bytes_.data() + offset);
    return true;
  }
  bool U32(size_t offset, uint32_t& out) const {
    if (!Has(offset, 4)) return false;
    out = GetU32(bytes_.data() + offset);
    return true;
  }
  bool S32(size_t offset, int32_t& out) const {
    if (!Has(offset, 4)) return false;
    out = GetS32(bytes_.data() + offset);
    return true;
  }
  const uint8_t* data() const { return bytes_.data(); }

 private:
  // Not owned: the bytes must outlive the view.
  std::span<const uint8_t> bytes_;
};

}  // namespace wad
