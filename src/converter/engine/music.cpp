// Music renaming: recognising the music lumps by name, numbering them by
// level, and giving them the target game's names.
#include <algorithm>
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

void AssignMusicNames(EngineState& s) {
  if (!s.settings.mix) {
    for (const LevelTable::FoundLevel& l : s.table.levels) {
      if (l.music < 0) continue;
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
  wad::WriteLumpName(s.dir.EntryName(entry), games::MusicName(s.settings.to, n));
}

}  // namespace varnolt
