// What the rules cannot decide for a level, worked out from its own lumps
// before the passes change them and written after the passes: monsters too
// big for their rooms (symbol FITMONSTERS), its boss gates (BOSSGATES), its
// key-locked switch doors (KEYDOORS) and its player spots on a vertex
// (OFFVERTEX).
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "converter/levels/boss_gates.h"
#include "engine_state.h"
#include "lookups.h"
#include "converter/levels/fit_monsters.h"
#include "converter/levels/key_doors.h"
#include "converter/levels/vertex_spots.h"
#include "converter/levels/wad_image.h"
#include "wad/bytes.h"
#include "wad/directory.h"
#include "wad/graphics.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

bool NameIs(const uint8_t* name, const char* text) { return wad::LumpNameKey(name) == wad::LumpNameKey(wad::MakeLumpName(text)); }

bool IsLevelLump(const uint8_t* name) { return wad::IsMapLumpName(wad::ReadLumpName(name)); }

// The bytes of a lump of an open file; nothing when it lies outside the file
// or cannot be read.
std::optional<std::vector<uint8_t>> ReadLump(platform::DosFile& file, int64_t fileSize, int32_t offset,
                                             int32_t size) {
  if (offset < 0 || size < 0 || static_cast<int64_t>(offset) + size > fileSize) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && (!file.Seek(offset) || !file.Read(bytes.data(), bytes.size()))) return std::nullopt;
  return bytes;
}

// The heights of the TEXTURE1 and TEXTURE2 lumps of an open WAD whose
// directory is given; a name defined twice keeps its first height, as the
// games look names up.
void AddWadTextures(platform::DosFile& file, int64_t fileSize, std::span<const wad::WadDirEntry> directory,
                    std::map<uint64_t, int>& heights) {
  for (const char* name : {"TEXTURE1", "TEXTURE2"}) {
    const wad::LumpName key = wad::MakeLumpName(name);
    for (const wad::WadDirEntry& e : directory) {
      if (e.name != key) continue;
      if (std::optional<std::vector<uint8_t>> lump = ReadLump(file, fileSize, e.offset, e.size)) {
        for (const wad::TextureDefinition& t : wad::ReadTextureDirectory(*lump)) {
          heights.emplace(wad::LumpNameKey(t.name), t.height);
        }
      }
      break;
    }
  }
}

// The texture tables of a main WAD found on the search path; none if it is
// missing or damaged.
void AddMainWadTextures(const std::string& path, std::map<uint64_t, int>& heights) {
  platform::DosFile file;
  if (!file.OpenRead(path)) return;
  std::optional<int64_t> size = file.Size();
  if (!size) return;
  wad::DirectoryRules rules;
  rules.magic = wad::Magic::kAny;
  rules.lumps = wad::LumpCheck::kAsWritten;
  wad::WadDirectory directory;
  if (wad::ReadWadDirectory(*size, ReaderOf(file), rules, directory) == std::nullopt) {
    AddWadTextures(file, *size, directory.entries, heights);
  }
}

// Texture heights, looked up first in the WAD converted, then in the source
// game's main WAD; read once, when a gate first needs them, by whichever
// thread judges it, while it holds the file's lock.
class TextureHeights {
 public:
  TextureHeights(const EngineState& s, platform::DosFile& file, int64_t fileSize, std::mutex& fileLock)
      : s_(s), file_(file), fileSize_(fileSize), fileLock_(fileLock) {}

  std::optional<int> Of(const uint8_t* name) {
    std::call_once(loaded_, [this] { Load(); });
    auto it = heights_.find(wad::LumpNameKey(wad::ReadLumpName(name)));
    if (it == heights_.end()) return std::nullopt;
    return it->second;
  }

 private:
  void Load() {
    std::lock_guard lock(fileLock_);
    AddWadTextures(file_, fileSize_,
                   wad::ReadDirectoryEntries(std::span<const uint8_t>(
                       s_.dir.bytes.data(), static_cast<size_t>(s_.dir.entryCount) * wad::kWadDirEntrySize)),
                   heights_);
    std::optional<std::string> main = games::FindGameWad(s_.settings.from, s_.input.gameDirectories, s_.input.listings,
                                                          s_.files.own);
    if (main) AddMainWadTextures(*main, heights_);
  }

