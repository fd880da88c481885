// Conversion rules of the level converter: the tables that the TEXTURES,
// FLOORS, NAMES, LINEDEFS, SECTORS, THINGS and OBJECTS sections fill while the
// argument stream is read, their lookups, and the object conversion of one
// THINGS lump.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/base/fatal_error.h"
#include "converter/base/random.h"
#include "games/games.h"
#include "wad/wad.h"
#include "wad/map_records.h"

namespace varnolt {

// The games of both programs; a game's number is also its bit position in
// ObjectDefinition::games.
using GameId = games::Game;
inline constexpr GameId kGameDoom = games::Game::kDoom;
inline constexpr GameId kGameDoom2 = games::Game::kDoom2;
inline constexpr GameId kGameHeretic = games::Game::kHeretic;
constexpr uint8_t GameBit(GameId game) { return static_cast<uint8_t>(1u << static_cast<unsigned>(game)); }

// 1024 entries: the 16384 bytes of a replace table hold 16-byte entries.
constexpr int kReplaceTableEntries = 1024;
// 256 entries: the 1024 bytes of an action table hold 4-byte entries.
constexpr int kActionTableEntries = 256;
// 4096 words: the 8192 bytes of the thing rule table.
constexpr int kThingRuleWords = 4096;
// 500 records: the 14000 bytes of the object table hold 28-byte records.
constexpr int kObjectTableRecords = 500;
constexpr size_t kObjectNameLength = 20;

constexpr uint16_t kRangeEnd = 0x8000;     // action source: last number of a range
constexpr uint16_t kRangeMark = 0x8000;    // thing rule: a source range follows
constexpr uint16_t kAddMark = 0x4000;      // thing target: add a copy
constexpr uint16_t kPercentMark = 0x4000;  // thing weight: a percentage
constexpr uint16_t kMatchConverted = 0x2000;
constexpr uint16_t kMatchUnconverted = 0x4000;
constexpr uint16_t kMatchAll = 0x6000;
constexpr uint16_t kSkillReset = 0x0020;
constexpr uint16_t kTestWord = 0xC000;  // + the relation
constexpr uint16_t kNumberBits = 0x3FFF;  // the number in a rule word
// 0x4000 + n heads the n targets of a rule and ends its source items.
constexpr uint16_t kTargetCountWord = 0x4000;
constexpr uint16_t kCompareWord = 0xC000;  // + the number an IF compares with
// The relations of IF, as the rule words hold them.
enum Relation : uint16_t {
  kEqual = 0,
  kNotEqual = 1,
  kLess = 2,
  kLessOrEqual = 3,
  kGreater = 4,
  kGreaterOrEqual = 5,
};
constexpr uint16_t kElseWord = 0xC100;
constexpr uint16_t kEndWord = 0xC200;
constexpr uint16_t kConvertedMark = 0x2000;  // THINGS flag, only during a lump

// One name replacement. A table keeps its entries in the order of the rules,
// and of equal sources the first wins.
struct ReplaceEntry {
  wad::LumpName source{};
  wad::LumpName target{};
};
struct ReplaceTable {
  std::array<ReplaceEntry, kReplaceTableEntries> entries{};
  int16_t count = 0;
};

struct ActionEntry {
  uint16_t target = 0;
  uint16_t source = 0;  // kRangeEnd set: last number of the range before it
};
struct ActionTable {
  std::array<ActionEntry, kActionTableEntries> entries{};
  int16_t count = 0;
};

struct ThingRuleTable {
  std::array<uint16_t, kThingRuleWords> words{};  // the first `length` are compiled rules
  int16_t length = 0;
};

struct ObjectDefinition {
  uint16_t number = 0;
  uint16_t extra1 = 0;
  uint16_t extra2 = 0;
  uint8_t games = 0;  // GameBit of each game
  std::string name;   // at most kObjectNameLength characters, as written
};
struct ObjectTable {
  std::array<ObjectDefinition, kObjectTableRecords> records{};
  int16_t count = 0;
};

struct RuleTables {
  ReplaceTable textures;
  ReplaceTable floors;
  ReplaceTable names;
  ActionTable linedefActions;
  ActionTable sectorActions;
  ThingRuleTable things;
  ObjectTable objects;
};

// --- Parsing helpers shared by every rule parser ---------------------------

// Takes the longest leading run of A-Z, 0-9 and "_" off text.
std::string ScanWord(std::string& text);
// A decimal number 0..16383; anything else is fatal error 9.
uint16_t ParseNumber(std::string_view word);
// ScanWord then ParseNumber: takes a number off the front of text.
uint16_t ReadNumber(std::string& text);

// --- TEXTURES, FLOORS, NAMES, LINEDEFS, SECTORS ----------------------------

// equalsPos: position of the first "=" in entry, counted from 1.
void AddReplaceEntry(std::string_view entry, size_t equalsPos, ReplaceTable& table);
void AddActionEntries(std::string_view entry, ActionTable& table);

// Normalises the 8-byte name in place and replaces it; 1 when replaced.
int ReplaceName(const ReplaceTable& table, uint8_t* name);
// Replaces the special in place; 1 when the table maps it.
int MapSpecial(const ActionTable& table, uint16_t& value);

// --- THINGS and OBJECTS ----------------------------------------------------

// entry: one upper-cased token without blanks; onceValue: the value of the
// symbol ONCE when the entry is read.
void AddThingEntry(RuleTables& rules, std::string_view entry, std::string_view onceValue);
// The match mode that sources without A, O or C get, from the value of ONCE.
uint16_t OnceModeFor(std::string_view onceValue);
// entry: first token upper-cased, one blank, the rest of the line as written.
void AddObjectDefinition(ObjectTable& objects, std::string_view entry);
uint16_t FindObjectByName(const ObjectTable& objects, std::string_view word);
const ObjectDefinition* ObjectNameFor(const ObjectTable& objects, uint16_t number, GameId game);

// --- Object conversion of one THINGS lump ----------------------------------

constexpr size_t kThingRecordSize = wad::kThingSize;

struct ThingConversion {
  const RuleTables& rules;
  bool debugMode;
  GameId from;
  GameId to;
  int32_t seed;
  std::ostream& out;        // the DEBUG listing
  uint16_t& thingsCounter;  // THINGS of the summary
  uint16_t& listingLevel;   // never reset within a run
};

// records: the lump's whole records, 10 bytes each, converted in place.
// Bytes after the last whole record are left alone.
void ConvertThings(ThingConversion& conversion, std::span<uint8_t> records);

// How many of poolSize gathered things each target of a rule takes, from the
// targets' weight words (0: an equal share of the rest; below kPercentMark: a
// count; kPercentMark + p: p percent).
std::vector<uint32_t> WorkOutTargetCounts(uint32_t poolSize, std::span<const uint16_t> weights);
// The same into counts, which keeps its memory.
void WorkOutTargetCounts(uint32_t poolSize, std::span<const uint16_t> weights, std::vector<uint32_t>& counts);
// Width class of a number in the DEBUG listing: 1, 2, 3, or 4 from 1000 up.
int DigitCount(uint32_t value);

}  // namespace varnolt
