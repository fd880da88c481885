// Look-alike replacements by mean colour, thing removal, special reset and
// player spots moved off their vertexes.
#include "safety_net.h"

#include <algorithm>
#include <cstring>

#include "vertex_spots.h"
#include "wad/bytes.h"
#include "wad/map_records.h"
#include "wad/name_table.h"

namespace varnolt {
namespace {

// Changes a level's records in place where its findings name things, specials, textures or flats
// that the target game lacks. The constructor settles default names that the target has, if it has
// any usable ones. Apply goes through the groups of findings and, for a missing name, asks
// TextureFor or FlatFor for the target's nearest match in mean colour. The answers stay in chosen_
// and the target's colours are worked out once, so one SafetyNet should serve all levels of a run.
// Apply also writes replacements, notes and fixed flags back into the findings.
bool StartsWith(const wad::LumpName& name, const char* prefix) {
  return std::memcmp(name.data(), prefix, std::strlen(prefix)) == 0;
}

// A flat the safety net may choose: whole, and no sky.
bool IsCandidateFlat(const ImageLump& flat) {
  return flat.Size() >= kFlatSize && !StartsWith(UpperName(flat.name.data()), "F_SKY");
}

// Within half to twice the size on both sides.
bool SimilarSize(const wad::TextureDefinition& a, const wad::TextureDefinition& b) {
  // Multiplies instead of dividing, so nothing is rounded and both limits count: 64 fits 128,
  // since 2 * 64 reaches it, but not 129.
  auto near = [](int x, int y) { return 2 * x >= y && 2 * y >= x; };
  return near(a.width, b.width) && near(a.height, b.height);
}

// The replacements of a group's names, for the pass over every record.
struct Replacements {
  // A name's place in this table is its index in `by`, so the two must grow together.
  wad::NameTable names;
  std::vector<wad::LumpName> by;
};
Replacements ReplacementsOf(const FindingGroup& g) {
  Replacements r;
  for (const FindingItem& item : g.items) {
    bool added = false;
    r.names.Add(wad::LumpNameKey(item.name), added);
    // An item whose name is already in the table adds nothing; the first replacement given for a
    // name holds.
    if (added) r.by.push_back(wad::MakeLumpName(item.replacement));
  }
  return r;
}

// The numbers of a group's items, one flag per 16-bit value.
std::vector<bool> NumbersOf(const FindingGroup& g) {
  // 65536 flags, so any value that GetU16 reads from a record is a valid index and the loops over
  // the records need no range check.
  std::vector<bool> numbers(1u << 16, false);
  for (const FindingItem& item : g.items) numbers[item.number] = true;
  return numbers;
}

}  // namespace

wad::LumpName DefaultSafeTexture(games::Game game) {
  // Of one patch in each game's IWAD: it may fill the middle of a two-sided
  // line.
  return wad::MakeLumpName(game == games::Game::kHeretic ? "GRSTNPB" : "SHAWN2");
}

wad::LumpName DefaultSafeFlat(games::Game game) {
  return wad::MakeLumpName(game == games::Game::kHeretic ? "FLOOR04" : "FLOOR4_8");
}

SafetyNet::SafetyNet(const TargetView& target, std::function<const GraphicsSet*()> source,
                     wad::LumpName defaultTexture, wad::LumpName defaultFlat)
    : target_(target), loadSource_(std::move(source)), defaultTexture_(defaultTexture), defaultFlat_(defaultFlat) {
  const GraphicsSet& names = target_.names;
  // The target's first texture that can stand for a wall: the first of the
  // table draws nothing, and skies are no walls.
  auto firstWall = [&names](bool onePatch) -> std::optional<wad::LumpName> {
    for (size_t i = 1; i < names.Textures().size(); ++i) {
      const wad::TextureDefinition& t = names.Textures()[i];
      if ((!onePatch || t.patches.size() == 1) && !StartsWith(t.name, "SKY")) return t.name;
    }
    return std::nullopt;
  };
  // A default the target lacks gives way to its first usable name.
  if (names.FindTexture(defaultTexture_) == nullptr) defaultTexture_ = firstWall(false).value_or(defaultTexture_);
  // A middle of a two-sided line needs one patch: the default where it has
  // one, else the target's first such wall.
  defaultMiddle_ = defaultTexture_;
  const wad::TextureDefinition* chosen = names.FindTexture(defaultTexture_);
  // A default built of several patches leaves one-sided walls alone and only sends middles to
  // another texture; where the target has no one-patch wall, both use the default. `chosen` is
  // null when the target lacks the default too.
  if (chosen != nullptr && chosen->patches.size() > 1) defaultMiddle_ = firstWall(true).value_or(defaultMiddle_);
  if (!names.HasFlat(defaultFlat_)) {
    for (const ImageLump* flat : names.Flats()) {
      if (IsCandidateFlat(*flat)) {
        defaultFlat_ = UpperName(flat->name.data());
        break;
      }
    }
  }
}

namespace {

std::span<const uint8_t> DataOf(WadImage& image, const ImageLevel& level, std::string_view name) {
  // The span points into the lump itself and ends its use once that lump is resized; a lump the
  // level lacks gives an empty span.
  const ImageLump* lump = LevelLump(image, level, name);
  return lump != nullptr ? std::span<const uint8_t>(lump->data) : std::span<const uint8_t>();
}

// As OFFVERTEX does, on the things the check found (after any removal).
void MoveSpots(WadImage& image, const ImageLevel& level, FindingGroup& g) {
  ImageLump* things = LevelLump(image, level, "THINGS");
  if (things == nullptr) return;
  const wad::LevelGeometry geometry{DataOf(image, level, "VERTEXES"), DataOf(image, level, "LINEDEFS"),
                                    DataOf(image, level, "SIDEDEFS"), DataOf(image, level, "SECTORS")};
  const OffVertexReport r = MoveSpotsOffVertices(things->data, geometry);
  for (const SpotMove& m : r.moves) {
    uint8_t* record = things->data.data() + m.spot.thing * wad::kThingSize;
    // Coordinates are signed 16-bit values, so the cast keeps the bits: -32 is stored as 65504 and
    // reads back as -32.
    wad::PutU16(record + wad::kThingXAt, static_cast<uint16_t>(m.x));
    wad::PutU16(record + wad::kThingYAt, static_cast<uint16_t>(m.y));
  }
  if (r.moves.empty() && r.left.empty()) return;
  std::string note;
  if (!r.moves.empty()) {
    note = "player spots moved off a vertex, where HERETIC crashes drawing the view: " +
           ListOfSpots(r.moves, [](const SpotMove& m) {
             return SpotText(m.spot) + " -> (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ")";
           });
  }
  if (!r.left.empty()) {
    note += std::string(note.empty() ? "player spots on a vertex, where HERETIC crashes drawing the view, " : "; ") +
            "left where every place near is a vertex too: " +
            ListOfSpots(r.left, [](const PlayerSpot& p) { return SpotText(p); });
  }
  g.note = note;
  // Only the spots that could not be moved still count as missing.
  g.missing = static_cast<int>(r.left.size());
}

// The names on the middles of the level's two-sided lines.
wad::NameTable TwoSidedMiddles(WadImage& image, const ImageLevel& level) {
  wad::NameTable names;
  bool added = false;
  const ImageLump* sides = LevelLump(image, level, "SIDEDEFS");
  const ImageLump* lines = LevelLump(image, level, "LINEDEFS");
  if (sides == nullptr || lines == nullptr) return names;
  // The division counts whole sidedefs only, so the middle name read for each index lies inside
  // the lump.
  const std::vector<uint8_t> twoSided = TwoSidedSides(lines->data, sides->data.size() / wad::kSidedefSize);
  for (size_t k = 0; k < twoSided.size(); ++k) {
    if (twoSided[k]) names.Add(UpperNameKey(sides->data.data() + k * wad::kSidedefSize + wad::kSidedefMiddleAt), added);
  }
  return names;
}

}  // namespace

