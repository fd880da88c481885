// Builds WAD files in memory for tests, samples, benchmarks and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wadgen {

using Bytes = std::vector<uint8_t>;

struct Lump {
  std::string name;  // at most 8 characters; written NUL-padded
  Bytes data;
};

class WadBuilder {
 public:
  explicit WadBuilder(std::string_view magic = "PWAD") : magic_(magic) {}

  WadBuilder& Add(std::string_view name, Bytes data = {});
  // The lumps in order; data is laid out after the header, directory last.
  Bytes Build() const;
  const std::vector<Lump>& Lumps() const { return lumps_; }

 private:
  std::string magic_;
  std::vector<Lump> lumps_;
};

// Little-endian appenders for lump bodies.
void AppendU16(Bytes& out, uint16_t v);
void AppendS16(Bytes& out, int16_t v);
void AppendU32(Bytes& out, uint32_t v);
void AppendS32(Bytes& out, int32_t v);
void AppendName(Bytes& out, std::string_view name);  // 8 bytes, NUL-padded

bool WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

}  // namespace wadgen
