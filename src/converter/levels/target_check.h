// The target check: what each converted level uses that the target game
// cannot load, per level, and the lines that report it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "games/games.h"
#include "games/level_slots.h"
#include "graphics_set.h"
#include "wad_image.h"

namespace varnolt {

// One name or number a level uses and the target lacks.
struct FindingItem {
  wad::LumpName name{};  // textures and flats
  uint16_t number = 0;   // things and specials
  int count = 0;         // sides, sectors, things or lines that use it
  std::string replacement;  // set once the safety net has replaced it
  bool fixed = false;
};

// One kind of finding of a level; a slot the target does not load, player
// spots on a vertex where the target crashes, or a note another pass adds,
// has no items and counts `missing` names.
struct FindingGroup {
  enum class Kind { kTextures, kFlats, kThings, kLinedefSpecials, kSectorSpecials, kSlot, kVertexSpots, kNote };
  Kind kind = Kind::kNote;
  std::vector<FindingItem> items;
  std::string note;     // the text of a note
  std::string fixNote;  // printed after the items once all are fixed: "removed", "set to 0"
  int missing = 0;      // of a note, while it stands
};

// A kind of finding read from a level's records: where it looks, what it
// counts, how a level's line names it and how the safety net fixes it. The
// check and the safety net both go through this table; a new kind is a row.
struct TargetView;
struct FindingKind {
  enum class Fix { kReplaceName, kRemoveRecord, kSetZero };
  FindingGroup::Kind kind;
  const char* label;  // "textures"
  const char* unit;   // the record counted, on the first item: "side"; empty for things
  std::string_view lump;
  size_t recordSize;
  std::span<const size_t> fields;
  bool names;  // 8-byte names; else 16-bit numbers
  // The records that count (things spawned at some skill); nullptr: all.
  bool (*counted)(const uint8_t* record);
  // The target lacks what the field at p names.
  bool (*lacks)(const TargetView& target, const uint8_t* p);
  Fix fix;
  const char* fixNote;  // after the items once fixed; empty where each item shows its replacement
};
// In the order of a level's line.
std::span<const FindingKind> FindingKinds();
// The row of a kind; nullptr for slots and notes.
const FindingKind* FindingKindOf(FindingGroup::Kind kind);

struct LevelFindings {
  std::string level;
  std::vector<FindingGroup> groups;
  // Names and numbers still missing.
  int Missing() const;
  // "E1M1: flats AQF054 (12 sectors), AQF001 (3); things 2035 (1)"
  std::string Line() const;
};

// What the target game loads: its edition and the names its IWAD (and the
// patch WAD) give it.
struct TargetView {
  games::Game game;
  bool extendedEdition = false;
  const GraphicsSet& names;
};

// The check of the levels of one run against one target: what the target
// says of each name and number is asked once and kept for the next level,
// so a level costs one pass over its records however much it lacks.
class TargetCheck {
 public:
  // hold: the lumps read are held, for the safety net that mends them next.
  explicit TargetCheck(const TargetView& target, bool hold = false);
  ~TargetCheck();
  LevelFindings Check(WadImage& image, const ImageLevel& level);

 private:
  class FieldValues;
  template <size_t kRow>
  void CheckKind(LevelFindings& f, std::span<const uint8_t> records);
  void WarnOfComposedMiddles(WadImage& image, const ImageLevel& level, LevelFindings& f);
  void NameSpotsOnVertices(WadImage& image, const ImageLevel& level, LevelFindings& f);
  void NameLackingSkies(const games::LevelSlot& slot, LevelFindings& f) const;
  // The bytes of the level's lump of that name, or nothing: those it holds,
  // or read once for the level into a buffer that serves the next level too,
  // so that the check alone holds no lump and zeroes no memory for it.
  std::optional<std::span<const uint8_t>> LevelBytes(WadImage& image, const ImageLevel& level, std::string_view name);

  static constexpr size_t kNoLevel = SIZE_MAX;
  struct Read {
    std::string_view name;
    size_t marker = kNoLevel;  // of the level the bytes are of
    std::vector<uint8_t> buffer;
    std::span<const uint8_t> bytes;
  };

  TargetView target_;
  bool hold_;
  // One per row of FindingKinds(), then the middles of two-sided lines.
  std::vector<FieldValues> fields_;
  std::vector<Read> reads_;
};

// One level alone.
LevelFindings CheckLevel(WadImage& image, const ImageLevel& level, const TargetView& target);

// The sides of a level's two-sided lines (1 by SIDEDEFS record), whose
// middle textures the games draw without composing their patches: one of
// several patches shows garbage there.
std::vector<uint8_t> TwoSidedSides(std::span<const uint8_t> linedefs, size_t sides);

// The level lines and the closing line.
void PrintTargetCheck(std::ostream& out, const std::vector<LevelFindings>& levels, const std::string& iwadName);

}  // namespace varnolt
