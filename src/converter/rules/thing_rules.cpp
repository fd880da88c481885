// Compiles THINGS entries into the words of the thing rule table.
#include <vector>

#include "rules.h"

namespace varnolt {
namespace {


bool StartsWith(const std::string& text, char c) { return !text.empty() && text[0] == c; }

// The words of one entry, appended to the table only once the whole entry
// has compiled, so a faulty entry leaves the table as it was. The word limit
// is checked as each word is emitted, counting the words already in the table
// and the reserved head.
class EntryWords {
 public:
  explicit EntryWords(const ThingRuleTable& table) : inTable_(table.length) {}

  size_t ReserveHead() {
    words_.push_back(0);
    return words_.size() - 1;
  }
  void SetHead(size_t head, uint16_t word) { words_[head] = word; }
  void Emit(uint16_t word) {
    if (static_cast<size_t>(inTable_) + words_.size() + 1 > kThingRuleWords) {
      FatalError(ErrorCode::kReplaceTableFull);
    }
    words_.push_back(word);
  }
  void AppendTo(ThingRuleTable& table) const {
    for (uint16_t word : words_) table.words[static_cast<size_t>(table.length++)] = word;
  }

 private:
  int16_t inTable_;
  std::vector<uint16_t> words_;
};

// Drops the separator in front of the reference, then reads [+] number|name.
uint16_t ParseObjectRef(const ObjectTable& objects, std::string& s) {
  if (!s.empty()) s.erase(0, 1);
  uint16_t mark = 0;
  if (StartsWith(s, '+')) {
    s.erase(0, 1);
    mark = kAddMark;
  }
  const std::string word = ScanWord(s);
  if (word.empty()) FatalError(ErrorCode::kBadNumber);
  const uint16_t value =
      (word[0] >= '0' && word[0] <= '9') ? ParseNumber(word) : FindObjectByName(objects, word);
  return static_cast<uint16_t>(value | mark);
}

// The flag letters and their bits, in the same order.
constexpr std::string_view kFlagLetters = "123DM0OCA";
constexpr uint16_t kFlagBits[] = {
    0x0001,          0x0002,   0x0004, 0x0008, 0x0010, kSkillReset, kMatchUnconverted,
    kMatchConverted, kMatchAll};

uint16_t ParseThingFlags(std::string& s) {
  if (!StartsWith(s, ':')) return 0;
  uint16_t flags = 0;
  size_t end = 1;
  for (; end < s.size(); ++end) {
    const size_t letter = kFlagLetters.find(s[end]);
    if (letter == std::string_view::npos) break;
    flags |= kFlagBits[letter];
  }
  s.erase(0, end);
  return flags;
}

void CompileSources(const RuleTables& rules, std::string& s, uint16_t onceMode, EntryWords& words) {
  while (StartsWith(s, ',')) {
    words.Emit(ParseObjectRef(rules.objects, s) & kNumberBits);
    uint16_t flags = ParseThingFlags(s);
    if (StartsWith(s, '-')) {
      // Flags after the first number of a range are read and ignored.
      words.Emit(kRangeMark);
      words.Emit(ParseObjectRef(rules.objects, s) & kNumberBits);
      flags = ParseThingFlags(s);
    }
    if ((flags & kMatchAll) == 0) flags |= onceMode;
    words.Emit(flags);
  }
}

void CompileTargets(const RuleTables& rules, std::string& s, EntryWords& words) {
  if (!StartsWith(s, '=')) FatalError(ErrorCode::kMissingEquals);
  const size_t head = words.ReserveHead();
  s[0] = ',';
  uint16_t targets = 0;
  while (StartsWith(s, ',')) {
    words.Emit(ParseObjectRef(rules.objects, s));
    uint16_t weight = 0;
    if (StartsWith(s, '@')) {
      s.erase(0, 1);
      weight = ReadNumber(s);
      if (!s.empty() && (s[0] == '#' || s[0] == '$' || s[0] == '%' || s[0] == '&')) {
        s.erase(0, 1);
        weight |= kPercentMark;
      }
    }
    words.Emit(weight);
    words.Emit(ParseThingFlags(s));
    ++targets;
  }
  words.SetHead(head, static_cast<uint16_t>(kTargetCountWord + targets));
  if (!s.empty()) FatalError(ErrorCode::kBadTermination);
}

// Takes the operator off s.
Relation ParseRelation(std::string& s) {
  const char first = s.empty() ? '\0' : s[0];
  const char second = s.size() > 1 ? s[1] : '\0';
  Relation relation = kEqual;
  size_t length = 1;
  if (first == '=') {
    relation = kEqual;
  } else if (first == '<') {
    if (second == '>' || second == '=') length = 2;
    relation = second == '>' ? kNotEqual : second == '=' ? kLessOrEqual : kLess;
  } else if (first == '>') {
    if (second == '=') length = 2;
    relation = second == '=' ? kGreaterOrEqual : kGreater;
  } else {
    FatalError(ErrorCode::kNoRelationalOperator);
  }
  s.erase(0, length);
  return relation;
}

}  // namespace

uint16_t OnceModeFor(std::string_view onceValue) {
  if (onceValue.empty()) return kMatchAll;
  size_t pos = 0;
  if (onceValue[0] == '+' || onceValue[0] == '-') pos = 1;
  if (pos == onceValue.size()) return kMatchUnconverted;
  uint32_t value = 0;
  for (; pos < onceValue.size(); ++pos) {
    const char c = onceValue[pos];
    if (c < '0' || c > '9') return kMatchUnconverted;
    // Saturates: a huge number is still some other whole number.
    value = value > 1000 ? value : value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value == 0) return kMatchAll;
  if (value == 2 && onceValue[0] != '-') return kMatchConverted;
  return kMatchUnconverted;
}

void AddThingEntry(RuleTables& rules, std::string_view entry, std::string_view onceValue) {
  EntryWords words(rules.things);
  if (entry == "?ELSE" || entry == "?END") {
    words.Emit(entry == "?ELSE" ? kElseWord : kEndWord);
    words.AppendTo(rules.things);
    return;
  }

  std::string s(entry);
  const bool conditional = StartsWith(s, '?');
  size_t head = 0;
  if (conditional) {
    head = words.ReserveHead();
    s[0] = ',';
  } else {
    s.insert(s.begin(), ',');
  }
  const uint16_t onceMode = OnceModeFor(onceValue);
  CompileSources(rules, s, onceMode, words);

  if (!conditional) {
    CompileTargets(rules, s, words);
  } else {
    words.SetHead(head, static_cast<uint16_t>(kTestWord + ParseRelation(s)));
    words.Emit(static_cast<uint16_t>(kCompareWord + ReadNumber(s)));
    if (!s.empty()) FatalError(ErrorCode::kBadTermination);
  }
  words.AppendTo(rules.things);
}

}  // namespace varnolt
