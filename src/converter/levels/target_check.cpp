// Finding, per level, the names and numbers the target game lacks, and
// printing them.
#include "target_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "games/level_slots.h"
#include "games/specials.h"
#include "games/startup_names.h"
#include "games/things.h"
#include "vertex_spots.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wad/name_table.h"

namespace varnolt {
namespace {

// Offsets of the fields within one record of the named lump. The rows of kKinds hold spans over
// these arrays rather than copies, so the arrays must stay at namespace scope. A sector has two
// flat fields, which is why CheckKind guards against counting one record twice.
constexpr size_t kSectorFlats[] = {wad::kSectorFloorAt, wad::kSectorCeilingAt};
constexpr size_t kThingType[] = {wad::kThingTypeAt};
constexpr size_t kLinedefSpecial[] = {wad::kLinedefSpecialAt};
constexpr size_t kSectorSpecial[] = {wad::kSectorSpecialAt};

// False for a thing with none of the skill bits set; CheckKind then skips the record, so its type
// is not reported even if the target lacks it.
bool Spawned(const uint8_t* thing) { return (wad::GetU16(thing + wad::kThingOptionsAt) & wad::kThingSkillBits) != 0; }

// The name "-" stands for no texture and is never lacking. The lookup uses the upper-case name, so
// the spelling in the level does not matter.
bool LacksTexture(const TargetView& t, const uint8_t* p) {
  const wad::LumpName name = UpperName(p);
  return name != wad::MakeLumpName("-") && t.names.FindTexture(name) == nullptr;
}
bool LacksFlat(const TargetView& t, const uint8_t* p) { return !t.names.HasFlat(UpperName(p)); }
bool LacksThing(const TargetView& t, const uint8_t* p) { return !games::GameHasThingType(t.game, wad::GetU16(p)); }
bool LacksLinedefSpecial(const TargetView& t, const uint8_t* p) {
  return !games::GameHasLinedefSpecial(t.game, wad::GetU16(p));
}
bool LacksSectorSpecial(const TargetView& t, const uint8_t* p) {
  return !games::GameHasSectorSpecial(t.game, wad::GetU16(p));
}

using Kind = FindingGroup::Kind;
using Fix = FindingKind::Fix;
// The row number is also the template argument of CheckKind and the index into fields_, and the
// order of the rows is the order of the groups in a level's line. The table must stay constexpr,
// since CheckKind reads its row at compile time.
constexpr FindingKind kKinds[] = {
    {Kind::kTextures, "textures", "side", "SIDEDEFS", wad::kSidedefSize, wad::kSideTextureAt, true, nullptr,
     LacksTexture, Fix::kReplaceName, ""},
    {Kind::kFlats, "flats", "sector", "SECTORS", wad::kSectorSize, kSectorFlats, true, nullptr, LacksFlat,
     Fix::kReplaceName, ""},
    {Kind::kThings, "things", "", "THINGS", wad::kThingSize, kThingType, false, Spawned, LacksThing,
     Fix::kRemoveRecord, "removed"},
    {Kind::kLinedefSpecials, "specials", "line", "LINEDEFS", wad::kLinedefSize, kLinedefSpecial, false, nullptr,
     LacksLinedefSpecial, Fix::kSetZero, "set to 0"},
    {Kind::kSectorSpecials, "sector specials", "sector", "SECTORS", wad::kSectorSize, kSectorSpecial, false,
     nullptr, LacksSectorSpecial, Fix::kSetZero, "set to 0"},
};

std::string Unit(const FindingKind& kind, int count) {
  if (*kind.unit == 0) return "";
  return std::string(" ") + kind.unit + (count == 1 ? "" : "s");
}

// An empty name is printed as a pair of quotes, so that the item stays visible in the line.
std::string ItemName(const FindingKind& kind, const FindingItem& item) {
  if (kind.names) {
    std::string text = wad::LumpNameText(item.name);
    return text.empty() ? "\"\"" : text;
  }
  return std::to_string(item.number);
}

}  // namespace

std::span<const FindingKind> FindingKinds() { return kKinds; }

// A linear search, enough for so few rows. Callers must expect nullptr for kinds without a row;
// Line() dereferences the result only for groups with items, which CheckKind makes from a row.
const FindingKind* FindingKindOf(FindingGroup::Kind kind) {
  for (const FindingKind& k : kKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

// Sums two sources: the number a group without items carries, and one for each item not yet fixed.
// An item counts once however many records use it: a flat used by 12 sectors adds 1, not 12.
int LevelFindings::Missing() const {
  int missing = 0;
  for (const FindingGroup& g : groups) {
    missing += g.missing;
    for (const FindingItem& item : g.items) missing += item.fixed ? 0 : 1;
  }
  return missing;
}

std::string LevelFindings::Line() const {
  std::string line = level + ": ";
  for (size_t k = 0; k < groups.size(); ++k) {
    const FindingGroup& g = groups[k];
    if (k > 0) line += "; ";
    // A group without items has no row in the table to take a label from, so its note is printed
    // as it stands.
    if (g.items.empty()) {
      line += g.note;
      continue;
    }
    const FindingKind& kind = *FindingKindOf(g.kind);
    line += kind.label;
    // Appended piece by piece: a level may lack thousands of names.
    for (size_t i = 0; i < g.items.size(); ++i) {
      const FindingItem& item = g.items[i];
      line += i == 0 ? " " : ", ";
      line += ItemName(kind, item);
      line += " (";
      line += std::to_string(item.count);
      // The unit is given on the first item only and holds for the rest: counts 12 and 3 of flats
      // print as "(12 sectors)" and "(3)".
      if (i == 0) line += Unit(kind, item.count);
      line += ")";
      if (!item.replacement.empty()) {
        line += " -> ";
        line += item.replacement;
      }
    }
    if (!g.fixNote.empty()) line += " " + g.fixNote;
  }
  return line;
}

// The result has one entry per side, so a side shared by several lines is still marked once. A
// cut-off record at the end of linedefs is ignored.
std::vector<uint8_t> TwoSidedSides(std::span<const uint8_t> linedefs, size_t sides) {
  std::vector<uint8_t> twoSided(sides, 0);
  for (size_t at = 0; at + wad::kLinedefSize <= linedefs.size(); at += wad::kLinedefSize) {
    const uint16_t front = wad::GetU16(linedefs.data() + at + wad::kLinedefFrontSideAt);
    const uint16_t back = wad::GetU16(linedefs.data() + at + wad::kLinedefBackSideAt);
    if (front == wad::kNoSidedef || back == wad::kNoSidedef) continue;
    for (uint16_t side : {front, back}) {
      // A line may name a side the level does not have; such a number is dropped instead of
      // written past the end.
      if (side < twoSided.size()) twoSided[side] = 1;
    }
  }
  return twoSided;
}

// The values of one field met so far, by their bytes (eight of a name as
// they stand, or the number): a value that counts gets a place, shared by
// the spellings of a name (case, bytes after its end); the others none.
// The counts are of the level at hand.
class TargetCheck::FieldValues {
 public:
  static constexpr uint32_t kNone = wad::NameTable::kNone;

  // The place of the field's value; counts(p) tells, once per bytes met,
  // whether it counts at all.
  template <typename Counts>
  uint32_t PlaceOf(uint64_t bytes, const uint8_t* p, bool names, Counts&& counts) {
    bool added = false;
    const uint32_t met = met_.Add(bytes, added);
    // Judge must run exactly when met_ grows, since it adds the one entry of places_ that the next
    // line reads. Two steps of lookup result: "aqf054" and "AQF054" are met as two entries, are
    // judged separately, and both lead to the same place.
    if (added) [[unlikely]] Judge(counts(p) ? std::optional(names ? UpperNameKey(p) : bytes) : std::nullopt);
    return places_[met];
  }
  // The bytes a field held last and their place: a field often holds what
  // it held in the record before.
  struct Last {
    uint64_t bytes = 0;
    uint32_t place = kNone;
  };
  template <typename Counts>
  uint32_t PlaceOf(Last& last, uint64_t bytes, const uint8_t* p, bool names, Counts&& counts) {
    // The tables are asked only when the bytes differ from those of the record before; a run of
    // equal values costs one comparison each.
    if (bytes != last.bytes) last = {bytes, PlaceOf(bytes, p, names, counts)};
    return last.place;
  }
  // A Last of no bytes.
  template <typename Counts>
  Last First(bool names, Counts&& counts) {
    static constexpr wad::LumpName kNoName{};
    return {0, PlaceOf(0, kNoName.data(), names, counts)};
  }

  [[gnu::always_inline]] void Count(uint32_t place) {
    // The place must not be kNone, as it indexes counts_ directly. The first count of a level also
    // lists the place in counted_, so TakeCounts visits only the values this level used and not
    // all those known from earlier levels.
    if (counts_[place]++ == 0) [[unlikely]] FirstCounted(place);
  }
  // The values counted and their counts (value: the key of the upper-case
  // name, or the number), counted again from nothing after.
  std::vector<std::pair<uint64_t, int>> TakeCounts() {
    std::vector<std::pair<uint64_t, int>> taken;
    taken.reserve(counted_.size());
    for (uint32_t place : counted_) {
      taken.emplace_back(values_[place], counts_[place]);
      // Only the counts are reset; the places and the answers behind them stay for the next level.
      counts_[place] = 0;
    }
    counted_.clear();
    return taken;
  }

 private:
  [[gnu::noinline]] void FirstCounted(uint32_t place) { counted_.push_back(place); }
  // Adds one entry to places_ in every case, kNone for a value that does not count, to keep it in
  // step with met_. In the same way values_ and counts_ grow only when known_ does.
  [[gnu::noinline]] void Judge(std::optional<uint64_t> value) {
    uint32_t place = kNone;
    if (value) {
      bool added = false;
      place = known_.Add(*value, added);
      if (added) {
        values_.push_back(*value);
        counts_.push_back(0);
      }
    }
    places_.push_back(place);
  }

  wad::NameTable met_;
  std::vector<uint32_t> places_;  // by place in met_
  wad::NameTable known_;
  std::vector<uint64_t> values_;  // by place
  std::vector<int> counts_;       // by place
  std::vector<uint32_t> counted_;
};

// One FieldValues per row of kKinds and one more, the last, for WarnOfComposedMiddles.
TargetCheck::TargetCheck(const TargetView& target, bool hold)
    : target_(target), hold_(hold), fields_(std::size(kKinds) + 1) {}

// Defined here because the header only declares FieldValues, and destroying the vector of them
// needs the complete type.
TargetCheck::~TargetCheck() = default;

namespace {

wad::LumpName NameOfKey(uint64_t key) {
  wad::LumpName name;
  std::memcpy(name.data(), &key, sizeof key);
  return name;
}

}  // namespace

// The distinct names or numbers the target lacks in the records of one kind,
// each counted once per record that uses it, most used first and then in
// the order of their names or numbers. One row of the kinds table at a time,
// so that the loop knows its record, fields and tests.
template <size_t kRow>
void TargetCheck::CheckKind(LevelFindings& f, std::span<const uint8_t> records) {
  static constexpr const FindingKind& kind = kKinds[kRow];
  static constexpr size_t kFields = kind.fields.size();
  // The offsets are copied into an array of fixed size at compile time, so the loop over the
  // fields has constant bounds and offsets.
  static constexpr std::array<size_t, kFields> fields = [] {
    std::array<size_t, kFields> a{};
    std::copy(kind.fields.begin(), kind.fields.end(), a.begin());
    return a;
  }();
  FieldValues& values = fields_[kRow];
  auto lacks = [this](const uint8_t* p) { return kind.lacks(target_, p); };
  std::array<FieldValues::Last, kFields> last;
  // Each field keeps its own last value, since a floor is more likely to repeat the floor before
  // it than the ceiling beside it.
  last.fill(values.First(kind.names, lacks));
  const uint8_t* data = records.data();
  // Stops before a partial record at the end of the lump, so every field read lies within it.
  for (size_t at = 0; at + kind.recordSize <= records.size(); at += kind.recordSize) {
    const uint8_t* record = data + at;
    if constexpr (kind.counted != nullptr) {
      if (!kind.counted(record)) continue;
    }
    std::array<uint32_t, kFields> seen;
    for (size_t k = 0; k < kFields; ++k) {
      const uint8_t* p = record + fields[k];
      const uint64_t bytes = kind.names ? wad::LumpNameKey(p) : wad::GetU16(p);
      seen[k] = values.PlaceOf(last[k], bytes, p, kind.names, lacks);
      if (seen[k] == FieldValues::kNone) continue;
      bool again = false;
      // Compares places, not bytes, so spellings of one name are recognised: a sector with floor
      // "aqf001" and ceiling "AQF001" counts once for AQF001.
      for (size_t j = 0; j < k; ++j) again |= seen[j] == seen[k];
      if (!again) values.Count(seen[k]);
    }
  }
  std::vector<std::pair<uint64_t, int>> counts = values.TakeCounts();
  // No group is added when nothing is lacking; PrintTargetCheck relies on this to leave out levels
  // without findings.
  if (counts.empty()) return;
  FindingGroup g;
  g.kind = kind.kind;
  for (const auto& [value, count] : counts) {
    FindingItem item;
    if (kind.names) item.name = NameOfKey(value);
    else item.number = static_cast<uint16_t>(value);
    item.count = count;
    g.items.push_back(item);
  }
  // One comparison serves both sorts of kind: items with names all have number 0, and items with
  // numbers all have the same empty name. Counts 3, 12, 3 come out as 12, 3, 3, the equal ones by
  // name or number.
  std::sort(g.items.begin(), g.items.end(), [](const FindingItem& a, const FindingItem& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.name != b.name ? a.name < b.name : a.number < b.number;
  });
  f.groups.push_back(std::move(g));
}

// A warning: the level loads, but the middles of two-sided lines drawn
// with a texture of several patches show garbage.
void TargetCheck::WarnOfComposedMiddles(WadImage& image, const ImageLevel& level, LevelFindings& f) {
  const std::optional<std::span<const uint8_t>> sides = LevelBytes(image, level, "SIDEDEFS");
  const std::optional<std::span<const uint8_t>> lines = LevelBytes(image, level, "LINEDEFS");
  if (!sides || !lines) return;
  // Dividing by the record size counts whole records only, which keeps the reads of the middle
  // names below inside the lump.
  const std::vector<uint8_t> twoSided = TwoSidedSides(*lines, sides->size() / wad::kSidedefSize);
  // These values need a set of their own: here a value counts when its texture has several
  // patches, while the textures row counts those the target lacks.
  FieldValues& values = fields_.back();
  auto composed = [this](const uint8_t* p) {
    const wad::TextureDefinition* middle = target_.names.FindTexture(UpperName(p));
    // A texture the target does not have is no case for this warning; the textures row reports it.
    return middle != nullptr && middle->patches.size() > 1;
  };
  FieldValues::Last last = values.First(true, composed);
  for (size_t k = 0; k < twoSided.size(); ++k) {
    if (!twoSided[k]) continue;
    const uint8_t* p = sides->data() + k * wad::kSidedefSize + wad::kSidedefMiddleAt;
    const uint32_t place = values.PlaceOf(last, wad::LumpNameKey(p), p, true, composed);
    if (place != FieldValues::kNone) values.Count(place);
  }
  std::vector<std::pair<wad::LumpName, int>> counts;
  // The keys become names before sorting, so that the order is that of the names and not of the
  // integers their bytes make.
  for (const auto& [value, count] : values.TakeCounts()) counts.emplace_back(NameOfKey(value), count);
  if (counts.empty()) return;
  std::sort(counts.begin(), counts.end());
  // The kind stays kNote and missing stays 0, so the warning is printed but does not add to
  // Missing().
  FindingGroup g;
  g.note = "warning: middle textures of several patches on two-sided lines ";
  bool first = true;
  for (const auto& [name, count] : counts) {
    g.note += (first ? "" : ", ") + wad::LumpNameText(name) + " (" + std::to_string(count) + (first ? (count == 1 ? " side)" : " sides)") : ")");
    first = false;
  }
  f.groups.push_back(std::move(g));
}

// HERETIC crashes drawing the view from a vertex (vertex_spots.h): spots
// left there by rules that do not move them.
void TargetCheck::NameSpotsOnVertices(WadImage& image, const ImageLevel& level, LevelFindings& f) {
  if (target_.game != games::Game::kHeretic) return;
  const std::optional<std::span<const uint8_t>> things = LevelBytes(image, level, "THINGS");
  const std::optional<std::span<const uint8_t>> vertexes = LevelBytes(image, level, "VERTEXES");
  if (!things || !vertexes) return;
  const std::vector<PlayerSpot> spots = SpotsOnVertices(*things, *vertexes);
  if (spots.empty()) return;
  FindingGroup g;
  g.kind = FindingGroup::Kind::kVertexSpots;
  g.note = "player spots on a vertex, where HERETIC crashes drawing the view (OFFVERTEX moves them): " +
           ListOfSpots(spots, [](const PlayerSpot& p) { return SpotText(p); });
  // Each spot counts as one missing name in the totals.
  g.missing = static_cast<int>(spots.size());
  f.groups.push_back(std::move(g));
}

// The name is kept as a view, so it must outlive this object; the callers pass literals and the
// lump names of kKinds. Spans returned earlier for other lumps stay valid when reads_ grows,
// because moving a Read moves its buffer without moving the bytes.
std::optional<std::span<const uint8_t>> TargetCheck::LevelBytes(WadImage& image, const ImageLevel& level,
                                                                std::string_view name) {
  auto read = std::find_if(reads_.begin(), reads_.end(), [&](const Read& r) { return r.name == name; });
  if (read == reads_.end()) {
    read = reads_.insert(reads_.end(), Read{});
    read->name = name;
  }
  if (read->marker != level.marker) {
    const ImageLump* lump = hold_ ? LevelLump(image, level, name) : FindLevelLump(image, level, name);
    // The marker is left as it was, so a lump not found is looked for again on the next call and
    // old bytes are never returned for this level.
    if (lump == nullptr) return std::nullopt;
    read->bytes = BytesOf(*lump, read->buffer);
    read->marker = level.marker;
  }
  return read->bytes;
}

// The sky the game looks up when a game starts on the level stops it there
// when no texture table has it.
void TargetCheck::NameLackingSkies(const games::LevelSlot& slot, LevelFindings& f) const {
  FindingGroup g;
  std::string names;
  for (std::string_view sky : games::SkyTextures(slot)) {
    if (target_.names.FindTexture(wad::MakeLumpName(sky))) continue;
    // The counter also decides the separator: the first lacking sky gets none, later ones a comma.
    names += (g.missing++ == 0 ? "" : ", ") + std::string(sky);
  }
  if (g.missing == 0) return;
  g.note = (g.missing == 1 ? "sky texture " : "sky textures ") + names + " in no texture table: the game stops when a game starts here";
  f.groups.push_back(std::move(g));
}

LevelFindings TargetCheck::Check(WadImage& image, const ImageLevel& level) {
  // Forgets which level the buffers hold, so that each check reads anew even when the marker is
  // the same, as after a change to the level or with another image. Within one check, lumps such
  // as SECTORS are read once and serve several rows.
  for (Read& r : reads_) r.marker = kNoLevel;
  LevelFindings f;
  f.level = level.name;
  // Runs CheckKind once per row, with the row number as a compile-time constant. The fold over the
  // comma goes from the first row to the last, which fixes the order of the groups. A level
  // without a row's lump just skips that row.
  [&]<size_t... kRow>(std::index_sequence<kRow...>) {
    auto check = [&]<size_t kAt>() {
      if (const auto bytes = LevelBytes(image, level, kKinds[kAt].lump)) CheckKind<kAt>(f, *bytes);
    };
    (check.template operator()<kRow>(), ...);
  }(std::make_index_sequence<std::size(kKinds)>());
  WarnOfComposedMiddles(image, level, f);
  NameSpotsOnVertices(image, level, f);
  // A level the game does not load gets only the slot finding, counted as 1; its skies are looked
  // up only when the slot is loaded.
  if (!games::LoadsSlot(target_.game, target_.extendedEdition, level.name)) {
    FindingGroup g;
    g.kind = FindingGroup::Kind::kSlot;
    g.note = "not a slot of " + std::string(games::Facts(target_.game).name) + ", which loads " +
             games::SlotRangeText(target_.game, target_.extendedEdition);
    g.missing = 1;
    f.groups.push_back(std::move(g));
  } else if (const std::optional<games::LevelSlot> slot = games::SlotOfMarker(target_.game, level.name)) {
    NameLackingSkies(*slot, f);
  }
  return f;
}

// The answers about names are dropped with the temporary TargetCheck; for several levels, one
// TargetCheck used for all avoids asking again.
LevelFindings CheckLevel(WadImage& image, const ImageLevel& level, const TargetView& target) {
  return TargetCheck(target).Check(image, level);
}

// Levels with only a warning are printed but not counted as lacking anything. For two levels, one
// with 3 missing and one with a warning, the closing line says 2 levels and 3 missing names in 1
// levels.
void PrintTargetCheck(std::ostream& out, const std::vector<LevelFindings>& levels, const std::string& iwadName) {
  int missing = 0, withFindings = 0;
  for (const LevelFindings& f : levels) {
    if (f.groups.empty()) continue;
    out << f.Line() << "\n";
    const int m = f.Missing();
    missing += m;
    if (m > 0) ++withFindings;
  }
  out << "Target check: " << levels.size() << " levels, ";
  if (missing == 0) out << "nothing missing";
  else out << missing << " missing names in " << withFindings << " levels";
  out << " (IWAD: " << iwadName << ")\n";
}

}  // namespace varnolt
