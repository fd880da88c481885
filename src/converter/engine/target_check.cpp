// Finding, per level, the names and numbers the target game lacks, and
// printing them.
#include "target_check.h"

#include <algorithm>
#include <map>

#include "games/level_slots.h"
#include "games/specials.h"
#include "games/things.h"
#include "converter/rules/rules.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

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
  // The map hands over its keys in ascending order and the sort is stable, so items with equal
  // counts stay in key order and the same level gives the same line on each run.
  std::stable_sort(items.begin(), items.end(), [](const FindingItem& a, const FindingItem& b) { return a.count > b.count; });
  return items;
}

// A kind with no findings adds no group at all. Line() takes a group without items for a bare
// note, and PrintTargetCheck() skips a level whose groups are empty, so an empty group here would
// print a stray entry.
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

const char* Label(FindingGroup::Kind kind) {
  switch (kind) {
    case FindingGroup::Kind::kTextures:
      return "textures";
    case FindingGroup::Kind::kFlats:
      return "flats";
    case FindingGroup::Kind::kThings:
      return "things";
    case FindingGroup::Kind::kLinedefSpecials:
      return "specials";
    case FindingGroup::Kind::kSectorSpecials:
      return "sector specials";
    case FindingGroup::Kind::kSlot:
    case FindingGroup::Kind::kNote:
      break;
  }
  return "";
}

// The unit tells what the count counts. Things get none, since the number of things is the count
// itself.
std::string Unit(FindingGroup::Kind kind, int count) {
  const char* plural = count == 1 ? "" : "s";
  switch (kind) {
    case FindingGroup::Kind::kTextures:
      return std::string(" side") + plural;
    case FindingGroup::Kind::kFlats:
    case FindingGroup::Kind::kSectorSpecials:
      return std::string(" sector") + plural;
    case FindingGroup::Kind::kLinedefSpecials:
      return std::string(" line") + plural;
    case FindingGroup::Kind::kThings:
    case FindingGroup::Kind::kSlot:
    case FindingGroup::Kind::kNote:
      break;
  }
  return "";
}

std::string ItemName(FindingGroup::Kind kind, const FindingItem& item) {
  if (kind == FindingGroup::Kind::kTextures || kind == FindingGroup::Kind::kFlats) {
    std::string text = wad::LumpNameText(item.name);
    // A blank name would leave a gap in the line, so it is shown as a pair of quotes.
    return text.empty() ? "\"\"" : text;
  }
  return std::to_string(item.number);
}

}  // namespace

// Counts distinct names and numbers, not their uses: a texture lacking on 40 sides adds 1, and an
// item marked fixed adds 0. Groups without items count through their own missing field.
int LevelFindings::Missing() const {
  int missing = 0;
  for (const FindingGroup& g : groups) {
    missing += g.missing;
    for (const FindingItem& item : g.items) missing += item.fixed ? 0 : 1;
  }
  return missing;
}

// Groups come out in the order CheckLevel() added them, parted by semicolons. Only the first item
// of a group carries the unit: counts of 12 and 3 print as "textures AAA (12 sides), BBB (3)".
std::string LevelFindings::Line() const {
  std::string line = level + ": ";
  for (size_t k = 0; k < groups.size(); ++k) {
    const FindingGroup& g = groups[k];
    if (k > 0) line += "; ";
    if (g.items.empty()) {
      line += g.note;
      continue;
    }
    line += Label(g.kind);
    for (size_t i = 0; i < g.items.size(); ++i) {
      const FindingItem& item = g.items[i];
      line += (i == 0 ? " " : ", ") + ItemName(g.kind, item) + " (" + std::to_string(item.count) +
              (i == 0 ? Unit(g.kind, item.count) : "") + ")";
      if (!item.replacement.empty()) line += " -> " + item.replacement;
    }
    if (!g.fixNote.empty()) line += " " + g.fixNote;
  }
  return line;
}

// The result is indexed by sidedef number. It is empty when either lump is absent, so a caller
// must compare its index with the size first.
std::vector<bool> TwoSidedSides(WadImage& image, const ImageLevel& level) {
  std::vector<bool> twoSided;
  const ImageLump* sides = LevelLump(image, level, "SIDEDEFS");
  const ImageLump* lines = LevelLump(image, level, "LINEDEFS");
  if (sides == nullptr || lines == nullptr) return twoSided;
  // The division drops an incomplete record at the end of the lump, as the loops over records do.
  twoSided.assign(sides->data.size() / wad::kSidedefSize, false);
  constexpr uint16_t kNoSide = 0xFFFF;
  for (size_t at = 0; at + wad::kLinedefSize <= lines->data.size(); at += wad::kLinedefSize) {
    const uint16_t front = wad::GetU16(lines->data.data() + at + wad::kLinedefFrontSideAt);
    const uint16_t back = wad::GetU16(lines->data.data() + at + wad::kLinedefBackSideAt);
    // A line counts as two-sided when it names both sides; its flags are not looked at.
    if (front == kNoSide || back == kNoSide) continue;
    for (uint16_t side : {front, back}) {
      // The number comes from the level's data and may lie past the last sidedef. A sidedef shared
      // by several lines is marked as soon as one of them is two-sided.
      if (side < twoSided.size()) twoSided[side] = true;
    }
  }
  return twoSided;
}

