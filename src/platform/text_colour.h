// Colours of the 80x25 text mode: an attribute byte holds the background
// colour in its high four bits and the foreground colour in the low four.
#pragma once

#include <cstdint>

namespace platform::colour {

inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kBlue = 1;
inline constexpr uint8_t kGreen = 2;
inline constexpr uint8_t kCyan = 3;
inline constexpr uint8_t kRed = 4;
inline constexpr uint8_t kLightGrey = 7;
inline constexpr uint8_t kLightGreen = 10;
inline constexpr uint8_t kLightCyan = 11;
inline constexpr uint8_t kLightRed = 12;
inline constexpr uint8_t kYellow = 14;
inline constexpr uint8_t kWhite = 15;

constexpr uint8_t Attribute(uint8_t foreground, uint8_t background = kBlack) {
  return static_cast<uint8_t>(background << 4 | foreground);
}

}  // namespace platform::colour
