// Gathering and weighing the evidence of a WAD's game.
#include "level_game.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "game_names.h"
#include "things.h"
#include "wad/map_records.h"
#include "wad/name_table.h"
#include "wad_contents.h"

namespace games {

namespace {

// A side's evidence is strong from this many items on, and only when the
// other side has at most an eighth of it: a level WAD of its own textures
// may happen to use a name of the other side.
constexpr int kStrongItems = 3;
constexpr int kStrongRatio = 8;

enum class Side { kNone, kDoom, kHeretic };

Side SideOf(Game game) { return game == Game::kHeretic ? Side::kHeretic : Side::kDoom; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsEpisodeMarker(std::string_view n) {
  return n.size() == 4 && n[0] == 'E' && IsDigit(n[1]) && n[2] == 'M' && IsDigit(n[3]);
}
bool IsMapMarker(std::string_view n) {
  return n.size() == 5 && n.substr(0, 3) == "MAP" && IsDigit(n[3]) && IsDigit(n[4]);
}

struct Gathering {
  LevelEvidence evidence;
  // Each name counted once: its bytes up to the first NUL. A level repeats
  // few names many times, so each name's raw 8 bytes are remembered too.
  wad::NameTable textures, flats, rawTextures, rawFlats;
  // Per thing type (the lower ones): 1 once known, then 2 where DOOM's side
  // has it, 4 where HERETIC has it.
  std::vector<uint8_t> thingSides;
  ReadWindow window;  // over the level lumps
  int64_t fileSize = 0;
};

// A name's first sight: counted where one side's lists alone hold it.
void CountNewName(Gathering& g, const uint8_t* p, bool flat) {
  wad::LumpName bytes = wad::ReadLumpName(p);
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  std::fill(end, bytes.end(), 0);
  if (end == bytes.begin() || (bytes[0] == '-' && bytes[1] == 0)) return;
  if (!(flat ? g.flats : g.textures).Insert(wad::LumpNameKey(bytes))) return;
  const std::string name = wad::LumpNameText(bytes);
  const uint8_t lists = flat ? FlatLists(name) : TextureLists(name);
  const bool doom = lists & kDoomFamilyNames, heretic = lists & kHereticFamilyNames;
  if (doom == heretic) return;  // in no list, or in both
  LevelEvidence& e = g.evidence;
  if (heretic) {
    ++e.hereticNames;
    return;
  }
  ++e.doomNames;
  if ((lists & kDoomName) && !(lists & kDoom2Name)) ++e.doom1OnlyNames;
  if ((lists & kDoom2Name) && !(lists & kDoomName)) ++e.doom2OnlyNames;
}

// Every name of the records at the fields: each raw spelling judged once.
// The fields are constants, so that the loop over records keeps the table
// in registers.
template <size_t kRecordSize, size_t... kFieldsAt>
void CountNames(Gathering& g, std::span<const uint8_t> records, bool flat) {
  wad::NameTable& seen = flat ? g.rawFlats : g.rawTextures;
  auto see = [&](const uint8_t* name) {
    const uint64_t key = wad::LumpNameKey(name);
    if (key != 0 && seen.Insert(key)) CountNewName(g, name, flat);
  };
  const uint8_t* end = records.data() + records.size() / kRecordSize * kRecordSize;
  for (const uint8_t* r = records.data(); r != end; r += kRecordSize) (see(r + kFieldsAt), ...);
}

void CountMusic(LevelEvidence& e, std::string_view n) {
  if (n.substr(0, 4) == "MUS_" && IsEpisodeMarker(n.substr(4))) ++e.hereticMusic;
  else if (n.substr(0, 2) == "D_" && IsEpisodeMarker(n.substr(2))) ++e.doomMusic;
  // D_RUNNIN and the like; D_INTER, D_INTRO and D_VICTOR are both DOOMs'.
  else if (n.size() > 2 && n.substr(0, 2) == "D_" && n != "D_INTER" && n != "D_INTRO" && n != "D_INTROA" &&
           n != "D_VICTOR" && n != "D_BUNNY")
    ++e.doom2Music;
}

// Sets doomOnly and hereticOnly where the things include types of one side
// only.
uint8_t SidesOf(uint16_t type) {
  return static_cast<uint8_t>(1 | (GameHasThingType(Game::kDoom2, type) ? 2 : 0) |
                              (GameHasThingType(Game::kHeretic, type) ? 4 : 0));
}

void SeeThings(Gathering& g, std::span<const uint8_t> things, bool& doomOnly, bool& hereticOnly) {
  // The games' types lie below this; a higher one is judged each time.
  constexpr uint16_t kRemembered = 4096;
  if (g.thingSides.empty()) g.thingSides.assign(kRemembered, 0);
  for (size_t at = 0; at + wad::kThingSize <= things.size(); at += wad::kThingSize) {
    const uint16_t type = wad::GetU16(things.data() + at + wad::kThingTypeAt);
    if (type == 0) continue;  // no game spawns it
    uint8_t sides = type < kRemembered ? g.thingSides[type] : SidesOf(type);
    if (sides == 0) sides = g.thingSides[type] = SidesOf(type);
    const bool doom = sides & 2, heretic = sides & 4;
    doomOnly |= doom && !heretic;
    hereticOnly |= heretic && !doom;
  }
}

void CountThings(Gathering& g, platform::DosFile& file, const wad::WadDirEntry& entry) {
  bool doomOnly = false, hereticOnly = false;
  if (!ForEachRecordBlock(file, g.fileSize, entry, wad::kThingSize, g.window,
                          [&](std::span<const uint8_t> things) { SeeThings(g, things, doomOnly, hereticOnly); })) {
    return;
  }
  if (doomOnly && !hereticOnly) ++g.evidence.doomThingLevels;
  if (hereticOnly && !doomOnly) ++g.evidence.hereticThingLevels;
}

// The lumps after a marker that belong to its level; false where it has
// none of the lumps read here (a bare marker is no level).
bool GatherLevel(Gathering& g, platform::DosFile& file, const WadContents& wad, size_t marker) {
  bool records = false;
  for (size_t i = marker + 1; i < wad.entries.size() && i <= marker + 10; ++i) {
    const std::string_view name = wad::LumpNameView(wad.entries[i].name);
    records |= name == "THINGS" || name == "SIDEDEFS" || name == "SECTORS";
    if (name == "THINGS") {
      CountThings(g, file, wad.entries[i]);
    } else if (name == "SIDEDEFS") {
      ForEachRecordBlock(file, g.fileSize, wad.entries[i], wad::kSidedefSize, g.window, [&](std::span<const uint8_t> sides) {
        CountNames<wad::kSidedefSize, wad::kSideTextureAt[0], wad::kSideTextureAt[1], wad::kSideTextureAt[2]>(g, sides, false);
      });
    } else if (name == "SECTORS") {
      ForEachRecordBlock(file, g.fileSize, wad.entries[i], wad::kSectorSize, g.window, [&](std::span<const uint8_t> sectors) {
        CountNames<wad::kSectorSize, wad::kSectorFloorAt, wad::kSectorCeilingAt>(g, sectors, true);
      });
    } else if (IsEpisodeMarker(name) || IsMapMarker(name)) {
      break;
    }
  }
  return records;
}

int DoomSide(const LevelEvidence& e) { return e.doomNames + e.doomMusic + e.doom2Music; }
int HereticSide(const LevelEvidence& e) { return e.hereticNames + e.hereticMusic; }

// Names and music decide the side; thing types add one item to a side that
// has some of its own already.
Side StrongSide(const LevelEvidence& e) {
  // Music alone is no level.
  if (e.levels == 0) return Side::kNone;
  int doom = DoomSide(e), heretic = HereticSide(e);
  if (doom > 0 && e.doomThingLevels > 0 && e.hereticThingLevels == 0) ++doom;
  if (heretic > 0 && e.hereticThingLevels > 0 && e.doomThingLevels == 0) ++heretic;
  if (doom >= kStrongItems && heretic * kStrongRatio <= doom) return Side::kDoom;
  if (heretic >= kStrongItems && doom * kStrongRatio <= heretic) return Side::kHeretic;
  return Side::kNone;
}

// Level music only of one side and no level whose things are only the
// other's: levels converted to that side whose names stayed (kept for a
// patch WAD, or names of a free IWAD that the rules do not know). No level
// WAD of a game holds the other side's level music.
Side ConvertedSide(const LevelEvidence& e) {
  if (e.levels == 0) return Side::kNone;
  const int doomMusic = e.doomMusic + e.doom2Music;
  if (e.hereticMusic > 0 && doomMusic == 0 && e.doomThingLevels == 0) return Side::kHeretic;
  if (doomMusic > 0 && e.hereticMusic == 0 && e.hereticThingLevels == 0) return Side::kDoom;
  return Side::kNone;
}

// DOOM or DOOM II, for levels of DOOM's side: the markers, where all are of
// one form; nothing where they are mixed.
std::optional<Game> DoomGame(const LevelEvidence& e) {
  if (e.mapMarkers > 0 && e.episodeMarkers == 0) return Game::kDoom2;
  if (e.episodeMarkers > 0 && e.mapMarkers == 0) return Game::kDoom;
  return std::nullopt;
}

}  // namespace

std::optional<LevelEvidence> GatherLevelEvidence(platform::DosFile& file) {
  std::optional<WadContents> wad = ReadWadContents(file);
  if (!wad) return std::nullopt;
  Gathering g;
  const std::optional<int64_t> size = file.Size();
  if (!size) return std::nullopt;
  g.fileSize = *size;
  for (size_t i = 0; i < wad->entries.size(); ++i) {
    const std::string_view name = wad::LumpNameView(wad->entries[i].name);
    const bool episode = IsEpisodeMarker(name), map = IsMapMarker(name);
    if (!episode && !map) {
      CountMusic(g.evidence, name);
      continue;
    }
    if (!GatherLevel(g, file, *wad, i)) continue;
    ++g.evidence.levels;
    if (episode) {
      ++g.evidence.episodeMarkers;
      g.evidence.fourthEpisode |= name[1] == '4';
    } else {
      ++g.evidence.mapMarkers;
    }
  }
  return g.evidence;
}

std::optional<LevelEvidence> GatherLevelEvidence(std::string_view path) {
  platform::DosFile file;
  if (!file.OpenRead(path)) return std::nullopt;
  return GatherLevelEvidence(file);
}

std::optional<Game> LikelyGame(const LevelEvidence& e) {
  switch (StrongSide(e)) {
    case Side::kHeretic:
      return Game::kHeretic;
    case Side::kDoom:
      return DoomGame(e);
    case Side::kNone:
      break;
  }
  // Only DOOM II has MAPxy levels; without a name of HERETIC's against it,
  // the markers tell.
  if (e.mapMarkers > 0 && e.episodeMarkers == 0 && HereticSide(e) == 0) return Game::kDoom2;
  return std::nullopt;
}

std::optional<Game> OtherGameThan(Game from, const LevelEvidence& e) {
  Side side = StrongSide(e);
  if (const Side converted = ConvertedSide(e); converted != Side::kNone && converted != SideOf(from)) side = converted;
  if (side == Side::kNone) return std::nullopt;
  if (side != SideOf(from)) return side == Side::kHeretic ? Game::kHeretic : DoomGame(e).value_or(Game::kDoom);
  if (from == Game::kHeretic) return std::nullopt;
  // Between the two DOOMs the markers decide, and only with music or names
  // of that game behind them and none of from's.
  const std::optional<Game> game = DoomGame(e);
  if (!game || *game == from) return std::nullopt;
  const int forGame = *game == Game::kDoom2 ? e.doom2Music + e.doom2OnlyNames : e.doomMusic + e.doom1OnlyNames;
  const int forFrom = *game == Game::kDoom2 ? e.doomMusic + e.doom1OnlyNames : e.doom2Music + e.doom2OnlyNames;
  return forGame > 0 && forFrom == 0 ? game : std::nullopt;
}

}  // namespace games