// Each lump is scanned once into maps from name or number to uses, which then become groups. A
// lump the level lacks just leaves its maps empty.
LevelFindings CheckLevel(WadImage& image, const ImageLevel& level, const TargetView& target) {
  LevelFindings f;
  f.level = level.name;
  std::map<wad::LumpName, int> textures, flats, composedMiddles;
  const std::vector<bool> twoSided = TwoSidedSides(image, level);
  std::map<uint16_t, int> things, linedefSpecials, sectorSpecials;

  if (const ImageLump* sides = LevelLump(image, level, "SIDEDEFS")) {
    const wad::LumpName none = wad::MakeLumpName("-");
    for (size_t at = 0; at + wad::kSidedefSize <= sides->data.size(); at += wad::kSidedefSize) {
      // Gathered per side, so that a name lacking in both the upper and the lower texture counts
      // as one side, not two.
      std::vector<wad::LumpName> missing;
      for (size_t field : wad::kSideTextureAt) {
        const wad::LumpName name = UpperName(sides->data.data() + at + field);
        // A dash stands for no texture, so it is never missing.
        if (name == none || target.names.FindTexture(name) != nullptr) continue;
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
      }
      for (const wad::LumpName& name : missing) ++textures[name];
      const size_t side = at / wad::kSidedefSize;
      if (side < twoSided.size() && twoSided[side]) {
        const wad::TextureDefinition* middle = target.names.FindTexture(UpperName(sides->data.data() + at + wad::kSidedefMiddleAt));
        // A middle texture the target lacks gives nullptr here and is already counted above. This
        // looks only at textures the target has, where more than one patch makes the trouble.
        if (middle != nullptr && middle->patches.size() > 1) ++composedMiddles[middle->name];
      }
    }
  }
  if (const ImageLump* sectors = LevelLump(image, level, "SECTORS")) {
    for (size_t at = 0; at + wad::kSectorSize <= sectors->data.size(); at += wad::kSectorSize) {
      const uint8_t* sector = sectors->data.data() + at;
      const wad::LumpName floor = UpperName(sector + wad::kSectorFloorAt), ceiling = UpperName(sector + wad::kSectorCeilingAt);
      if (!target.names.HasFlat(floor)) ++flats[floor];
      // A sector with the same lacking flat on floor and ceiling counts once, as the unit printed
      // is sectors.
      if (ceiling != floor && !target.names.HasFlat(ceiling)) ++flats[ceiling];
      const uint16_t special = wad::GetU16(sector + wad::kSectorSpecialAt);
      if (!games::GameHasSectorSpecial(target.game, special)) ++sectorSpecials[special];
    }
  }
  if (const ImageLump* lump = LevelLump(image, level, "THINGS")) {
    for (size_t at = 0; at + kThingRecordSize <= lump->data.size(); at += kThingRecordSize) {
      const uint16_t type = wad::GetU16(lump->data.data() + at + wad::kThingTypeAt);
      const uint16_t options = wad::GetU16(lump->data.data() + at + wad::kThingOptionsAt);
      // A thing with none of the skill bits set is left out at every skill, so its type is not
      // reported.
      if ((options & kSkillBits) != 0 && !games::GameHasThingType(target.game, type)) ++things[type];
    }
  }
  if (const ImageLump* lines = LevelLump(image, level, "LINEDEFS")) {
    for (size_t at = 0; at + wad::kLinedefSize <= lines->data.size(); at += wad::kLinedefSize) {
      const uint16_t special = wad::GetU16(lines->data.data() + at + wad::kLinedefSpecialAt);
      if (!games::GameHasLinedefSpecial(target.game, special)) ++linedefSpecials[special];
    }
  }

  AddNames(f, FindingGroup::Kind::kTextures, textures);
  AddNames(f, FindingGroup::Kind::kFlats, flats);
  AddNumbers(f, FindingGroup::Kind::kThings, things);
  AddNumbers(f, FindingGroup::Kind::kLinedefSpecials, linedefSpecials);
  AddNumbers(f, FindingGroup::Kind::kSectorSpecials, sectorSpecials);
  if (!composedMiddles.empty()) {
    // A warning: the level loads, but draws garbage there.
    FindingGroup g;
    g.note = "warning: middle textures of several patches on two-sided lines ";
    bool first = true;
    // These names are listed in name order, not by use as in the other groups.
    for (const auto& [name, count] : composedMiddles) {
      g.note += (first ? "" : ", ") + wad::LumpNameText(name) + " (" + std::to_string(count) + (first ? " sides)" : ")");
      first = false;
    }
    f.groups.push_back(std::move(g));
  }
  if (!games::LoadsSlot(target.game, target.extendedEdition, level.name)) {
    FindingGroup g;
    g.kind = FindingGroup::Kind::kSlot;
    g.note = "not a slot of " + std::string(games::Facts(target.game).name) + ", which loads " +
             games::SlotRangeText(target.game, target.extendedEdition);
    // The group has no items, so this is what makes Missing() count the wrong slot.
    g.missing = 1;
    f.groups.push_back(std::move(g));
  }
  return f;
}

// Totals are added up per level, so a name lacking in two levels counts twice. With three levels,
// lacking 3 names, 2 names and none but with a warning, all three lines are printed and the end
// reads "3 levels, 5 missing names in 2 levels".
void PrintTargetCheck(std::ostream& out, const std::vector<LevelFindings>& levels, const std::string& iwadName) {
  int missing = 0, withFindings = 0;
  for (const LevelFindings& f : levels) {
    // A level without findings prints no line but is still in the closing line's number of levels.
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
