// Converting a free IWAD level by level with one label.
#include "realdata/label_levels.h"

#include "realdata/converter_runs.h"
#include "realdata/free_iwads.h"

namespace realdata {
namespace {

// The patch WAD of a pair takes graphics from the source game only; a
// HERETIC target can take them from DOOM alone.
Game MergedGame(const LabelCase& c) { return c.to == Game::kHeretic ? Game::kDoom : c.from; }

// Slots the engines play: freedoom1.wad runs E1-E4, freedoom2.wad MAP01-MAP35
// (MAP36 has no music slot), blasphem-vanilla.wad E1-E5.
bool Playable(Game target, int episode, int map) {
  // DOOM II slots have no episode, so only the map counts: 35 passes, 36 does not. For the other
  // games the map number is not checked.
  if (target == Game::kDoom2) return map <= 35;
  return episode <= (target == Game::kDoom ? 4 : 5);
}
// The slot number given to /REMAP. It must be one that Playable accepts, since the level is not
// tested again after the second run.
int LastSlot(Game target) { return target == Game::kDoom2 ? 32 : 36; }

LevelLumps LumpsOf(const WadImage& w, const WadLevel& l) {
  return {w.LevelLump(l, "THINGS"), w.LevelLump(l, "LINEDEFS"), w.LevelLump(l, "SIDEDEFS"), w.LevelLump(l, "SECTORS")};
}

}  // namespace

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// DOOM to DOOM II keeps every thing and special, so only names change; the
// other pairs convert things too. Labels without an engine run are checked
// by our own count only.
const std::vector<LabelCase> kLabelCases = {
    {"DTOD2", "DTOD2", false, Game::kDoom, Game::kDoom2, 1, 3, true},
    {"UDTOD2", "UDTOD2", false, Game::kDoom, Game::kDoom2, 4, 4, true},
    {"DTOD2_GFX", "DTOD2", true, Game::kDoom, Game::kDoom2, 1, 3, false},
    {"D2TOD", "D2TOD", false, Game::kDoom2, Game::kDoom, 1, 9, true},
    {"D2TOUD", "D2TOUD", false, Game::kDoom2, Game::kDoom, 1, 9, false},
    {"D2TOD_GFX", "D2TOD", true, Game::kDoom2, Game::kDoom, 1, 9, false},
    {"DTOH", "DTOH", false, Game::kDoom, Game::kHeretic, 1, 4, true},
    {"DTOH_GFX", "DTOH", true, Game::kDoom, Game::kHeretic, 1, 4, true},
    {"UDTOH", "UDTOH", false, Game::kDoom, Game::kHeretic, 4, 4, false},
    {"D2TOH", "D2TOH", false, Game::kDoom2, Game::kHeretic, 1, 9, true},
    {"D2TOH_GFX", "D2TOH", true, Game::kDoom2, Game::kHeretic, 1, 9, true},
    {"HTOD", "HTOD", false, Game::kHeretic, Game::kDoom, 1, 9, true},
    {"HTOD_GFX", "HTOD", true, Game::kHeretic, Game::kDoom, 1, 9, true},
    {"HTOUD", "HTOUD", false, Game::kHeretic, Game::kDoom, 1, 9, false},
    {"HTOD2", "HTOD2", false, Game::kHeretic, Game::kDoom2, 1, 9, true},
    {"HTOD2_GFX", "HTOD2", true, Game::kHeretic, Game::kDoom2, 1, 9, true},
};

// Builds the patch WAD when the case uses /GFX, then writes the rules for the free names. The
// order matters: the patch WAD's names must be among the shown ones before the rules are made, or
// names it supplies would be sent to a fallback. On failure the setup comes back partly filled,
// with skip or error saying why.
LabelSetup PrepareLabel(const LabelCase& c, const Reference& ref, const WadImage& source,
                        const WadImage& target, const TempDir& dir, std::string& skip,
                        std::string& error) {
  LabelSetup setup;
  setup.pair = PairRules{c.from, c.to, {}, {}};
  std::set<std::string> shownTextures = target.TextureNames(), shownFlats = target.FlatNames();
  if (c.gfx) {
    const std::string patchPath = BuildPatchWad(c.to, MergedGame(c), dir, error);
    // This text must stay the same as the one BuildPatchWad sets. Both strings are then filled,
    // and as SetUp looks at skip first, a missing merger skips the test instead of failing it.
    if (error == "vellumar is not built") skip = error;
    if (!error.empty()) return setup;
    std::optional<WadImage> patch = WadImage::Load(patchPath, error);
    if (!patch) return setup;
    const GameSet& merged = ref.Of(MergedGame(c));
    for (const std::string& n : patch->TextureNames()) {
      shownTextures.insert(n);
      // A patch built from a free IWAD also holds names the original game never had. They count as
      // shown, so they need no fallback, but only the merged game's original names are added to
      // what the audit accepts.
      if (merged.textures.count(n)) setup.pair.extraTextures.insert(n);
    }
    for (const std::string& n : patch->FlatNames()) {
      shownFlats.insert(n);
      if (merged.flats.count(n)) setup.pair.extraFlats.insert(n);
    }
    setup.extraWads.push_back(patchPath);
  }
  // Fallbacks for the free IWADs' own names: plain stone wall and floor.
  const bool toHeretic = c.to == Game::kHeretic;
  const std::string freeNames = FreeNamesResponseFile(ref, source, shownTextures, shownFlats,
                                                      toHeretic ? "GRSTNPB" : "STONE2", toHeretic ? "FLOOR04" : "FLOOR4_8");
  // Separate names let a plain and a /GFX case share one folder without overwriting each other's
  // rules.
  setup.freeRules = dir / (c.gfx ? "FREEGFX.RSP" : "FREE.RSP");
  if (!wadgen::WriteFile(setup.freeRules, wadgen::Bytes(freeNames.begin(), freeNames.end()))) {
    error = "cannot write " + setup.freeRules;
  }
  return setup;
}

// Loads the tables and both IWADs, prepares the shared inputs once, then takes the source levels
// one at a time: cut out into a WAD, converted, read back, and converted again if the target has
// no such slot. The first failure ends the loop, and the levels done so far are returned along
// with error.
LabelLevels ConvertLabel(const LabelCase& c, const TempDir& dir, std::string& skip,
                         std::string& error) {
  LabelLevels all;
  // Loading reports into skip, not error, because absent tables or IWADs mean that the case cannot
  // run here, not that a conversion went wrong.
  all.ref = LoadReference(ReferenceDir(), skip);
  if (!all.ref) return all;
  all.source = WadImage::Load(IwadOf(c.from), skip);
  if (!all.source) return all;
  std::optional<WadImage> target = WadImage::Load(IwadOf(c.to), skip);
  if (!target) return all;
  const WadImage& source = *all.source;
  LabelSetup setup = PrepareLabel(c, *all.ref, source, *target, dir, skip, error);
  if (!skip.empty() || !error.empty()) return all;
  all.pair = std::move(setup.pair);
  all.extraWads = std::move(setup.extraWads);

  for (const WadLevel& level : source.Levels()) {
    ConvertedLevel run;
    run.sourceLevel = level;
    run.source = level.marker;
    MarkerSlot(level.marker, run.sourceEpisode, run.sourceMap);
    // The episode range applies to ExMy markers only: a case with episodes 1 to 3 passes over
    // E4M1, while MAP01 is taken whatever the range says.
    if (level.marker[0] == 'E' && (run.sourceEpisode < c.firstEpisode || run.sourceEpisode > c.lastEpisode)) continue;
    run.levelWad = dir / (level.marker + ".WAD");
    run.outWad = dir / (level.marker + "OUT.WAD");
    if (!wadgen::WriteFile(run.levelWad, source.LevelWad(level))) {
      error = "cannot write " + run.levelWad;
      return all;
    }
    std::vector<std::string> args = {DosName(run.levelWad), DosName(run.outWad)};
    if (c.gfx) args.push_back("/GFX");
    args.push_back(RulesReference(c.label));
    args.push_back("@" + DosName(setup.freeRules));
    Converted conv = Convert(args);
    std::optional<WadImage> out;
    std::vector<WadLevel> outLevels;
    // Works on conv, out, outLevels and run by reference, so the same checks serve the first
    // conversion and the /REMAP one, and the second call replaces what the first one stored.
    auto readOutput = [&] {
      if (conv.code != 0) {
        error = level.marker + ": the converter failed:\n" + conv.output;
        return false;
      }
      out = WadImage::Load(run.outWad, error);
      if (!out) return false;
      outLevels = out->Levels();
      // Exactly one level went in, so any other number in the output is an error. The code below
      // relies on this when it uses outLevels[0].
      if (outLevels.size() != 1) {
        error = level.marker + ": the output holds " + std::to_string(outLevels.size()) + " levels";
        return false;
      }
      run.converted = outLevels[0].marker;
      MarkerSlot(run.converted, run.episode, run.map);
      return true;
    };
    if (!readOutput()) return all;
    if (!Playable(c.to, run.episode, run.map)) {
      // The target game has no such slot: the same rules, renumbered into its last one.
      const std::string first = run.converted;
      // The option goes in right behind the two file names, ahead of /GFX and the rules. A HERETIC
      // level that lands outside DOOM II's slots is run again with "/REMAP=32" and the same output
      // path.
      args.insert(args.begin() + 2, "/REMAP=" + std::to_string(LastSlot(c.to)));
      conv = Convert(args);
      if (!readOutput()) return all;
      run.note = first + " is no slot of the target: run with /REMAP as " + run.converted;
    }
    // The output and the lumps are stored only now, so after a /REMAP run they belong to the
    // second conversion.
    run.output = conv.output;
    run.before = LumpsOf(source, level);
    run.after = LumpsOf(*out, outLevels[0]);
    run.vertexes = out->LevelLump(outLevels[0], "VERTEXES");
    all.levels.push_back(std::move(run));
  }
  // An episode range that matches no level would otherwise leave a test with nothing to check that
  // still passes.
  if (all.levels.empty()) error = "no level converted";
  return all;
}

}  // namespace realdata