const GraphicsSet* SafetyNet::Source() {
  // The source's graphics are loaded when a replacement is first needed. A null result is stored
  // as well, so a source that cannot be had is asked for just once.
  if (!source_) source_ = loadSource_ ? loadSource_() : nullptr;
  return *source_;
}

wad::LumpName SafetyNet::TextureFor(const wad::LumpName& missing, bool singlePatch) {
  const GraphicsSet* source = Source();
  const wad::TextureDefinition* original = source ? source->FindTexture(missing) : nullptr;
  std::optional<MeanColour> colour = original ? source->TextureColour(*original) : std::nullopt;
  // Without the original's colour there is nothing to compare, so the default answers; a middle
  // gets the one-patch default.
  if (!colour) return singlePatch ? defaultMiddle_ : defaultTexture_;

  const std::vector<wad::TextureDefinition>& textures = target_.names.Textures();
  if (!textureColours_) {
    // One entry per target texture, in the same order. Entries left empty, such as the first
    // texture and the skies, are passed over by the search below.
    textureColours_.emplace(textures.size());
    // The first texture draws nothing; skies are no walls.
    for (size_t i = 1; i < textures.size(); ++i) {
      if (!StartsWith(textures[i].name, "SKY")) (*textureColours_)[i] = target_.names.TextureColour(textures[i]);
    }
  }
  std::optional<size_t> best;
  double bestDistance = 0;
  // Size comes before colour. For a missing 64x128 texture, one of 256x128 is not considered in
  // the first round, however close its colour, because 2 * 64 is less than 256. The second round,
  // over all sizes, runs only if the first found nothing.
  for (bool sizeMatters : {true, false}) {
    for (size_t i = 0; i < textures.size(); ++i) {
      const std::optional<MeanColour>& c = (*textureColours_)[i];
      if (!c || (sizeMatters && !SimilarSize(*original, textures[i]))) continue;
      if (singlePatch && textures[i].patches.size() > 1) continue;
      const double d = ColourDistance(*colour, *c);
      // The strict comparison lets the earlier texture in the target's table win a tie, so the
      // choice is the same on every run.
      if (!best || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (best) break;
  }
  return best ? textures[*best].name : singlePatch ? defaultMiddle_ : defaultTexture_;
}

wad::LumpName SafetyNet::FlatFor(const wad::LumpName& missing) {
  const GraphicsSet* source = Source();
  std::optional<MeanColour> colour = source ? source->FlatColour(missing) : std::nullopt;
  if (!colour) return defaultFlat_;
  const std::vector<const ImageLump*>& flats = target_.names.Flats();
  if (!flatColours_) {
    // In step with Flats(); skies and short flats stay empty and cannot be chosen. One round is
    // enough here, as only colour is compared.
    flatColours_.emplace(flats.size());
    for (size_t i = 0; i < flats.size(); ++i) {
      if (IsCandidateFlat(*flats[i])) (*flatColours_)[i] = target_.names.FlatColour(UpperName(flats[i]->name.data()));
    }
  }
  std::optional<size_t> best;
  double bestDistance = 0;
  for (size_t i = 0; i < flats.size(); ++i) {
    const std::optional<MeanColour>& c = (*flatColours_)[i];
    if (!c) continue;
    const double d = ColourDistance(*colour, *c);
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best ? UpperName(flats[*best]->name.data()) : defaultFlat_;
}

void SafetyNet::Apply(WadImage& image, const ImageLevel& level, LevelFindings& findings) {
  for (FindingGroup& g : findings.groups) {
    if (g.kind == FindingGroup::Kind::kSlot) {
      // Renumbering is the user's choice: it moves every level of the WAD.
      g.note += " (/REMAP=1 numbers the levels from the first slot)";
      continue;
    }
    if (g.kind == FindingGroup::Kind::kVertexSpots) {
      MoveSpots(image, level, g);
      continue;
    }
    const FindingKind* kind = FindingKindOf(g.kind);
    if (kind == nullptr) continue;  // a note
    ImageLump* lump = LevelLump(image, level, kind->lump);
    const size_t size = kind->recordSize;
    switch (kind->fix) {
      case FindingKind::Fix::kReplaceName: {
        const bool textures = g.kind == FindingGroup::Kind::kTextures;
        const wad::NameTable middles = textures ? TwoSidedMiddles(image, level) : wad::NameTable{};
        for (FindingItem& item : g.items) {
          // A name on the middle of even one two-sided line gets a one-patch replacement
          // everywhere in this level, because a name has a single replacement per group.
          const bool singlePatch = middles.Find(wad::LumpNameKey(item.name)) != wad::NameTable::kNone;
          // Keeps the answers for one name apart, as it may need one replacement as a wall,
          // another as a middle and another as a flat.
          const uint64_t key = wad::LumpNameKey(item.name) ^ (textures ? 0 : 1) ^ (singlePatch ? 2 : 0);
          auto it = chosen_.find(key);
          if (it == chosen_.end()) {
            it = chosen_.emplace(key, textures ? TextureFor(item.name, singlePatch) : FlatFor(item.name)).first;
          }
          item.replacement = wad::LumpNameText(it->second);
          item.fixed = true;
        }
        // Built after the loop above, which fills in the replacement texts it reads.
        const Replacements replacements = ReplacementsOf(g);
        // The item of each spelling met, by its bytes as they stand: a
        // spelling met before costs one lookup.
        wad::NameTable spellings;
        std::vector<uint32_t> itemOf;
        uint8_t* data = lump ? lump->data.data() : nullptr;
        const size_t bytes = lump ? lump->data.size() : 0;
        for (size_t at = 0; at + size <= bytes; at += size) {
          for (size_t field : kind->fields) {
            uint8_t* p = data + at + field;
            bool added = false;
            const uint32_t spelling = spellings.Add(wad::LumpNameKey(p), added);
            // The new spelling's place equals the old length of itemOf, so the two stay in step.
            // "startan3" and "STARTAN3" are two spellings that lead to the same item through the
            // upper-case key.
            if (added) itemOf.push_back(replacements.names.Find(UpperNameKey(p)));
            const uint32_t item = itemOf[spelling];
            if (item != wad::NameTable::kNone) wad::WriteLumpName(p, replacements.by[item]);
          }
        }
        break;
      }
      case FindingKind::Fix::kRemoveRecord: {
        if (!lump) break;
        const std::vector<bool> numbers = NumbersOf(g);
        // The records kept move down in place; a part record at the end goes.
        uint8_t* data = lump->data.data();
        size_t kept = 0;
        for (size_t at = 0; at + size <= lump->data.size(); at += size) {
          const uint8_t* record = data + at;
          const bool counted = kind->counted == nullptr || kind->counted(record);
          // A record that `counted` turns down stays, even if its number is on the list.
          if (counted && numbers[wad::GetU16(record + kind->fields[0])]) continue;
          // `kept` cannot pass `at`, so no unread record is overwritten. Of records A, B and C
          // with B removed, C moves into B's place and two remain; the records after a removed one
          // change their index.
          if (kept != at) std::memmove(data + kept, record, size);
          kept += size;
        }
        lump->data.resize(kept);
        for (FindingItem& item : g.items) item.fixed = true;
        g.fixNote = kind->fixNote;
        break;
      }
      case FindingKind::Fix::kSetZero: {
        const std::vector<bool> numbers = NumbersOf(g);
        uint8_t* data = lump ? lump->data.data() : nullptr;
        const size_t bytes = lump ? lump->data.size() : 0;
        for (size_t at = 0; at + size <= bytes; at += size) {
          uint8_t* p = data + at + kind->fields[0];
          // The record stays and only its field becomes 0, so indexes that other lumps hold into
          // this one remain right.
          if (numbers[wad::GetU16(p)]) wad::PutU16(p, 0);
        }
        for (FindingItem& item : g.items) item.fixed = true;
        g.fixNote = kind->fixNote;
        break;
      }
    }
  }
}

}  // namespace varnolt