  const EngineState& s_;
  platform::DosFile& file_;
  int64_t fileSize_;
  std::mutex& fileLock_;  // the file's seek and read go together
  std::once_flag loaded_;
  std::map<uint64_t, int> heights_;
};

struct LevelLumps {
  std::vector<uint8_t> things, linedefs, sidedefs, vertexes, sectors;
  int32_t thingsOffset = -1, linedefsOffset = -1, sectorsOffset = -1;
};

// The lumps after the marker at entry i, up to the first that belongs to no
// level (VERTEXES only when asked); nothing when one of them lies outside the
// file.
std::optional<LevelLumps> ReadLevel(EngineState& s, platform::DosFile& file, int64_t fileSize, int marker,
                                    bool withVertexes) {
  LevelLumps level;
  for (int i = marker + 1; i < s.dir.entryCount && IsLevelLump(s.dir.EntryName(i)); ++i) {
    const uint8_t* e = s.dir.EntryBytes(i);
    std::vector<uint8_t>* into = NameIs(e + 8, "THINGS")                     ? &level.things
                                 : NameIs(e + 8, "LINEDEFS")                 ? &level.linedefs
                                 : NameIs(e + 8, "SIDEDEFS")                 ? &level.sidedefs
                                 : NameIs(e + 8, "SECTORS")                  ? &level.sectors
                                 : withVertexes && NameIs(e + 8, "VERTEXES") ? &level.vertexes
                                                                             : nullptr;
    if (into == nullptr) continue;
    std::optional<std::vector<uint8_t>> bytes = ReadLump(file, fileSize, wad::GetS32(e), wad::GetS32(e + 4));
    if (!bytes) return std::nullopt;
    *into = std::move(*bytes);
    if (into == &level.things) level.thingsOffset = wad::GetS32(e);
    if (into == &level.sectors) level.sectorsOffset = wad::GetS32(e);
    if (into == &level.linedefs) level.linedefsOffset = wad::GetS32(e);
  }
  return level;
}

std::vector<uint8_t> ConvertedThings(const EngineState& s, const std::vector<uint8_t>& things) {
  std::vector<uint8_t> converted(things.begin(), things.begin() + static_cast<std::ptrdiff_t>(
                                                                       things.size() / kThingRecordSize * kThingRecordSize));
  if (s.input.rules.things.length == 0) return converted;
  // The same rules and seed as the THINGS pass, without its listing and counts.
  std::ostringstream quiet;
  uint16_t counter = 0, listingLevel = 0;
  ThingConversion conversion{s.input.rules, false, s.settings.from, s.settings.to, s.settings.seed, quiet, counter, listingLevel};
  ConvertThings(conversion, converted);
  return converted;
}

// The specials of the records as the passes will leave them; the cache is
// the thread's, so that each distinct special is mapped once a thread.
std::vector<uint16_t> ConvertedSpecials(std::optional<SpecialLookupCache>& cache, const ActionTable& table,
                                        const std::vector<uint8_t>& records, size_t recordSize, size_t field) {
  if (table.count > 0 && !cache) cache.emplace(table);
  std::vector<uint16_t> specials;
  specials.reserve(records.size() / recordSize);
  for (size_t p = 0; p + recordSize <= records.size(); p += recordSize) {
    uint8_t word[2] = {records[p + field], records[p + field + 1]};
    if (cache) cache->view().Map(word);
    specials.push_back(wad::GetU16(word));
  }
  return specials;
}

// The SECTORS records as the level starts, with the gates that start open.
std::vector<uint8_t> SectorsAtStart(std::vector<uint8_t> sectors, const std::vector<SectorHeights>& gates) {
  for (const SectorHeights& h : gates) {
    uint8_t* record = sectors.data() + h.sector * wad::kSectorSize;
    wad::PutU16(record + wad::kSectorFloorHeightAt, static_cast<uint16_t>(h.floor));
    wad::PutU16(record + wad::kSectorCeilingHeightAt, static_cast<uint16_t>(h.ceiling));
  }
  return sectors;
}

