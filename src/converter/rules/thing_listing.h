// The DEBUG listing of the object conversion.
// Blocks of 25-character cells, three to a line, and the IF lines of
// conditional rules.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "rules.h"

namespace varnolt {

class ThingListing {
 public:
  ThingListing(std::ostream& out, const ObjectTable& objects, GameId from, GameId to)
      : out_(out), objects_(objects), from_(from), to_(to) {}

  void LevelHeading(uint16_t level);
  // Starts a block with its 25-character header; its first line then takes
  // two cells.
  void BeginBlock(std::string_view header);
  void EndLine();
  // A source item's name or numbers and the number of things it gathered.
  void SourceCell(uint16_t lo, uint16_t hi, uint32_t gathered);
  void TargetCell(uint16_t targetValue, uint32_t count);
  void IfLine(uint32_t poolSize, uint16_t relation, uint16_t compared, bool result);

 private:
  void BeginCell();
  void ObjectLabel(uint16_t number, GameId game, int width);
  void Tally(uint32_t number);
  void RightAligned(std::string_view text, int width);

  std::ostream& out_;
  const ObjectTable& objects_;
  GameId from_;
  GameId to_;
  int column_ = 1;
};

}  // namespace varnolt
