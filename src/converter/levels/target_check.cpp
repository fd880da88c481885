// Finding, per level, the names and numbers the target game lacks, and
// printing them.
#include "target_check.h"

#include <algorithm>
#include <array>
#include <map>

#include "games/level_slots.h"
#include "games/specials.h"
#include "games/things.h"
#include "vertex_spots.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wad/name_table.h"

namespace varnolt {
namespace {

// Items counted by name or number, most used first.
template <typename Key>
std::vector<FindingItem> SortedItems(const std::map<Key, int>& counts, auto fill) {
  std::vector<FindingItem> items;
  for (const auto& [key, count] : counts) {
    FindingItem item;
    fill(item, key);
    item.count = count;
    items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(), [](const FindingItem& a, const FindingItem& b) { return a.count > b.count; });
  return items;
}

void AddNames(LevelFindings& f, FindingGroup::Kind kind, const std::map<wad::LumpName, int>& counts) {
  if (counts.empty()) return;
  FindingGroup g;
  g.kind = kind;
  g.items = SortedItems(counts, [](FindingItem& item, const wad::LumpName& n) { item.name = n; });
  f.groups.push_back(std::move(g));
}

void AddNumbers(LevelFindings& f, FindingGroup::Kind kind, const std::map<uint16_t, int>& counts) {
  if (counts.empty()) return;
  FindingGroup g;
  g.kind = kind;
  g.items = SortedItems(counts, [](FindingItem& item, uint16_t n) { item.number = n; });
  f.groups.push_back(std::move(g));
}

constexpr size_t kSectorFlats[] = {wad::kSectorFloorAt, wad::kSectorCeilingAt};
constexpr size_t kThingType[] = {wad::kThingTypeAt};
constexpr size_t kLinedefSpecial[] = {wad::kLinedefSpecialAt};
constexpr size_t kSectorSpecial[] = {wad::kSectorSpecialAt};

bool Spawned(const uint8_t* thing) { return (wad::GetU16(thing + wad::kThingOptionsAt) & wad::kThingSkillBits) != 0; }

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

std::string ItemName(const FindingKind& kind, const FindingItem& item) {
  if (kind.names) {
    std::string text = wad::LumpNameText(item.name);
    return text.empty() ? "\"\"" : text;
  }
  return std::to_string(item.number);
}

// Fields of a record that one kind reads, at most.
constexpr size_t kMaxFields = 3;

// How many records use each distinct name or number, each record counted
// once per value.
class ValueCounts {
 public:
  // p: the field that holds the value, kept to ask the target about it.
  void Add(uint64_t key, const uint8_t* p) {
    bool added = false;
    const uint32_t place = index_.Add(key, added);
    if (added) [[unlikely]] NewValue(p);
    ++values_[place].count;
  }
  struct Value {
    const uint8_t* field;
    int count;
  };
  const std::vector<Value>& Values() const { return values_; }

 private:
  // Apart from the lookup, which stays small enough to be inlined.
  [[gnu::noinline]] void NewValue(const uint8_t* p) { values_.push_back({p, 0}); }

