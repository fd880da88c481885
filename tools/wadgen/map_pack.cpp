// The map-pack fixture.
#include "map_pack.h"

#include "graphics_lumps.h"

namespace wadgen {
namespace {

// Assembles a WAD in memory by adding lumps to a WadBuilder in directory order: levels, music,
// text lumps and a demo, then the texture tables, patches, flats and a sprite block. BuildMapPack
// drives this, and the helpers supply text bodies and the lumps of each level. Rooms refer to
// walls and flats by name, so the same constants must be used when TEXTURE1 and the flat block are
// filled.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Chains the levels in list order; the last gets no next line. An empty list gives empty text.
std::string UmapInfo(const std::vector<std::string>& levels) {
  std::string text;
  for (size_t k = 0; k < levels.size(); ++k) {
    text += "MAP " + levels[k] + "\n{\n  levelname = \"Pack level " + std::to_string(k + 1) + "\"\n";
    if (k + 1 < levels.size()) text += "  next = \"" + levels[k + 1] + "\"\n";
    text += "}\n";
  }
  return text;
}

void AddPackLevel(WadBuilder& wad, const std::string& marker, const MapPackPlan& plan) {
  LevelPlan level;
  level.style = plan.style;
  level.rooms = {Room{}, Room{}, Room{}};
  level.rooms[0].wall = kPackWallInPBlock;
  level.rooms[0].floor = kPackFlat;
  level.rooms[1].wall = kPackWallInPPBlock;
  level.rooms[2].wall = kPackWallLoose;
  AddLevel(wad, marker, level);
  // GL nodes as a node builder appends them after the level.
  wad.Add("GL_" + marker);
  wad.Add("GL_VERT", Text("gNd2"));
  wad.Add("GL_SEGS", Bytes(10, 0));
  wad.Add("GL_SSECT", Bytes(4, 0));
  wad.Add("GL_NODES", Bytes(28, 0));
}

}  // namespace

Bytes MinimalMidi() {
  Bytes midi = Text("MThd");
  midi.insert(midi.end(), {0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
  const Bytes track = {0, 0xFF, 0x2F, 0};
  // Only the low byte of the big-endian length is filled, so the track must stay under 256 bytes.
  // Here it is 4: delta time 0, then end-of-track FF 2F 00.
  midi.insert(midi.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())});
  midi.insert(midi.end(), track.begin(), track.end());
  return midi;
}

Bytes BuildMapPack(const MapPackPlan& plan) {
  WadBuilder wad;
  for (const std::string& marker : plan.levels) AddPackLevel(wad, marker, plan);
  for (size_t k = 0; k < plan.music.size(); ++k) {
    // An empty name adds no lump but keeps its index, so later entries still line up with their
    // levels.
    if (!plan.music[k].empty()) wad.Add(plan.music[k], k == 1 ? MinimalMidi() : MinimalMus());
  }
  wad.Add("DEHACKED", Text("Patch File for DeHackEd v3.0\nDoom version = 19\n\nThing 1 (Player)\nInitial health = 150\n"));
  wad.Add("UMAPINFO", Text(UmapInfo(plan.levels)));
  wad.Add("MAPINFO", Text("map " + (plan.levels.empty() ? std::string("MAP01") : plan.levels[0]) + " \"Pack\"\n"));
  wad.Add("DEMO1", Bytes{109, 2, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x80});

  // Textures refer to patches by PNAMES index, and the pack's names follow the copied ones: with
  // 350 copied, own(0) is 350 and own(3) is 353. Reordering the four names means renumbering the
  // own() calls.
  const uint32_t base = PatchNameCount(plan.pnames);
  wad.Add("PNAMES", AppendPatchNames(plan.pnames, {"PKPAT1", "PKPAT2", "PKPAT3", "PKPAT4"}));
  const auto own = [&](uint32_t k) { return static_cast<uint16_t>(base + k); };
  wad.Add("TEXTURE1", AppendTextures(plan.texture1, {{kPackWallInPBlock, 64, 128, {own(0)}},
                                                     {kPackWallInPPBlock, 64, 128, {own(1)}},
                                                     {kPackWallLoose, 64, 128, {own(2), own(0)}},
                                                     {kPackWallUnused, 64, 64, {own(3)}}}));
  wad.Add("P_START").Add("PKPAT1", PatchPicture(16, 64, 128)).Add("P_END");
  wad.Add("PP_START").Add("PKPAT2", PatchPicture(48, 64, 128)).Add("PP_END");
  wad.Add("PKPAT3", PatchPicture(80, 8, 128));
  wad.Add("PKPAT4", PatchPicture(112, 64, 64));
  wad.Add("FF_START").Add(kPackFlat, Floor(32)).Add(kPackFlatUnused, Floor(64)).Add("FF_END");
  wad.Add("S_START").Add("PKSPA0", PatchPicture(8, 16, 16)).Add("S_END");
  return wad.Build();
}

}  // namespace wadgen