std::string NewTriggerText(const BossLevel& level, const NewTrigger& t) {
  return "tag " + std::to_string(t.tag) + " (" + std::to_string(t.sectors) + (t.sectors == 1 ? " sector" : " sectors") +
         ") moves when its " + std::string(t.bossName) + " die, which " + games::SlotName(level.from) + " never did";
}

// A thing type as the messages and the DEBUG listing name it: its name from
// the OBJECTS section and its number, or its number alone.
std::string TypeName(const ObjectTable& objects, GameId game, uint16_t type) {
  const ObjectDefinition* definition = ObjectNameFor(objects, type, game);
  return definition != nullptr ? definition->name + " (" + std::to_string(type) + ")" : "type " + std::to_string(type);
}

std::string MonsterAt(const ObjectTable& objects, GameId game, uint16_t type, int x, int y) {
  return TypeName(objects, game, type) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The DEBUG listing's lines after the object conversion of a level: the
// type each monster that FITMONSTERS changed finally got, and the ones left
// too tall.
std::string FittedListing(const FitReport& r, const ObjectTable& objects, GameId to, std::span<const uint8_t> things,
                          std::span<const uint8_t> converted) {
  std::string text;
  for (const ThingTypeChange& c : r.changes) {
    const uint8_t* was = things.data() + c.thing * wad::kThingSize;
    const uint16_t chosen = wad::GetU16(converted.data() + c.thing * wad::kThingSize + wad::kThingTypeAt);
    text += "FITTED TO ITS ROOM: " + MonsterAt(objects, to, chosen, wad::GetS16(was), wad::GetS16(was + 2)) + " -> " +
            TypeName(objects, to, c.type) + "\n";
  }
  for (const PlacedMonster& m : r.left) text += "LEFT TOO TALL:      " + MonsterAt(objects, to, m.type, m.x, m.y) + "\n";
  return text;
}

void PrintReport(std::ostream& out, const BossLevel& level, const BossGateReport& r) {
  out << "Bosses in " << games::SlotName(level.to) << " (" << games::SlotName(level.from) << "): gates opened "
      << r.gatesOpened << ", kept " << r.gatesKept << ", left shut " << r.gatesShut << ", sectors moved " << r.sectorsMoved
      << ", endings kept " << r.endingsKept << ", lost " << r.endingsLost;
  for (const NewTrigger& t : r.newTriggers) out << "; " << NewTriggerText(level, t);
  out << "\n";
  for (const std::string& w : r.warnings) out << "WARNING: " << w << "\n";
}

void PrintReport(std::ostream& out, const std::string& where, const FitReport& r, const ObjectTable& objects,
                 GameId to) {
  out << "Monsters in " << where << ": ";
  const size_t left = r.left.size();
  if (r.fitted > 0) out << r.fitted << (r.fitted == 1 ? " made to fit its room" : " made to fit their rooms");
  if (r.fitted > 0 && left > 0) out << ", ";
  if (left > 0) out << left << " left too tall: no monster of the target fits " << (left == 1 ? "its room" : "their rooms");
  for (size_t i = 0; i < left; ++i) {
    const PlacedMonster& m = r.left[i];
    out << (i == 0 ? ": " : ", ") << MonsterAt(objects, to, m.type, m.x, m.y);
  }
  out << "\n";
}

void PrintReport(std::ostream& out, const std::string& where, const OffVertexReport& r, const ObjectTable& objects,
                 GameId to) {
  out << "Player spots in " << where << ": ";
  if (!r.moves.empty()) {
    out << r.moves.size() << " moved off a vertex: " << ListOfSpots(r.moves, [&](const SpotMove& m) {
      return MonsterAt(objects, to, m.spot.type, m.spot.x, m.spot.y) + " -> (" + std::to_string(m.x) + ", " +
             std::to_string(m.y) + ")";
    });
  }
  if (!r.moves.empty() && !r.left.empty()) out << "; ";
  if (!r.left.empty()) {
    out << r.left.size() << " left on a vertex: every place near it is one too: "
        << ListOfSpots(r.left, [&](const PlayerSpot& p) { return MonsterAt(objects, to, p.type, p.x, p.y); });
  }
  out << "\n";
}

// A level to judge, read on the main thread: the source file is not for
// sharing.
struct LevelJob {
  int marker = 0;
  games::LevelSlot from, to;
  std::string where;
  std::optional<LevelLumps> lumps;  // none: a lump lies outside the file
};

// What a level's judgement prints and decides, kept until the levels before
// it are done; error: what stopped it, after what it printed.
struct LevelResult {
  std::ostringstream out;
  std::vector<WordPatch> patches;
  std::vector<LevelNote> notes;
  std::optional<std::string> listing;
  int64_t listingOffset = 0;
  std::exception_ptr error;
};

// The special lookups of one thread.
struct SpecialCaches {
  std::optional<SpecialLookupCache> linedefs, sectors;
};

// What every level's judgement reads; the texture heights are loaded once,
// by the first gate that needs them.
struct LevelJudge {
  const EngineState& s;
  TextureHeights& textures;
  bool keyDoors;
};

void JudgeLevel(const LevelJudge& judge, SpecialCaches& caches, const LevelJob& job, LevelResult& result) {
  const EngineState& s = judge.s;
  std::ostream& out = result.out;
  std::vector<WordPatch>& patches = result.patches;
  const std::string& where = job.where;
  if (!job.lumps) {
    out << "WARNING: " << where << ": a level lump lies outside the file; it is converted by the rules alone\n";
    return;
  }
  const LevelLumps& lumps = *job.lumps;
  std::vector<uint8_t> converted;
  if (s.settings.bossGates || s.settings.fitMonsters || s.settings.offVertex) {
    converted = ConvertedThings(s, lumps.things);
  }
  BossLevel level;
  level.from = job.from;
  level.to = job.to;
  level.things = lumps.things;
  level.convertedThings = converted;
  level.linedefs = lumps.linedefs;
  level.sidedefs = lumps.sidedefs;
  level.sectors = lumps.sectors;
  BossGateReport gates;
  // Only a level whose old or new slot has boss triggers has gates to
  // judge; the others would read their geometry and specials for nothing.
  const bool bossSlots = s.settings.bossGates &&
                         (!games::BossTriggersOf(job.from.game, job.from.episode, job.from.map).empty() ||
                          !games::BossTriggersOf(job.to.game, job.to.episode, job.to.map).empty());
  if (bossSlots) {
    level.convertedLinedefSpecials = ConvertedSpecials(caches.linedefs, s.input.rules.linedefActions, lumps.linedefs,
                                                       wad::kLinedefSize, wad::kLinedefSpecialAt);
    level.convertedSectorSpecials = ConvertedSpecials(caches.sectors, s.input.rules.sectorActions, lumps.sectors,
                                                      wad::kSectorSize, wad::kSectorSpecialAt);
    level.textureHeight = [&textures = judge.textures](const uint8_t* name) { return textures.Of(name); };
    gates = CheckBossGates(level);
  }
  if (s.settings.fitMonsters) {
    const std::vector<uint8_t> sectors = SectorsAtStart(lumps.sectors, gates.changes);
    const wad::LevelGeometry geometry{lumps.vertexes, lumps.linedefs, lumps.sidedefs, sectors};
    const FitReport report = FitMonsters(job.from.game, job.to.game, lumps.things, converted, geometry);
    if (report.crowded) {
      out << "WARNING: " << where << ": its lines crowd too closely to find the monsters' rooms; FITMONSTERS leaves it to the rules\n";
    }
    if (report.fitted > 0 || !report.left.empty()) {
      PrintReport(out, where, report, s.input.rules.objects, s.settings.to);
      if (s.settings.debug) {
        result.listingOffset = lumps.thingsOffset;
        result.listing = FittedListing(report, s.input.rules.objects, s.settings.to, lumps.things, converted);
      }
    }
    for (const ThingTypeChange& c : report.changes) {
      const size_t field = c.thing * wad::kThingSize + wad::kThingTypeAt;
      wad::PutU16(converted.data() + field, c.type);
      patches.push_back({lumps.thingsOffset + static_cast<int64_t>(field), c.type});
    }
    // The gates count the bosses of the fitted level.
    if (bossSlots && !report.changes.empty()) gates = CheckBossGates(level);
  }
  if (bossSlots && gates.relevant) {
    PrintReport(out, level, gates);
    if (gates.unfinishable) {
      result.notes.push_back({job.marker, "cannot be finished (boss ending lost, no exit line)"});
    }
    for (const NewTrigger& t : gates.newTriggers) result.notes.push_back({job.marker, NewTriggerText(level, t)});
    for (const SectorHeights& h : gates.changes) {
      const int64_t record = lumps.sectorsOffset + static_cast<int64_t>(h.sector * wad::kSectorSize);
      patches.push_back({record + static_cast<int64_t>(wad::kSectorFloorHeightAt), static_cast<uint16_t>(h.floor)});
      patches.push_back({record + static_cast<int64_t>(wad::kSectorCeilingHeightAt), static_cast<uint16_t>(h.ceiling)});
    }
  }
  if (s.settings.offVertex) {
    // The converted types decide: a rule may make a thing a start or a landing, or take that away.
    const wad::LevelGeometry geometry{lumps.vertexes, lumps.linedefs, lumps.sidedefs, lumps.sectors};
    const OffVertexReport report = MoveSpotsOffVertices(converted, geometry);
    if (!report.moves.empty() || !report.left.empty()) {
      PrintReport(out, where, report, s.input.rules.objects, s.settings.to);
    }
    for (const SpotMove& m : report.moves) {
      const int64_t record = lumps.thingsOffset + static_cast<int64_t>(m.spot.thing * wad::kThingSize);
      patches.push_back({record + static_cast<int64_t>(wad::kThingXAt), static_cast<uint16_t>(m.x)});
      patches.push_back({record + static_cast<int64_t>(wad::kThingYAt), static_cast<uint16_t>(m.y)});
    }
  }
  if (judge.keyDoors) {
    const KeyDoorReport report = LockKeyDoors(lumps.linedefs, lumps.sidedefs, lumps.sectors);
    if (report.locked + report.lost > 0) {
      out << "Key doors in " << where << ": locked " << report.locked << ", key checks lost " << report.lost << "\n";
    }
    for (const LineSpecial& c : report.changes) {
      patches.push_back({lumps.linedefsOffset + static_cast<int64_t>(c.line * wad::kLinedefSize + wad::kLinedefSpecialAt), c.special});
    }
  }
}

// Adds what a level's judgement printed and decided to the run's, or ends
// the run with its error after what it printed.
void Append(LevelResult& r, std::ostream& out, LevelFixOutcome& outcome) {
  out << r.out.view();
  if (r.error) std::rethrow_exception(r.error);
  outcome.patches.insert(outcome.patches.end(), r.patches.begin(), r.patches.end());
  outcome.notes.insert(outcome.notes.end(), std::make_move_iterator(r.notes.begin()),
                       std::make_move_iterator(r.notes.end()));
  if (r.listing) outcome.listing[r.listingOffset] += *r.listing;
}

void Judge(const LevelJudge& judge, SpecialCaches& caches, const LevelJob& job, LevelResult& result) {
  try {
    JudgeLevel(judge, caches, job, result);
  } catch (...) {
    result.error = std::current_exception();
  }
}

// The levels read and not yet added, at most one a thread, judged by
// helper threads that live as long as the window; the main thread reads the
// next levels meanwhile and adds the judged ones in level order.
class JudgeWindow {
 public:
  JudgeWindow(const LevelJudge& judge, size_t threads) : judge_(judge), caches_(threads), limit_(threads) {
    try {
      for (SpecialCaches& own : caches_) helpers_.emplace_back([this, &own] { Work(own); });
    } catch (...) {
      Stop();  // a thread that would not start
      throw;
    }
  }
  ~JudgeWindow() { Stop(); }

  // Adds the judged levels at the front until there is room for one more.
  void Add(LevelJob job, std::ostream& out, LevelFixOutcome& outcome) {
    while (window_.size() >= limit_) AddFront(out, outcome);
    auto level = std::make_unique<Level>();
    level->job = std::move(job);
    std::lock_guard lock(mutex_);
    waiting_.push_back(level.get());
    window_.push_back(std::move(level));
    work_.notify_one();
  }

  void Finish(std::ostream& out, LevelFixOutcome& outcome) {
    while (!window_.empty()) AddFront(out, outcome);
  }

 private:
  struct Level {
    LevelJob job;
    LevelResult result;
    bool done = false;
  };

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    helpers_.clear();  // joined before the levels they judge go
  }

  void AddFront(std::ostream& out, LevelFixOutcome& outcome) {
    {
      std::unique_lock lock(mutex_);
      judged_.wait(lock, [&] { return window_.front()->done; });
    }
    Append(window_.front()->result, out, outcome);
    window_.pop_front();
  }

  void Work(SpecialCaches& own) {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
      if (stop_) return;
      Level* level = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      Judge(judge_, own, level->job, level->result);
      lock.lock();
      level->done = true;
      judged_.notify_one();
    }
  }

  const LevelJudge& judge_;
  std::vector<SpecialCaches> caches_;
  const size_t limit_;
  std::deque<std::unique_ptr<Level>> window_;  // the main thread's alone
  std::mutex mutex_;
  std::condition_variable work_, judged_;
  std::deque<Level*> waiting_;
  bool stop_ = false;
  std::vector<std::jthread> helpers_;
};

}  // namespace