  wad::NameTable index_;
  std::vector<Value> values_;
};

// The distinct names or numbers the target lacks in the records of one kind,
// each counted once per record that uses it. The values are counted first and
// the target asked once per distinct value: one pass over the records,
// however much the target lacks.
void CheckKind(LevelFindings& f, const FindingKind& kind, const ImageLump& lump, const TargetView& target) {
  ValueCounts used;
  for (size_t at = 0; at + kind.recordSize <= lump.data.size(); at += kind.recordSize) {
    const uint8_t* record = lump.data.data() + at;
    if (kind.counted != nullptr && !kind.counted(record)) continue;
    std::array<uint64_t, kMaxFields> seen{};
    size_t kept = 0;
    for (size_t field : kind.fields) {
      const uint8_t* p = record + field;
      const uint64_t key = kind.names ? UpperNameKey(p) : wad::GetU16(p);
      bool again = false;
      for (size_t k = 0; k < kept; ++k) again = again || seen[k] == key;
      if (again) continue;
      seen[kept++] = key;
      used.Add(key, p);
    }
  }
  std::map<wad::LumpName, int> names;
  std::map<uint16_t, int> numbers;
  for (const ValueCounts::Value& v : used.Values()) {
    if (!kind.lacks(target, v.field)) continue;
    if (kind.names) names[UpperName(v.field)] += v.count;
    else numbers[wad::GetU16(v.field)] += v.count;
  }
  if (kind.names) AddNames(f, kind.kind, names);
  else AddNumbers(f, kind.kind, numbers);
}

constexpr bool FieldsFit() {
  for (const FindingKind& k : kKinds) {
    if (k.fields.size() > kMaxFields) return false;
  }
  return true;
}
static_assert(FieldsFit(), "a kind reads more fields than CheckKind keeps");

}  // namespace

std::span<const FindingKind> FindingKinds() { return kKinds; }

const FindingKind* FindingKindOf(FindingGroup::Kind kind) {
  for (const FindingKind& k : kKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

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
    if (g.items.empty()) {
      line += g.note;
      continue;
    }
    const FindingKind& kind = *FindingKindOf(g.kind);
    line += kind.label;
    for (size_t i = 0; i < g.items.size(); ++i) {
      const FindingItem& item = g.items[i];
      line += (i == 0 ? " " : ", ") + ItemName(kind, item) + " (" + std::to_string(item.count) +
              (i == 0 ? Unit(kind, item.count) : "") + ")";
      if (!item.replacement.empty()) line += " -> " + item.replacement;
    }
    if (!g.fixNote.empty()) line += " " + g.fixNote;
  }
  return line;
}

std::vector<bool> TwoSidedSides(WadImage& image, const ImageLevel& level) {
  std::vector<bool> twoSided;
  const ImageLump* sides = LevelLump(image, level, "SIDEDEFS");
  const ImageLump* lines = LevelLump(image, level, "LINEDEFS");
  if (sides == nullptr || lines == nullptr) return twoSided;
  twoSided.assign(sides->data.size() / wad::kSidedefSize, false);
  for (size_t at = 0; at + wad::kLinedefSize <= lines->data.size(); at += wad::kLinedefSize) {
    const uint16_t front = wad::GetU16(lines->data.data() + at + wad::kLinedefFrontSideAt);
    const uint16_t back = wad::GetU16(lines->data.data() + at + wad::kLinedefBackSideAt);
    if (front == wad::kNoSidedef || back == wad::kNoSidedef) continue;
    for (uint16_t side : {front, back}) {
      if (side < twoSided.size()) twoSided[side] = true;
    }
  }
  return twoSided;
}

namespace {

// A warning: the level loads, but the middles of two-sided lines drawn
// with a texture of several patches show garbage.
void WarnOfComposedMiddles(WadImage& image, const ImageLevel& level, const TargetView& target, LevelFindings& f) {
  const std::vector<bool> twoSided = TwoSidedSides(image, level);
  const ImageLump* sides = LevelLump(image, level, "SIDEDEFS");
  ValueCounts middles;
  for (size_t k = 0; sides != nullptr && k < twoSided.size(); ++k) {
    if (!twoSided[k]) continue;
    const uint8_t* p = sides->data.data() + k * wad::kSidedefSize + wad::kSidedefMiddleAt;
    middles.Add(UpperNameKey(p), p);
  }
  std::map<wad::LumpName, int> composed;
  for (const ValueCounts::Value& v : middles.Values()) {
    const wad::TextureDefinition* middle = target.names.FindTexture(UpperName(v.field));
    if (middle != nullptr && middle->patches.size() > 1) composed[middle->name] += v.count;
  }
  if (composed.empty()) return;
  FindingGroup g;
  g.note = "warning: middle textures of several patches on two-sided lines ";
  bool first = true;
  for (const auto& [name, count] : composed) {
    g.note += (first ? "" : ", ") + wad::LumpNameText(name) + " (" + std::to_string(count) + (first ? (count == 1 ? " side)" : " sides)") : ")");
    first = false;
  }
  f.groups.push_back(std::move(g));
}

// HERETIC crashes drawing the view from a vertex (vertex_spots.h): spots
// left there by rules that do not move them.
void NameSpotsOnVertices(WadImage& image, const ImageLevel& level, const TargetView& target, LevelFindings& f) {
  if (target.game != games::Game::kHeretic) return;
  const ImageLump* things = LevelLump(image, level, "THINGS");
  const ImageLump* vertexes = LevelLump(image, level, "VERTEXES");
  if (things == nullptr || vertexes == nullptr) return;
  const std::vector<PlayerSpot> spots = SpotsOnVertices(things->data, vertexes->data);
  if (spots.empty()) return;
  FindingGroup g;
  g.kind = FindingGroup::Kind::kVertexSpots;
  g.note = "player spots on a vertex, where HERETIC crashes drawing the view (OFFVERTEX moves them): " +
           ListOfSpots(spots, [](const PlayerSpot& p) { return SpotText(p); });
  g.missing = static_cast<int>(spots.size());
  f.groups.push_back(std::move(g));
}

}  // namespace

LevelFindings CheckLevel(WadImage& image, const ImageLevel& level, const TargetView& target) {
  LevelFindings f;
  f.level = level.name;
  for (const FindingKind& kind : kKinds) {
    if (const ImageLump* lump = LevelLump(image, level, kind.lump)) CheckKind(f, kind, *lump, target);
  }
  WarnOfComposedMiddles(image, level, target, f);
  NameSpotsOnVertices(image, level, target, f);
  if (!games::LoadsSlot(target.game, target.extendedEdition, level.name)) {
    FindingGroup g;
    g.kind = FindingGroup::Kind::kSlot;
    g.note = "not a slot of " + std::string(games::Facts(target.game).name) + ", which loads " +
             games::SlotRangeText(target.game, target.extendedEdition);
    g.missing = 1;
    f.groups.push_back(std::move(g));
  }
  return f;
}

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
