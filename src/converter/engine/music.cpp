// Music renaming: recognising the music lumps by name, numbering them by
// level, and giving them the target game's names.
#include <algorithm>
#include <array>
#include <cstring>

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

// ULTIMATE DOOM's E4 has no songs of its own: E4Mm plays the song of the
// level number given here (E3M4, E3M2, ...).
constexpr int kFirstEpisode4Level = 28;
constexpr std::array<int, 9> kEpisode4Songs = {22, 20, 21, 5, 16, 13, 15, 14, 9};

bool IsEpisode4(int n) { return n >= kFirstEpisode4Level && n < kFirstEpisode4Level + 9; }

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

void AttachEpisode4Music(EngineState& s) {
  if (s.settings.from != kGameDoom || s.settings.mix) return;
  for (int n = kFirstEpisode4Level; IsEpisode4(n); ++n) {
    LevelTable::FoundLevel& level = s.table.Level(n);
    LevelTable::FoundLevel& song = s.table.Level(kEpisode4Songs[static_cast<size_t>(n - kFirstEpisode4Level)]);
    // The song goes with the E4 level only where its own level is absent.
    if (level.number <= 0 || level.music >= 0 || song.music < 0 || song.number > 0) continue;
    level.music = song.music;
    song.music = -1;
  }
}

void AssignMusicNames(EngineState& s) {
  if (!s.settings.mix) {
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
    }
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
  // The E4 slots of DOOM play songs of the other episodes.
  if (s.settings.to == kGameDoom && IsEpisode4(n) && !s.settings.mix) {
    n = kEpisode4Songs[static_cast<size_t>(n - kFirstEpisode4Level)];
  }
  wad::WriteLumpName(s.dir.EntryName(entry), games::MusicName(s.settings.to, n));
}

}  // namespace varnolt