LevelFixOutcome PlanLevelFixes(EngineState& s, platform::DosFile& file) {
  LevelFixOutcome outcome;
  const bool keyDoors = s.settings.keyDoors && s.settings.from != kGameHeretic && s.settings.to == kGameHeretic;
  if (!s.settings.bossGates && !keyDoors && !s.settings.fitMonsters && !s.settings.offVertex) return outcome;
  std::optional<int64_t> fileSize = file.Size();
  if (!fileSize) return outcome;
  std::mutex fileLock;
  TextureHeights textures(s, file, *fileSize, fileLock);
  const LevelJudge judge{s, textures, keyDoors};
  int levels = 0;
  for (int n = 1; n <= kLevelSlots; ++n) levels += s.table.Level(n).number > 0 ? 1 : 0;
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(levels, s.settings.levelFixThreads > 0 ? s.settings.levelFixThreads : machine);
  std::optional<JudgeWindow> window;
  SpecialCaches caches;  // of the main thread, where it judges alone
  if (threads > 1) window.emplace(judge, threads);
  for (int n = 1; n <= kLevelSlots; ++n) {
    const LevelTable::FoundLevel& found = s.table.Level(n);
    if (found.number <= 0) continue;
    LevelJob job;
    job.marker = found.marker;
    job.from = games::SlotOfNumber(s.settings.from, n);
    job.to = games::SlotOfNumber(s.settings.to, found.number);
    job.where = games::SlotName(job.to) + " (" + games::SlotName(job.from) + ")";
    {
      std::lock_guard lock(fileLock);
      job.lumps = ReadLevel(s, file, *fileSize, found.marker, s.settings.fitMonsters || s.settings.offVertex);
    }
    if (window) {
      window->Add(std::move(job), s.input.out, outcome);
    } else {
      LevelResult result;
      Judge(judge, caches, job, result);
      Append(result, s.input.out, outcome);
    }
  }
  if (window) window->Finish(s.input.out, outcome);
  return outcome;
}

void ApplyLevelFixes(EngineState& s, const std::vector<WordPatch>& patches) {
  for (const WordPatch& p : patches) {
    uint8_t word[2];
    wad::PutU16(word, p.value);
    SeekTo(s.files, s.files.work, p.offset);
    WriteBlock(s.files, s.files.work, word, sizeof word);
  }
}

}  // namespace varnolt
