// Main WADs built to make the merger's work grow with the square of their
// tables: each must finish like any other input (a correct patch WAD).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "fixtures.h"
#include "merger/merger.h"
#include "temp_dir.h"
#include "support/wad_directory.h"
#include "wadgen/wad_builder.h"

namespace {

using wadgen::AppendName;
using wadgen::AppendS16;
using wadgen::AppendS32;
using wadgen::AppendU32;
using wadgen::Bytes;
using wadgen::WadBuilder;

// A main WAD of the fixture game with one lump replaced.
Bytes WithLump(std::string_view game, const std::string& name, const Bytes& data) {
  WadBuilder out("IWAD");
  for (const wadgen::Lump& l : testsupport::Lumps(vvfuzz::GameIwad(game))) out.Add(l.name, l.name == name ? data : l.data);
  return out.Build();
}

// Target DOOM II with DOOM and HERETIC; replaced WADs are given by game.
int Merge(const TempDir& dir, const std::map<std::string, Bytes>& replaced, std::string& output) {
  for (const char* game : {"DOOM", "DOOM2", "HERETIC"}) {
    std::filesystem::create_directories(dir / game);
    auto it = replaced.find(game);
    wadgen::WriteFile(dir / (std::string(game) + "/" + game + ".WAD"),
                      it != replaced.end() ? it->second : vvfuzz::GameIwad(game));
  }
  std::ostringstream out;
  int code = merger::RunBatch({"--target", "DOOM2", "--doom", dir / "DOOM", "--doom2", dir / "DOOM2",
                               "--heretic", dir / "HERETIC", "--dest", dir / "DOOM2"},
                              out);
  output = out.str();
  return code;
}

TEST(MergerSlowInput, TexturesListedBackwards) {
  // 300,000 textures whose offsets run from the last record to the first.
  const uint32_t n = 300000;
  Bytes lump;
  AppendU32(lump, n);
  const uint32_t records = 4 + 4 * n;
  for (uint32_t k = 0; k < n; ++k) AppendU32(lump, records + 22 * (n - 1 - k));
  for (uint32_t k = 0; k < n; ++k) {
    std::string name = "T" + std::to_string(k);
    AppendName(lump, name);
    AppendS32(lump, 0);
    AppendS16(lump, 64);
    AppendS16(lump, 64);
    AppendS32(lump, 0);
    AppendS16(lump, 0);
  }
  TempDir dir;
  std::string output;
  EXPECT_EQ(Merge(dir, {{"HERETIC", WithLump("HERETIC", "TEXTURE1", lump)}}, output), 0) << output;
}

TEST(MergerSlowInput, PictureColumnsSharingALongChain) {
  // 32,767 columns that all start the same chain of 250,000 empty posts.
  const int w = 32767;
  const uint32_t posts = 250000;
  Bytes pic;
  AppendS16(pic, w);
  AppendS16(pic, 16);
  AppendS32(pic, 0);
  const uint32_t chain = 8 + 4 * w;
  for (int c = 0; c < w; ++c) AppendU32(pic, chain);
  for (uint32_t p = 0; p < posts; ++p) pic.insert(pic.end(), {0, 0, 0, 0});
  pic.push_back(255);
  TempDir dir;
  std::string output;
  EXPECT_EQ(Merge(dir, {{"HERETIC", WithLump("HERETIC", "HPATCH", pic)}}, output), 0) << output;
}

TEST(MergerSlowInput, PatchNamesAllKnown) {
  // The target has 30,000 patch names; DOOM lists its first one 1,000,000
  // times, so every name is looked up among all of the target's.
  const uint32_t target = 30000, merged = 1000000;
  Bytes targetNames, doomNames;
  AppendU32(targetNames, target);
  for (uint32_t k = 0; k < target; ++k) AppendName(targetNames, k == 0 ? "SHARED" : "N" + std::to_string(k));
  AppendU32(doomNames, merged);
  for (uint32_t k = 0; k < merged; ++k) AppendName(doomNames, "SHARED");
  TempDir dir;
  std::string output;
  EXPECT_EQ(Merge(dir, {{"DOOM2", WithLump("DOOM2", "PNAMES", targetNames)},
                        {"DOOM", WithLump("DOOM", "PNAMES", doomNames)}},
                  output),
            0)
      << output;
}

TEST(MergerSlowInput, AsManyPatchesAsADirectoryHolds) {
  // HERETIC with 32,000 patches of one byte each, all of new names: every
  // one is checked against the patches already taken.
  WadBuilder wad("IWAD");
  for (const wadgen::Lump& l : testsupport::Lumps(vvfuzz::GameIwad("HERETIC"))) {
    if (l.name == "P_END") {
      for (int k = 0; k < 32000; ++k) wad.Add("X" + std::to_string(k), Bytes{255});
    }
    wad.Add(l.name, l.data);
  }
  TempDir tmp;
  std::string output;
  EXPECT_EQ(Merge(tmp, {{"HERETIC", wad.Build()}}, output), 0) << output;
}

}  // namespace
