// Record-by-record comparison of a source level with its conversion.
#include "level_check.h"

#include <algorithm>

#include "realdata/wad_image.h"
#include "wad/bytes.h"
#include "wad/map_records.h"

namespace realdata {
namespace {

using wad::kLinedefSize;
using wad::kSectorSize;
using wad::kSidedefSize;
using wad::kThingSize;
constexpr size_t kExamples = 8;

// DOOM and DOOM II count as one family, so the cross-game rules below apply only when exactly one
// side is HERETIC.
bool IsDoomFamily(Game g) { return g != Game::kHeretic; }

// DOOM and HERETIC types that share their number and their role.
const std::set<int> kSharedRoles = {1, 2, 3, 4, 7, 8, 11, 14, 51, 2001, 2003, 2004, 2005, 2035};
// Linedef numbers of both sets whose action differs between DOOM and HERETIC.
// 28 and 33 are not among them: the key that opens them is converted too.
const std::set<int> kLinedefsReadDifferently = {49, 99, 100, 105, 106, 107};
// Sector numbers of both sets whose effect differs beyond the amount of damage.
const std::set<int> kSectorsReadDifferently = {4, 11};

// Within the family a number is taken to keep its role. Between families only the listed types do:
// 2001 passes from DOOM to HERETIC, 5 does not.
bool SameRole(const PairRules& p, int type) {
  return IsDoomFamily(p.from) == IsDoomFamily(p.to) || kSharedRoles.count(type) > 0;
}

// Writes straight into the caller's result, which must outlive it. The total keeps rising after
// the examples stop: 20 leftovers give left = 20 and 8 examples.
class Counter {
 public:
  explicit Counter(CheckResult& r) : r_(r) {}
  void Left(const std::string& what) {
    ++r_.left;
    if (r_.examples.size() < kExamples) r_.examples.push_back(what);
  }

 private:
  CheckResult& r_;
};

// Works on a copy, so adding the sister game's names leaves the reference sets as they were.
std::set<std::string> SourceNames(const Reference& ref, Game from, bool textures) {
  std::set<std::string> out = textures ? ref.Of(from).textures : ref.Of(from).flats;
  // The free DOOM IWADs hold the names of both DOOM games and their levels use them.
  if (IsDoomFamily(from)) {
    Game other = from == Game::kDoom ? Game::kDoom2 : Game::kDoom;
    const auto& more = textures ? ref.Of(other).textures : ref.Of(other).flats;
    out.insert(more.begin(), more.end());
  }
  return out;
}

}  // namespace

CheckResult CheckLevel(const Reference& ref, const PairRules& pair, const LevelLumps& before,
                       const LevelLumps& after) {
  CheckResult result;
  Counter count(result);
  const GameSet& src = ref.Of(pair.from);
  const GameSet& dst = ref.Of(pair.to);

  // Records are paired by index, so the check relies on the conversion keeping their order. Taking
  // the shorter lump keeps reads in bounds, and the division drops a partial last record.
  const size_t things = std::min(before.things.size(), after.things.size()) / kThingSize;
  for (size_t i = 0; i < things; ++i) {
    const int was = wad::GetU16(before.things.data() + i * kThingSize + 6);
    const int now = wad::GetU16(after.things.data() + i * kThingSize + 6);
    // The skill bits come from the source record, so a thing is judged by where it stood before
    // the conversion.
    const int skills = wad::GetU16(before.things.data() + i * kThingSize + 8) & 7;
    if (skills == 0) continue;  // present at no skill: never spawned
    if (now != was) {
      ++result.thingsConverted;
      // Type 0 is decided by the target's family alone, without a lookup in its things.
      const bool spawnable = now == 0 ? IsDoomFamily(pair.to) : dst.things.count(now) > 0;
      if (!spawnable) count.Left("thing " + std::to_string(was) + " became " + std::to_string(now));
    } else if (src.things.count(was) && (!dst.things.count(was) || !SameRole(pair, was))) {
      // Reached only for types in the source's own set; an unchanged number from outside it is not
      // counted.
      count.Left("thing " + std::to_string(was) + " kept");
    }
  }

  // Shared by linedefs and sectors: `field` is the special's byte offset within a record of `size`
  // bytes.
  auto special = [&](const wadgen::Bytes& b, const wadgen::Bytes& a, size_t size, size_t field,
                     const std::set<int>& from, const std::set<int>& to, const std::set<int>& differ,
                     const char* what) {
    const size_t n = std::min(b.size(), a.size()) / size;
    for (size_t i = 0; i < n; ++i) {
      const int was = wad::GetU16(b.data() + i * size + field);
      const int now = wad::GetU16(a.data() + i * size + field);
      // A changed special is not judged here, 0 means no special, and numbers outside the source's
      // set are passed over.
      if (now != was || was == 0 || !from.count(was)) continue;
      const bool crossGame = IsDoomFamily(pair.from) != IsDoomFamily(pair.to);
      // Linedef special 99 kept from DOOM to HERETIC counts even if the target's set lists it;
      // from DOOM to DOOM II it counts only if that set lacks it.
      if (!to.count(was) || (crossGame && differ.count(was))) {
        count.Left(std::string(what) + " " + std::to_string(was) + " kept");
      }
    }
  };
  special(before.linedefs, after.linedefs, kLinedefSize, 6, src.linedefs, dst.linedefs, kLinedefsReadDifferently,
          "linedef special");
  special(before.sectors, after.sectors, kSectorSize, 22, src.sectors, dst.sectors, kSectorsReadDifferently,
          "sector special");

  const std::set<std::string> srcTextures = SourceNames(ref, pair.from, true);
  const std::set<std::string> srcFlats = SourceNames(ref, pair.from, false);
  // A name the source's set does not hold, such as a pack's own texture, is never counted.
  auto name = [&](const uint8_t* p, const std::set<std::string>& source, const std::set<std::string>& own,
                  const std::set<std::string>& extra, const char* what) {
    const std::string n = NameAt(p);
    if (source.count(n) && !own.count(n) && !extra.count(n)) count.Left(std::string(what) + " " + n);
  };
  // Only the converted lump is read, so no pairing is needed. A name counts once per field: the
  // same leftover on all three textures of a sidedef adds 3.
  for (size_t i = 0; i + kSidedefSize <= after.sidedefs.size(); i += kSidedefSize) {
    for (size_t field : {4, 12, 20}) {
      name(after.sidedefs.data() + i + field, srcTextures, dst.textures, pair.extraTextures, "texture");
    }
  }
  for (size_t i = 0; i + kSectorSize <= after.sectors.size(); i += kSectorSize) {
    for (size_t field : {4, 12}) name(after.sectors.data() + i + field, srcFlats, dst.flats, pair.extraFlats, "flat");
  }
  return result;
}

}  // namespace realdata
