// Helpers for running the conversion engine on generated WADs.
#include "engine_fixture.h"

#include <sstream>

#include "support/thing_records.h"

namespace enginetest {

// Fills a conversion's rule tables from short text entries, runs the engine on files and turns its
// outcome into a plain RunResult. Rules add up in the tables, so they must be set before Run,
// which can be called repeatedly on one Conversion. The free functions build binary level records
// for the test WADs and compare the resulting images.
void Conversion::Texture(const std::string& e) { varnolt::AddReplaceEntry(e, e.find('=') + 1, rules->textures); }
// The second argument is the index just after '=', where the target name starts: 2 for "A=B".
void Conversion::Floor(const std::string& e) { varnolt::AddReplaceEntry(e, e.find('=') + 1, rules->floors); }
void Conversion::Name(const std::string& e) { varnolt::AddReplaceEntry(e, e.find('=') + 1, rules->names); }
void Conversion::Linedef(const std::string& e) { varnolt::AddActionEntries(e, rules->linedefActions); }
void Conversion::Sector(const std::string& e) { varnolt::AddActionEntries(e, rules->sectorActions); }

void Conversion::ThingRule(uint16_t from, uint16_t to) {
  // Source item: the type, match flags (all skills, converted or not); then
  // one target taking an equal share (all) of the gathered things.
  varnolt::ThingRuleTable& t = rules->things;
  for (uint16_t w : {from, varnolt::kMatchAll, uint16_t(varnolt::kTargetCountWord + 1), to, uint16_t(0), uint16_t(0)}) {
    // Appending at length keeps earlier rules, so several calls build up a list.
    t.words[static_cast<size_t>(t.length++)] = w;
  }
}

RunResult Conversion::Run(const std::string& source, const std::string& dest) const {
  std::ostringstream out;
  // The clock handed to the engine returns this copy on every call, so output does not depend on
  // when the test runs.
  platform::DosTime t = time;
  varnolt::ConvertWadInput input{*rules, settings, source, dest, out, [t] { return t; }, gameDirectories, writeHook};
  input.copyRange = copyRange;
  // Declared outside the try, like out, so counts and text produced before a fatal error still
  // reach the test.
  varnolt::ConversionResult result;
  RunResult r;
  try {
    varnolt::ConvertWad(input, result);
  } catch (const varnolt::FatalErrorSignal& e) {
    r.code = static_cast<int>(e.code);
    r.fileName = e.fileName;
  }
  r.output = out.str();
  r.counters = result.counters;
  r.listingLevel = result.listingLevel;
  return r;
}

// Makes the 30 bytes of a sidedef: two offsets, three 8-byte names and the sector. The offsets are
// nonzero and of different sign, so a stray write to them shows in a comparison.
wadgen::Bytes Sidedef(const std::string& upper, const std::string& lower, const std::string& middle,
                      uint16_t sector) {
  wadgen::Bytes b;
  wadgen::AppendS16(b, 3);
  wadgen::AppendS16(b, -4);
  wadgen::AppendName(b, upper);
  wadgen::AppendName(b, lower);
  wadgen::AppendName(b, middle);
  wadgen::AppendU16(b, sector);
  return b;
}

wadgen::Bytes Linedef(uint16_t special, uint16_t tag) {
  wadgen::Bytes b;
  // The last word, 0xFFFF, is the format's mark for a missing second sidedef.
  for (uint16_t v : {uint16_t(1), uint16_t(2), uint16_t(1), special, tag, uint16_t(0), uint16_t(0xFFFF)}) {
    wadgen::AppendU16(b, v);
  }
  return b;
}

wadgen::Bytes Sector(const std::string& floor, const std::string& ceiling, uint16_t special) {
  wadgen::Bytes b;
  wadgen::AppendS16(b, -16);
  wadgen::AppendS16(b, 128);
  wadgen::AppendName(b, floor);
  wadgen::AppendName(b, ceiling);
  wadgen::AppendS16(b, 160);
  wadgen::AppendU16(b, special);
  wadgen::AppendU16(b, 7);
  return b;
}

wadgen::Bytes ThingRecord(uint16_t type, int16_t x, int16_t y, uint16_t flags) {
  return testsupport::ThingBytes({{x, y, 90, type, flags}});
}

wadgen::Bytes Repeat(const wadgen::Bytes& record, size_t times) {
  wadgen::Bytes b;
  for (size_t i = 0; i < times; ++i) b.insert(b.end(), record.begin(), record.end());
  return b;
}

// Compares only up to the shorter length and does not report a longer tail, so callers should
// check the sizes first.
std::vector<size_t> Differences(const wadgen::Bytes& a, const wadgen::Bytes& b) {
  std::vector<size_t> d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) d.push_back(i);
  }
  return d;
}

// The plan is taken by value, so the caller's own plan keeps its names.
wadgen::LevelPlan InNamesOfSource(const Conversion& conv, wadgen::LevelPlan plan) {
  if (conv.settings.from != games::Game::kHeretic) return plan;
  plan.style.wall = "GRSTNPB";
  plan.style.floor = "FLOOR03";
  plan.style.ceiling = "FLOOR04";
  return plan;
}

}  // namespace enginetest
