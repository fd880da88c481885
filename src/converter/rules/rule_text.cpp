// The word and number readers on which every rule parser rests.
#include "rules.h"

namespace varnolt {
namespace {

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Rule numbers fill 14 bits; the top two bits of a rule word carry marks.
constexpr uint32_t kLargestRuleNumber = 16383;

}  // namespace

std::string ScanWord(std::string& text) {
  size_t end = 0;
  while (end < text.size() && IsWordCharacter(text[end])) ++end;
  std::string word = text.substr(0, end);
  text.erase(0, end);
  return word;
}

uint16_t ParseNumber(std::string_view word) {
  if (word.empty()) FatalError(ErrorCode::kBadNumber);
  uint32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') FatalError(ErrorCode::kBadNumber);
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checked per digit so that no run of digits, however long, can wrap.
    if (value > kLargestRuleNumber) FatalError(ErrorCode::kBadNumber);
  }
  return static_cast<uint16_t>(value);
}

uint16_t ReadNumber(std::string& text) { return ParseNumber(ScanWord(text)); }

}  // namespace varnolt
