// The replace tables (names) and action tables (specials) and their lookups.
#include <algorithm>

#include "rules.h"

namespace varnolt {
namespace {

uint8_t UpperCased(char c) {
  return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

wad::LumpName NameFrom(std::string_view text) {
  wad::LumpName name{};
  for (size_t i = 0; i < name.size() && i < text.size(); ++i) name[i] = UpperCased(text[i]);
  return name;
}

bool IsEmptyName(const wad::LumpName& name) {
  return std::all_of(name.begin(), name.end(), [](uint8_t b) { return b == 0; });
}

bool StartsWith(const std::string& text, char c) { return !text.empty() && text[0] == c; }

// Counts are signed 16-bit and only this library changes them; the clamp
// keeps a damaged count from reaching outside the table.
int UsedEntries(int16_t count, int capacity) { return std::clamp<int>(count, 0, capacity); }

// The first of the count entries whose source is the name with this key,
// or count. Four entries to a step: a rule section adds hundreds of names,
// each looked for among those before it.
int FindSource(const ReplaceTable& table, int count, uint64_t key) {
  auto is = [&](int k) { return wad::LumpNameKey(table.entries[static_cast<size_t>(k)].source) == key; };
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    if (is(k) | is(k + 1) | is(k + 2) | is(k + 3)) break;
  }
  while (k < count && !is(k)) ++k;
  return k;
}

}  // namespace

void AddReplaceEntry(std::string_view entry, size_t equalsPos, ReplaceTable& table) {
  if (equalsPos == 0 || equalsPos > entry.size() || entry[equalsPos - 1] != '=') {
    FatalError(ErrorCode::kMissingEquals);
  }
  ReplaceEntry added;
  added.source = NameFrom(entry.substr(0, equalsPos - 1));
  added.target = NameFrom(entry.substr(equalsPos));

  const int count = UsedEntries(table.count, kReplaceTableEntries);
  const int found = FindSource(table, count, wad::LumpNameKey(added.source));

  if (IsEmptyName(added.target)) {
    // SOURCE= forgets SOURCE; the last entry fills the gap.
    if (found < count) {
      table.entries[found] = table.entries[count - 1];
      table.entries[count - 1] = ReplaceEntry{};
      table.count = static_cast<int16_t>(count - 1);
    }
    return;
  }
  if (found == count) {
    if (count + 1 > kReplaceTableEntries) FatalError(ErrorCode::kReplaceTableFull);
    table.count = static_cast<int16_t>(count + 1);
  }
  table.entries[found] = added;
}

void AddActionEntries(std::string_view entry, ActionTable& table) {
  // The sources are collected first so that a faulty entry leaves the table
  // as it was; the faults are still found in reading order.
  std::array<uint16_t, kActionTableEntries> sources{};
  const int count = UsedEntries(table.count, kActionTableEntries);
  int added = 0;
  auto append = [&](uint16_t source) {
    if (count + added + 1 > kActionTableEntries) FatalError(ErrorCode::kReplaceTableFull);
    sources[added++] = source;
  };

  std::string s = "," + std::string(entry);
  while (StartsWith(s, ',')) {
    s.erase(0, 1);
    append(ReadNumber(s));
    if (StartsWith(s, '-')) {
      s.erase(0, 1);
      append(static_cast<uint16_t>(ReadNumber(s) | kRangeEnd));
    }
  }
  if (!StartsWith(s, '=')) FatalError(ErrorCode::kMissingEquals);
  s.erase(0, 1);
  const uint16_t target = ReadNumber(s);
  if (!s.empty()) FatalError(ErrorCode::kBadTermination);

  for (int i = 0; i < added; ++i) table.entries[count + i] = ActionEntry{target, sources[i]};
  table.count = static_cast<int16_t>(count + added);
}

int ReplaceName(const ReplaceTable& table, uint8_t* name) {
  // Every name leaves in normal form, found or not: upper case up to the
  // first NUL byte, NUL bytes after it.
  bool ended = false;
  for (size_t i = 0; i < 8; ++i) {
    if (name[i] == 0) ended = true;
    name[i] = ended ? 0 : UpperCased(static_cast<char>(name[i]));
  }
  const int count = UsedEntries(table.count, kReplaceTableEntries);
  const int k = FindSource(table, count, wad::LumpNameKey(name));
  if (k == count) return 0;
  const ReplaceEntry& e = table.entries[static_cast<size_t>(k)];
  std::copy(e.target.begin(), e.target.end(), name);
  return 1;
}

int MapSpecial(const ActionTable& table, uint16_t& value) {
  // Backwards, so that of several entries covering a value the last read wins.
  for (int i = UsedEntries(table.count, kActionTableEntries) - 1; i >= 0; --i) {
    const ActionEntry& e = table.entries[i];
    if ((e.source & kRangeEnd) == 0) {
      if (e.source == value) {
        value = e.target;
        return 1;
      }
      continue;
    }
    // A range is its first entry followed by this one. When the value lies
    // above it, the first entry is next looked at on its own.
    const uint16_t hi = e.source & 0x7FFF;
    if (hi < value || i == 0) continue;
    const ActionEntry& first = table.entries[i - 1];
    if (first.source <= value) {
      value = first.target;
      return 1;
    }
    --i;  // the range's first entry is done with
  }
  return 0;
}

}  // namespace varnolt
