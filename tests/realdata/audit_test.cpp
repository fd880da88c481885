// DEFAULT.RSP on real levels, by our own count: every level of the free
// IWADs converted with each label keeps nothing of the source game that the
// target lacks, its monsters fit where they stand, its locked doors have
// their keys, it can be finished unless the converter warns, and its
// monsters and ammunition weigh about what the original's do.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "realdata/label_levels.h"
#include "realdata/level_audit.h"

namespace realdata {
namespace {

// The balance band, and the share of the levels with enough monsters that
// must lie within it.
constexpr double kLow = 0.8, kHigh = 1.25, kShareInside = 0.9;
// Levels with fewer monsters than this at a skill class are not judged.
constexpr int kFewMonsters = 5;

bool Inside(double r) { return r >= kLow && r <= kHigh; }

// The per-level ratios of one skill class, the levels outside the band, and
// the label's totals.
struct RatioRange {
  double low = 1e9, high = 0;
  double was = 0, now = 0;  // the sums the label's ratio divides
  int levels = 0;
  std::vector<std::string> outside;
  void Add(const std::string& level, double r) {
    low = std::min(low, r);
    high = std::max(high, r);
    ++levels;
    if (!Inside(r)) {
      std::ostringstream s;
      s << level << " x" << std::fixed << std::setprecision(2) << r;
      outside.push_back(s.str());
    }
  }
  double Total() const { return was > 0 ? now / was : 1; }
  bool Holds() const { return Inside(Total()) && outside.size() <= (1 - kShareInside) * levels + 1e-9; }
  std::string Text() const {
    if (levels == 0) return "-";
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "total x" << Total() << ", levels x" << low << "-" << high << " ("
      << outside.size() << " of " << levels << " outside " << kLow << "-" << kHigh;
    for (const std::string& o : outside) s << (&o == &outside.front() ? ": " : ", ") << o;
    s << ")";
    return s.str();
  }
};

// The spots the converter names on its "left too tall" lines.
std::set<std::pair<int, int>> NamedSpots(const std::string& output) {
  std::set<std::pair<int, int>> spots;
  for (size_t line = output.find("Monsters in "); line != std::string::npos; line = output.find("Monsters in ", line + 1)) {
    const size_t end = output.find('\n', line);
    for (size_t at = output.find(" at (", line); at < end; at = output.find(" at (", at + 1)) {
      int x = 0, y = 0;
      if (std::sscanf(output.c_str() + at, " at (%d, %d)", &x, &y) == 2) spots.insert({x, y});
    }
  }
  return spots;
}

// The number after `key` in every line of the output, summed.
int SumAfter(const std::string& output, const std::string& key) {
  int sum = 0;
  for (size_t p = output.find(key); p != std::string::npos; p = output.find(key, p + 1)) {
    sum += std::atoi(output.c_str() + p + key.size());
  }
  return sum;
}

class Audit : public LabelLevelsTest {};

TEST_P(Audit, EveryLevelPlaysLikeItsOriginal) {
  const LabelCase& c = GetParam();
  const Reference& ref = *all.ref;

  int thingsConverted = 0, left = 0, stuck = 0, wide = 0, bossesStuck = 0, noneFits = 0, gatesShut = 0, gatesOpened = 0, gatesKept = 0;
  int doorsWithoutKey = 0, keyChecksLost = 0, keyChecksNamed = 0;
  std::array<RatioRange, kSkillClasses> hpRatio, ammoRatio;
  std::vector<std::string> warned, unwarned, leftExamples, misfitExamples, keyless, notes;
  for (const ConvertedLevel& l : all.levels) {
    const std::string name = l.source + " as " + l.converted;
    const CheckResult check = CheckLevel(ref, all.pair, l.before, l.after);
    thingsConverted += check.thingsConverted;
    left += check.left;
    for (const std::string& e : check.examples) {
      if (leftExamples.size() < 12) leftExamples.push_back(l.source + ": " + e);
    }
    const Misfits misfits = MisfitMonsters(ref, c.from, c.to, l.before, l.after, l.vertexes, NamedSpots(l.output));
    stuck += misfits.stuck;
    wide += misfits.wide;
    bossesStuck += misfits.bossesStuck;
    noneFits += misfits.noneFits;
    for (const std::string& e : misfits.examples) {
      if (misfitExamples.size() < 40) misfitExamples.push_back(l.source + ": " + e);
    }
    const int keyFaults = DoorsWithoutKey(c.from, c.to, l.before, l.after);
    doorsWithoutKey += keyFaults;
    if (keyFaults > 0) keyless.push_back(name + ": " + std::to_string(keyFaults));
    if (c.to == Game::kHeretic && c.from != Game::kHeretic) keyChecksLost += KeyChecksLost(l.before, l.after);
    keyChecksNamed += SumAfter(l.output, "key checks lost ");
    gatesShut += SumAfter(l.output, "left shut ");
    gatesOpened += SumAfter(l.output, "gates opened ");
    gatesKept += SumAfter(l.output, ", kept ");
    const bool warnedOf = l.output.find("cannot be finished") != std::string::npos;
    if (warnedOf) warned.push_back(name);
    if (HasWayOut(c.from, l.sourceEpisode, l.sourceMap, l.before) &&
        !HasWayOut(c.to, l.episode, l.map, l.after) && !warnedOf) {
      unwarned.push_back(name);
    }
    const Balance was = BalanceOf(c.from, ref.Of(c.from), l.before.things);
    const Balance now = BalanceOf(c.to, ref.Of(c.to), l.after.things);
    for (int k = 0; k < kSkillClasses; ++k) {
      hpRatio[k].was += was.hp[k];
      hpRatio[k].now += now.hp[k];
      ammoRatio[k].was += was.ammo[k];
      ammoRatio[k].now += now.ammo[k];
      if (was.monsters[k] < kFewMonsters || now.hp[k] <= 0 || was.ammo[k] <= 0) continue;
      hpRatio[k].Add(l.source, now.hp[k] / was.hp[k]);
      ammoRatio[k].Add(l.source, (now.ammo[k] / now.hp[k]) / (was.ammo[k] / was.hp[k]));
    }
    if (!l.note.empty()) notes.push_back(l.source + ": " + l.note);
  }

  std::ostringstream report;
  report << c.name << ": levels converted " << all.levels.size() << ", things converted " << thingsConverted
         << ", names left without a target " << left << ", stuck monsters " << stuck << " (and bosses " << bossesStuck << "; in rooms no monster of the target fits " << noneFits
         << "), too wide " << wide
         << ", locked doors without their key " << doorsWithoutKey << ", key checks lost " << keyChecksLost
         << " (named " << keyChecksNamed << "), boss gates opened " << gatesOpened
         << ", kept " << gatesKept << ", left shut " << gatesShut;
  const char* skillNames[kSkillClasses] = {"skills 1-2", "skill 3", "skills 4-5"};
  for (int k = 0; k < kSkillClasses; ++k) {
    // The label's ammunition per hit point: its total ammunition ratio over
    // its total hit point ratio.
    RatioRange& ammo = ammoRatio[k];
    ammo.was *= hpRatio[k].now;
    ammo.now *= hpRatio[k].was;
    report << "\n  balance " << skillNames[k] << ": monster hit points " << hpRatio[k].Text()
           << "\n    ammunition per hit point " << ammo.Text();
  }
  for (const std::string& u : warned) report << "\n  cannot be finished (warned): " << u;
  for (const std::string& n : notes) report << "\n  note: " << n;
  std::cout << "[ REPORT   ] " << report.str() << std::endl;
  RecordProperty("report", report.str());

  auto lines = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += "\n  " + e;
    return s;
  };
  EXPECT_EQ(left, 0) << "left of the source game:" << lines(leftExamples);
  EXPECT_EQ(stuck + bossesStuck + wide, 0) << "monsters that do not fit:" << lines(misfitExamples);
  EXPECT_EQ(doorsWithoutKey, 0) << "locked doors and switches without their key:" << lines(keyless);
  EXPECT_EQ(keyChecksLost, keyChecksNamed) << "key checks lost that the converter does not name";
  EXPECT_EQ(gatesShut, 0) << "boss gates that could not be opened";
  EXPECT_TRUE(unwarned.empty()) << "no way out, and no warning:" << lines(unwarned);
  for (int k = 0; k < kSkillClasses; ++k) {
    EXPECT_TRUE(hpRatio[k].Holds()) << skillNames[k] << ": monster hit points " << hpRatio[k].Text();
    EXPECT_TRUE(ammoRatio[k].Holds()) << skillNames[k] << ": ammunition " << ammoRatio[k].Text();
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, Audit, testing::ValuesIn(kLabelCases),
                         [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace realdata
