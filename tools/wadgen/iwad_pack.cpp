// The map pack made of an IWAD's lumps.
#include "iwad_pack.h"

#include <cctype>
#include <iterator>
#include <optional>
#include <set>

#include "graphics_lumps.h"
#include "wad/bytes.h"
#include "wad/graphics.h"
#include "wad/level_geometry.h"
#include "wad/map_records.h"

namespace wadgen {
namespace {

constexpr uint16_t kPlayerOneStart = 1;
constexpr size_t kFlatSize = 4096;
constexpr int16_t kWallHeight = 128;

std::string NameText(const uint8_t* p) {
  std::string s = wad::LumpNameText(wad::ReadLumpName(p));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::optional<size_t> Find(const std::vector<Lump>& lumps, const std::string& name,
                           size_t from = 0) {
  for (size_t i = from; i < lumps.size(); ++i) {
    if (lumps[i].name == name) return i;
  }
  return std::nullopt;
}

const Lump* LumpNamed(const std::vector<Lump>& lumps, const std::string& name) {
  std::optional<size_t> i;
  for (size_t k = 0; k < lumps.size(); ++k) {
    if (lumps[k].name == name) i = k;  // the last one, as the games look names up
  }
  return i ? &lumps[*i] : nullptr;
}

// A wall patch picture of the given width and the wall's height.
bool IsWallPatch(const Lump* patch, int width) {
  if (patch == nullptr || patch->data.size() < 8) return false;
  return wad::GetS16(patch->data.data()) == width &&
         wad::GetS16(patch->data.data() + 2) == kWallHeight;
}

struct Source {
  std::string texture, patch;
  uint16_t width = 0;
};

// Textures of one wall patch at the origin, one wall high, as many as asked,
// spread over the table; texture 0 draws nothing and is passed over.
std::vector<Source> PickTextures(const std::vector<Lump>& iwad, const Lump& texture1,
                                 const Lump& pnames, size_t count) {
  const std::vector<wad::TextureDefinition> table = wad::ReadTextureDirectory(texture1.data);
  const std::vector<wad::LumpName> names = wad::ReadPatchNames(pnames.data);
  std::vector<Source> fit;
  for (size_t k = 1; k < table.size(); ++k) {
    const wad::TextureDefinition& t = table[k];
    if (t.patches.size() != 1 || t.patches[0].x != 0 || t.patches[0].y != 0 ||
        t.height != kWallHeight)
      continue;
    if ((t.width != 64 && t.width != 128) || t.patches[0].patch >= names.size()) continue;
    const std::string patch = NameText(names[t.patches[0].patch].data());
    if (!IsWallPatch(LumpNamed(iwad, patch), t.width)) continue;
    fit.push_back({NameText(t.name.data()), patch, static_cast<uint16_t>(t.width)});
  }
  std::vector<Source> picked;
  if (fit.size() < count) return picked;
  for (size_t k = 1; k <= count; ++k) picked.push_back(fit[fit.size() * k / (count + 1)]);
  return picked;
}

// Flats of the IWAD's flat range, sky and sub-markers passed over, spread
// over it.
std::vector<const Lump*> PickFlats(const std::vector<Lump>& iwad, size_t count) {
  std::vector<const Lump*> flats, picked;
  std::optional<size_t> start = Find(iwad, "F_START");
  std::optional<size_t> end = start ? Find(iwad, "F_END", *start) : std::nullopt;
  if (!end) return picked;
  for (size_t i = *start + 1; i < *end; ++i) {
    if (iwad[i].data.size() == kFlatSize && iwad[i].name != "F_SKY1") flats.push_back(&iwad[i]);
  }
  if (flats.size() < count) return picked;
  for (size_t k = 1; k <= count; ++k) picked.push_back(flats[flats.size() * k / (count + 1)]);
  return picked;
}

void SetName(Bytes& data, size_t at, const std::string& name) {
  wad::WriteLumpName(data.data() + at, wad::MakeLumpName(name));
}

// The level's lumps, the walls and flats of the player start's sector
// changed to the pack's own; empty where the level has no such start.
std::vector<Lump> PackLevel(const std::vector<Lump>& iwad, size_t marker, RealPackLevel& level,
                            std::string& error) {
  std::vector<Lump> lumps{iwad[marker]};
  for (size_t i = marker + 1;
       i < iwad.size() && wad::IsMapLumpName(wad::MakeLumpName(iwad[i].name)); ++i) {
    lumps.push_back(iwad[i]);
  }
  auto lump = [&](const char* name) -> Bytes* {
    for (Lump& l : lumps) {
      if (l.name == name) return &l.data;
    }
    return nullptr;
  };
  Bytes* things = lump("THINGS");
  Bytes* lines = lump("LINEDEFS");
  Bytes* sides = lump("SIDEDEFS");
  Bytes* vertexes = lump("VERTEXES");
  Bytes* sectors = lump("SECTORS");
  if (!things || !lines || !sides || !vertexes || !sectors) {
    error = level.marker + " lacks a map lump";
    return {};
  }
  std::optional<std::pair<int, int>> start;
  for (size_t at = 0; at + wad::kThingSize <= things->size() && !start; at += wad::kThingSize) {
    if (wad::GetU16(things->data() + at + wad::kThingTypeAt) == kPlayerOneStart) {
      start = std::pair<int, int>(wad::GetS16(things->data() + at + wad::kThingXAt),
                                  wad::GetS16(things->data() + at + wad::kThingYAt));
    }
  }
  std::optional<size_t> sector;
  if (start)
    sector = wad::SectorAt({*vertexes, *lines, *sides, *sectors}, start->first, start->second);
  if (!sector) {
    error = level.marker + ": no sector holds the player start";
    return {};
  }
  level.sector = *sector;

  // Each wall the player sees from the room: the middle of a one-sided
  // line, the upper and lower part of a two-sided one where they are drawn.
  // Two-sided middles stay as they are: a solid texture there would close
  // the way and a masked one of several patches draws garbage. A start in
  // the open, with too few walls of its own, takes the sectors around it
  // into the room.
  const size_t sideCount = sides->size() / wad::kSidedefSize;
  const size_t lineCount = lines->size() / wad::kLinedefSize;
  auto sideAt = [&](size_t line, size_t field) -> std::optional<size_t> {
    const uint16_t side = wad::GetU16(lines->data() + line * wad::kLinedefSize + field);
    if (side == wad::kNoSidedef || side >= sideCount) return std::nullopt;
    return size_t{side} * wad::kSidedefSize;
  };
  auto sectorOf = [&](size_t side) {
    return wad::GetU16(sides->data() + side + wad::kSidedefSectorAt);
  };
  // The texture fields of the room's walls, in file order.
  auto wallsOf = [&](const std::set<size_t>& room) {
    std::vector<size_t> fields;
    for (size_t line = 0; line < lineCount; ++line) {
      const bool twoSided = sideAt(line, wad::kLinedefBackSideAt).has_value();
      for (size_t end : {wad::kLinedefFrontSideAt, wad::kLinedefBackSideAt}) {
        const std::optional<size_t> s = sideAt(line, end);
        if (!s || !room.count(sectorOf(*s))) continue;
        for (size_t field : twoSided
                                ? std::vector<size_t>{wad::kSidedefUpperAt, wad::kSidedefLowerAt}
                                : std::vector<size_t>{wad::kSidedefMiddleAt}) {
          if (NameText(sides->data() + *s + field) != "-") fields.push_back(*s + field);
        }
      }
    }
    return fields;
  };
  std::set<size_t> room{*sector};
  std::vector<size_t> fields = wallsOf(room);
  while (fields.size() < 2 * std::size(kRealPackWalls)) {
    const size_t before = room.size();
    std::set<size_t> grown = room;
    for (size_t line = 0; line < lineCount; ++line) {
      const std::optional<size_t> front = sideAt(line, wad::kLinedefFrontSideAt);
      const std::optional<size_t> back = sideAt(line, wad::kLinedefBackSideAt);
      if (!front || !back) continue;
      if (room.count(sectorOf(*front))) grown.insert(sectorOf(*back));
      if (room.count(sectorOf(*back))) grown.insert(sectorOf(*front));
    }
    room = std::move(grown);
    if (room.size() == before) break;
    fields = wallsOf(room);
  }
  size_t next = 0;
  for (size_t at : fields) SetName(*sides, at, kRealPackWalls[next++ % std::size(kRealPackWalls)]);
  const size_t sec = *sector * wad::kSectorSize;
  SetName(*sectors, sec + wad::kSectorFloorAt, kRealPackFloor);
  if (NameText(sectors->data() + sec + wad::kSectorCeilingAt) != "F_SKY1") {
    SetName(*sectors, sec + wad::kSectorCeilingAt, kRealPackCeiling);
  }

  for (size_t at = 0; at + wad::kSidedefSize <= sides->size(); at += wad::kSidedefSize) {
    for (size_t field : wad::kSideTextureAt) {
      const std::string name = NameText(sides->data() + at + field);
      if (name.starts_with("RPWALL")) level.walls.push_back(name);
    }
  }
  for (size_t at = 0; at + wad::kSectorSize <= sectors->size(); at += wad::kSectorSize) {
    for (size_t field : {wad::kSectorFloorAt, wad::kSectorCeilingAt}) {
      const std::string name = NameText(sectors->data() + at + field);
      if (name.starts_with("RPFLAT")) level.flats.push_back(name);
    }
  }
  return lumps;
}

}  // namespace

RealPack BuildRealPack(const std::vector<Lump>& iwad, const std::vector<std::string>& markers) {
  RealPack pack;
  const Lump* pnames = LumpNamed(iwad, "PNAMES");
  const Lump* texture1 = LumpNamed(iwad, "TEXTURE1");
  if (!pnames || !texture1) {
    pack.error = "the IWAD has no PNAMES or TEXTURE1";
    return pack;
  }
  const std::vector<Source> walls =
      PickTextures(iwad, *texture1, *pnames, std::size(kRealPackWalls));
  const std::vector<const Lump*> flats = PickFlats(iwad, 2);
  if (walls.empty() || flats.empty()) {
    pack.error = "the IWAD has too few plain wall textures or flats to copy";
    return pack;
  }

  WadBuilder wad;
  for (const std::string& marker : markers) {
    std::optional<size_t> at = Find(iwad, marker);
    if (!at) {
      pack.error = "the IWAD has no level " + marker;
      return pack;
    }
    RealPackLevel level;
    level.marker = marker;
    std::vector<Lump> lumps = PackLevel(iwad, *at, level, pack.error);
    if (lumps.empty()) return pack;
    for (Lump& l : lumps) wad.Add(l.name, std::move(l.data));
    pack.levels.push_back(std::move(level));
  }

  // The IWAD's tables whole, the pack's textures added: one patch each, the
  // third drawn over the first one's, as packs compose walls.
  const uint32_t base = PatchNameCount(pnames->data);
  wad.Add("PNAMES", AppendPatchNames(pnames->data, {kRealPackPatches[0], kRealPackPatches[1],
                                                    kRealPackPatches[2]}));
  const auto own = [&](uint16_t k) { return static_cast<uint16_t>(base + k); };
  wad.Add("TEXTURE1",
          AppendTextures(texture1->data,
                         {{kRealPackWalls[0], walls[0].width, kWallHeight, {own(0)}},
                          {kRealPackWalls[1], walls[1].width, kWallHeight, {own(1)}},
                          {kRealPackWalls[2], walls[2].width, kWallHeight, {own(0), own(2)}}}));
  if (const Lump* texture2 = LumpNamed(iwad, "TEXTURE2")) wad.Add("TEXTURE2", texture2->data);
  const auto patch = [&](size_t k) { return LumpNamed(iwad, walls[k].patch)->data; };
  wad.Add("P_START").Add(kRealPackPatches[0], patch(0)).Add("P_END");
  wad.Add("PP_START").Add(kRealPackPatches[1], patch(1)).Add("PP_END");
  wad.Add(kRealPackPatches[2], patch(2));
  wad.Add("FF_START")
      .Add(kRealPackFloor, flats[0]->data)
      .Add(kRealPackCeiling, flats[1]->data)
      .Add("FF_END");
  for (const Source& s : walls) {
    pack.wallsFrom.push_back(s.texture);
    pack.patchesFrom.push_back(s.patch);
  }
  for (const Lump* f : flats) pack.flatsFrom.push_back(f->name);
  pack.wad = wad.Build();
  return pack;
}

}  // namespace wadgen
