// Writes the DEBUG listing of the object conversion.
#include "thing_listing.h"

#include <algorithm>

namespace varnolt {

// Formats the blocks and IF lines of the listing as text on out_. BeginBlock resets column_ and
// BeginCell advances it, so a block has to be begun before its cells and closed with EndLine.
// SourceCell and TargetCell build a cell from a label padded to 20 characters, a sign and a padded
// tally, with DigitCount giving the widths.
int DigitCount(uint32_t value) {
  if (value < 10) return 1;
  if (value < 100) return 2;
  if (value < 1000) return 3;
  return 4;
}

void ThingListing::LevelHeading(uint16_t level) {
  out_ << "=== OBJECT CONVERSION, LEVEL " << level << '\n';
}

void ThingListing::BeginBlock(std::string_view header) {
  out_ << header;
  column_ = 1;
}

void ThingListing::EndLine() { out_ << '\n'; }

void ThingListing::BeginCell() {
  // The header fills the first of three places, so the third cell after it finds column_ at 3,
  // starts a new line and sets it back to 1.
  if (column_ >= 3) {
    out_ << '\n';
  } else {
    out_ << "  ";
  }
  column_ = column_ % 3 + 1;
}

void ThingListing::RightAligned(std::string_view text, int width) {
  for (int i = static_cast<int>(text.size()); i < width; ++i) out_ << ' ';
  out_ << text;
}

void ThingListing::ObjectLabel(uint16_t number, GameId game, int width) {
  if (const ObjectDefinition* definition = ObjectNameFor(objects_, number, game)) {
    RightAligned(definition->name, width);
  } else {
    RightAligned("Unknown object #", width - DigitCount(number));
    out_ << number;
  }
}

// The number after "=" or "+", padded so that a cell stays 25 wide.
void ThingListing::Tally(uint32_t number) {
  out_ << number;
  for (int i = std::max(1, 4 - DigitCount(number)); i > 0; --i) out_ << ' ';
}

void ThingListing::SourceCell(uint16_t lo, uint16_t hi, uint32_t gathered) {
  BeginCell();
  if (lo == hi) {
    ObjectLabel(lo, from_, 20);
  } else {
    // For 5 to 12 the text is padded to 18 - 1 - 2 = 15 characters, and "5-#12" brings the label
    // to 20.
    RightAligned("Objects #", 18 - DigitCount(lo) - DigitCount(hi));
    out_ << lo << "-#" << hi;
  }
  out_ << '=';
  Tally(gathered);
}

void ThingListing::TargetCell(uint16_t targetValue, uint32_t count) {
  BeginCell();
  ObjectLabel(targetValue & 0x3FFF, to_, 20);
  out_ << ((targetValue & kAddMark) != 0 ? '+' : '=');
  Tally(count);
}

void ThingListing::IfLine(uint32_t poolSize, uint16_t relation, uint16_t compared, bool result) {
  // Two characters for each Relation, in its order.
  static constexpr std::string_view kRelations = "= <>< <=> >=";
  // Relation 3 takes the two characters at position 6, "<=". The range test keeps substr inside
  // the string for other values.
  const std::string_view pair =
      relation <= kGreaterOrEqual ? kRelations.substr(2 * relation, 2) : std::string_view("??");
  out_ << "IF " << poolSize << pair << compared;
  RightAligned(result ? "TRUE" : "FALSE", 8);
  out_ << '\n';
}

}  // namespace varnolt
