// Music renaming: recognising the music lumps by name, numbering them by
// level, and giving them the target game's names.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine_state.h"
#include "games/level_slots.h"

namespace varnolt {
namespace {

bool Starts(const uint8_t* c, const char* text) {
  return std::memcmp(c, text, std::strlen(text)) == 0;
}

// The level number a standard DOOM II level music name stands for, or 0.
int Doom2MusicLevel(const uint8_t* c) {
  for (int k = games::kDoom2MusicCount - 1; k >= 0; --k) {
    if (std::memcmp(c, games::Doom2MusicNames()[static_cast<size_t>(k)].data(), 8) == 0) return k + 1;
  }
  return 0;
}

// "E1M1 (E1M1)": a level's marker in the output, and in the source.
std::string LevelName(EngineState& s, const LevelTable::FoundLevel& l) {
  return wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(l.marker))) + " (" + wad::LumpNameText(l.sourceName) +
         ")";
}

// Songs of several levels renamed to one lump: the game finds the last lump
// of a name, so those levels all play the song that lies last.
void ReportSharedLumps(EngineState& s, const std::vector<const LevelTable::FoundLevel*>& renamed) {
  std::vector<bool> reported(renamed.size(), false);
  for (size_t i = 0; i < renamed.size(); ++i) {
    if (reported[i]) continue;
    const wad::LumpName lump = wad::ReadLumpName(s.dir.EntryName(renamed[i]->music));
    std::vector<const LevelTable::FoundLevel*> sharing;
    for (size_t k = i; k < renamed.size(); ++k) {
      if (wad::ReadLumpName(s.dir.EntryName(renamed[k]->music)) != lump) continue;
      sharing.push_back(renamed[k]);
      reported[k] = true;
    }
    if (sharing.size() < 2) continue;
    const LevelTable::FoundLevel* played = sharing.front();
    std::string levels;
    for (size_t k = 0; k < sharing.size(); ++k) {
      if (sharing[k]->music > played->music) played = sharing[k];
      levels += (k == 0 ? "" : k + 1 == sharing.size() ? " and " : ", ") + LevelName(s, *sharing[k]);
    }
    s.input.out << "Music: " << levels << (sharing.size() == 2 ? " both" : " all") << " play "
                << wad::LumpNameText(lump) << " in " << games::Facts(s.settings.to).name
                << ": the game plays the later lump, "
                << wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(played->marker))) << "'s song\n";
  }
}

}  // namespace

void RecogniseMusic(EngineState& s, int i) {
  const uint8_t* c = s.dir.EntryName(i);
  int n = 0;
  if (Starts(c, "MUS")) {
    n = 9 * (c[5] - 49) + (c[7] - 48);
    if (s.settings.mix) n = ++s.table.musicCount;
  } else if (Starts(c, "D_MUS")) {
    n = 10 * (c[5] - 48) + (c[6] - 48);
    if (s.settings.mix) n = ++s.table.musicCount;
  } else if (c[0] == 'D' && c[1] == '_' && c[2] == 'E' && c[4] == 'M') {
    n = 9 * (c[3] - 49) + (c[5] - 48);
    if (s.settings.mix) n = ++s.table.musicCount;
  } else if (c[0] == 'D' && c[1] == '_') {
    n = Doom2MusicLevel(c);
    if (s.settings.mix && n > 0) n = ++s.table.musicCount;
  } else {
    return;
  }
  if (n >= 1 && n <= kLevelSlots) {
    s.table.Level(n).music = i;
    s.table.musicLumps.push_back(i);
  }
}

void AttachMusicBySlot(EngineState& s) {
  if (s.settings.mix) return;
  for (LevelTable::FoundLevel& song : s.table.levels) {
    // A song whose own level is there stays with it.
    if (song.music < 0 || song.number > 0) continue;
    const wad::LumpName name = wad::ReadLumpName(s.dir.EntryName(song.music));
    for (int n = 1; n <= kLevelSlots; ++n) {
      LevelTable::FoundLevel& level = s.table.Level(n);
      if (level.number <= 0 || level.music >= 0 || games::PlayedMusic(s.settings.from, n) != name) continue;
      level.music = song.music;
      song.music = -1;
      break;
    }
  }
}

void AssignMusicNames(EngineState& s) {
  if (!s.settings.mix) {
    std::vector<const LevelTable::FoundLevel*> renamed;
    for (const LevelTable::FoundLevel& l : s.table.levels) {
      if (l.music < 0) continue;
      // A song of no level keeps its name and is not counted; the
      // directory is written back all the same, as it always was.
      if (l.number <= 0) {
        s.dir.directoryChanged = true;
        continue;
      }
      MusicNameForLevel(s, l.music, l.number);
      ++s.result.counters.musics;
      s.dir.directoryChanged = true;
      if (l.number <= kLevelSlots) renamed.push_back(&l);
    }
    ReportSharedLumps(s, renamed);
    return;
  }
  // Only the first 99 music lumps have slots; later ones keep their names.
  const int m = std::min(s.table.musicCount, kLevelSlots);
  if (m == 0) return;
  s.random.SeedFromClock(s.input.clock ? s.input.clock() : platform::LocalDosTime());
  // The draw lies below m - q, so the last lump always keeps slot m.
  for (int q = 1; q <= m - 1; ++q) {
    int r = q + s.random.Below(static_cast<uint16_t>(m - q));
    std::swap(s.table.Level(q).music, s.table.Level(r).music);
  }
  for (int q = 1; q <= m; ++q) {
    MusicNameForLevel(s, s.table.Level(q).music, q);
    ++s.result.counters.musics;
    s.dir.directoryChanged = true;
  }
}

void MusicNameForLevel(EngineState& s, int entry, int n) {
  if (n < 1 || n > kLevelSlots) return;
  // The shuffle hands out the names of the numbers 1, 2, 3 ...; a song that
  // follows its level takes the lump the level's slot plays.
  const games::Game to = s.settings.to;
  wad::WriteLumpName(s.dir.EntryName(entry), s.settings.mix ? games::MusicName(to, n) : games::SlotMusicName(to, n));
}

}  // namespace varnolt
