// Finding the target's WADs, running the check and printing it.
#include "target_run.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "games/level_slots.h"
#include "games/startup_names.h"
#include "converter/levels/safety_net.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text.empty() ? "nowhere" : text;
}

// A WAD named by a symbol, or the first of `names` in `directories`.
std::optional<std::string> FindWad(const std::string& named, const std::vector<std::string_view>& names,
                                   const std::vector<std::string>& directories,
                                   platform::DirectoryListings* listings) {
  if (!named.empty()) {
    if (platform::ResolveExisting(named)) return named;
    return std::nullopt;
  }
  return games::FindInDirectories(names, directories, listings);
}

// A game's IWAD named by a symbol, or found by the shared search.
std::optional<std::string> FindIwad(const std::string& named, games::Game game, const EngineState& s) {
  if (!named.empty()) return FindWad(named, {}, s.input.gameDirectories, s.input.listings);
  return games::FindGameWad(game, s.input.gameDirectories, s.input.listings, s.files.own);
}

// The patch WADs the merger writes for the target, the one that merges
// exactly the source game first: GFXH_D, GFXH_DD2, GFXH_D2.
std::vector<std::string> PatchWadNames(games::Game target, games::Game source) {
  std::vector<games::Game> others;
  for (const games::GameFacts& g : games::AllGames()) {
    if (g.game != target) others.push_back(g.game);
  }
  std::vector<std::string> names;
  auto add = [&](const std::vector<games::Game>& merged) {
    const std::string name = games::PatchWadName(target, merged) + ".WAD";
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  if (source != target) add({source});
  add(others);
  for (games::Game g : others) add({g});
  return names;
}

std::string DirectoryOf(const std::string& dosName) {
  const std::filesystem::path parent = std::filesystem::path(platform::ResolveForCreate(dosName)).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

TargetRun PrepareTargetRun(EngineState& s, const std::string& outputName) {
  TargetRun t;
  const TargetSettings& settings = s.settings.target;
  if (!settings.toGiven) return t;
  t.game = s.settings.to;
  const games::GameFacts& facts = games::Facts(t.game);
  const std::vector<std::string>& dirs = s.input.gameDirectories;

  std::optional<std::string> iwad = FindIwad(settings.iwad, t.game, s);
  if (!iwad) {
    if (settings.AsksForCheck()) {
      t.notes.push_back("Target check: no IWAD for " + std::string(facts.name) + " found; looked " +
                        (settings.iwad.empty() ? "for " + games::GameWadNamesTried(t.game) + " in " + Joined(dirs)
                                               : "in " + settings.iwad));
    }
    return t;
  }
  t.checked = true;
  t.iwadName = *iwad;
  // The directories now, the tables with the names below; the pictures only
  // when the safety net compares their colours.
  t.iwad = OpenWadImage(*iwad);
  if (std::optional<std::string_view> marker = games::ExtendedEditionMarker(t.game)) {
    t.extendedEdition = t.iwad.FindLast(*marker).has_value();
  }

  if (s.settings.gfx) {
    const std::vector<std::string> names = PatchWadNames(t.game, s.settings.from);
    std::vector<std::string> places = {DirectoryOf(outputName)};
    places.insert(places.end(), dirs.begin(), dirs.end());
    std::optional<std::string> patch =
        FindWad(settings.patchWad, {names.begin(), names.end()}, places, s.input.listings);
    if (patch) {
      t.patch = OpenWadImage(*patch);
    } else {
      t.notes.push_back("Target check: no patch WAD for " + std::string(facts.name) + " found; looked in " +
                        (settings.patchWad.empty() ? Joined(places) : settings.patchWad));
    }
  }
  std::vector<const WadImage*> wads = {&t.iwad};
  if (t.patch) wads.push_back(&*t.patch);
  t.names = std::make_unique<GraphicsSet>(wads);
  return t;
}

std::optional<std::string> FindSourceIwad(const EngineState& s) {
  return FindIwad(s.settings.target.sourceIwad, s.settings.from, s);
}

std::vector<LevelToCheck> ConvertedLevels(const EngineState& s, const std::vector<LevelNote>& notes) {
  std::vector<size_t> markers;
  for (const LevelTable::FoundLevel& l : s.table.levels) {
    if (l.number > 0) markers.push_back(static_cast<size_t>(l.marker));
  }
  std::sort(markers.begin(), markers.end());
  std::vector<LevelToCheck> levels;
  for (size_t m : markers) {
    LevelToCheck level;
    level.marker = m;
    for (const LevelNote& note : notes) {
      if (static_cast<size_t>(note.marker) == m) level.notes.push_back(note.text);
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

std::vector<LevelToCheck> LevelsOfImage(const WadImage& image, const std::vector<LevelToCheck>& converted) {
  std::unordered_map<size_t, const LevelToCheck*> byMarker;
  for (const LevelToCheck& l : converted) byMarker.emplace(l.marker, &l);
  std::vector<LevelToCheck> levels;
  for (size_t i = 0; i < image.lumps.size(); ++i) {
    if (auto c = byMarker.find(i); c != byMarker.end()) {
      levels.push_back(*c->second);
      continue;
    }
    const bool marker = !wad::IsMapLumpName(image.lumps[i].name) && i + 1 < image.lumps.size() &&
                        wad::IsMapLumpName(image.lumps[i + 1].name);
    if (marker) levels.push_back({i, {}});
  }
  return levels;
}

void KeepLevelsOnly(const EngineState& s, WadImage& image, std::vector<LevelToCheck>& levels) {
  std::vector<bool> keep(image.lumps.size(), false);
  for (const LevelToCheck& l : levels) {
    const ImageLevel level = LevelAt(image, l.marker);
    for (size_t i = level.marker; i < level.end; ++i) keep[i] = true;
  }
  for (int entry : s.table.musicLumps) {
    if (entry >= 0 && static_cast<size_t>(entry) < keep.size()) keep[static_cast<size_t>(entry)] = true;
  }
  WadImage kept;
  std::vector<size_t> newIndex(image.lumps.size(), 0);
  for (size_t i = 0; i < image.lumps.size(); ++i) {
    if (!keep[i]) continue;
    newIndex[i] = kept.lumps.size();
    kept.lumps.push_back(std::move(image.lumps[i]));
  }
  for (LevelToCheck& l : levels) l.marker = newIndex[l.marker];
  // A WAD of levels is loaded beside the game's IWAD.
  kept.iwad = false;
  image = std::move(kept);
}

namespace {

// What the game looks up at start-up and the tables it sees lack, where the
// output's own tables hide the target's.
std::vector<std::string> StartupStops(const GraphicsSet& seen, games::Game game) {
  std::vector<std::string> stops;
  const std::string name(games::Facts(game).name);
  std::string switches;
  int lacking = 0;
  for (std::string_view t : games::SwitchTextures(game)) {
    if (seen.FindTexture(wad::MakeLumpName(t))) continue;
    switches += (lacking++ == 0 ? "" : ", ") + std::string(t);
  }
  if (lacking > 0) {
    stops.push_back(name + "'s switch " + (lacking == 1 ? "texture " : "textures ") + switches + " " +
                    (lacking == 1 ? "is" : "are") + " in no texture table");
  }
  // A flat is looked up as any lump of its name, where it lies.
  if (!seen.HasLump(wad::MakeLumpName(games::kSkyFlat))) {
    stops.push_back("flat " + std::string(games::kSkyFlat) + ", the sky's, is in no WAD");
  }
  // An animation whose first frame is there needs its last one.
  for (const games::Animation& a : games::Animations(game)) {
    const wad::LumpName first = wad::MakeLumpName(a.first), last = wad::MakeLumpName(a.last);
    if (a.texture && seen.FindTexture(first) && !seen.FindTexture(last)) {
      stops.push_back("texture " + std::string(a.last) + ", the last frame of " + std::string(a.first) +
                      "'s animation, is in no texture table");
    } else if (!a.texture && seen.HasLump(first) && !seen.HasLump(last)) {
      stops.push_back("flat " + std::string(a.last) + ", the last frame of " + std::string(a.first) +
                      "'s animation, is in no WAD");
    }
  }
  return stops;
}

}  // namespace

TargetCheckOutcome CheckTarget(EngineState& s, TargetRun& t, WadImage& image, const std::vector<LevelToCheck>& levels,
                               const ImageOrigin& origin) {
  TargetCheckOutcome outcome;
  if (!t.checked) return outcome;
  // A table or flat range of the output masks the target's, as in the game.
  std::unique_ptr<GraphicsSet> seen;
  if (image.FindLast("TEXTURE1") || image.FindLast("PNAMES") || image.FindLast("F_START")) {
    std::vector<const WadImage*> wads = {&t.iwad};
    if (t.patch) wads.push_back(&*t.patch);
    wads.push_back(&image);
    seen = std::make_unique<GraphicsSet>(wads, t.names->Palette());
    for (const auto& [texture, patch] : seen->MissingPatches()) {
      t.notes.push_back("Target check: texture " + wad::LumpNameText(texture) + " names patch " +
                        wad::LumpNameText(patch) + ", which no WAD holds: the game stops at start-up");
      ++t.startupStops;
    }
    for (const std::string& stop : StartupStops(*seen, t.game)) {
      t.notes.push_back("Target check: " + stop + ": the game stops at start-up");
      ++t.startupStops;
    }
  }
  const TargetView view{t.game, t.extendedEdition, seen ? *seen : *t.names};

  // The source's graphics, looked at only when a look-alike is wanted: the
  // source as it was before the conversion, through the directory the
  // conversion read and the file the run holds.
  std::optional<WadImage> sourceImage, sourceIwad;
  std::unique_ptr<GraphicsSet> sourceGraphics;
  auto loadSource = [&]() -> const GraphicsSet* {
    if (s.files.source.IsOpen()) {
      sourceImage.emplace();
      const std::shared_ptr<const LumpSource> file = LumpsInFile(s.files.source, s.files.sourceName);
      std::optional<ErrorCode> problem = origin.sourceDirectory
                                             ? ImageOfDirectory(*origin.sourceDirectory, file, *sourceImage)
                                             : ReadWadImage(file, *sourceImage);
      if (problem) FatalError(*problem, s.files.sourceName);
    } else {
      sourceImage = OpenWadImage(s.files.sourceName);
    }
    std::optional<std::string> path = FindSourceIwad(s);
    std::vector<const WadImage*> wads;
    if (path) {
      sourceIwad = OpenWadImage(*path);
      wads.push_back(&*sourceIwad);
    }
    wads.push_back(&*sourceImage);
    sourceGraphics = std::make_unique<GraphicsSet>(wads, t.names->Palette());
    return sourceGraphics.get();
  };
  auto named = [](const std::string& symbol, wad::LumpName fallback) {
    return symbol.empty() ? fallback : wad::MakeLumpName(symbol);
  };
  SafetyNet net(view, loadSource, named(s.settings.target.safeTexture, DefaultSafeTexture(t.game)),
                named(s.settings.target.safeFlat, DefaultSafeFlat(t.game)));

  // The game loads any level the output holds, renamed or not.
  TargetCheck check(view, s.settings.target.safe);
  for (const LevelToCheck& l : LevelsOfImage(image, levels)) {
    const ImageLevel level = LevelAt(image, l.marker);
    LevelFindings f = check.Check(image, level);
    for (const std::string& text : l.notes) {
      // Shown on the level's line; no name is missing for it.
      FindingGroup note;
      note.note = text;
      f.groups.push_back(std::move(note));
    }
    if (s.settings.target.safe && !f.groups.empty()) {
      net.Apply(image, level, f);
      outcome.changed = true;
      for (size_t i = level.marker; origin.takeBack && i < level.end; ++i) {
        if (image.lumps[i].Held() && origin.takeBack(image.lumps[i])) Release(image.lumps[i]);
      }
    } else if (origin.asRead) {
      // Left as read: read again from where it lies if the output needs it.
      ReleaseLevel(image, level);
    }
    outcome.findings.push_back(std::move(f));
  }
  return outcome;
}

namespace {

// A level that names what its game lacks stops the engine: the two ways to a
// level that loads.
void PrintWayOut(std::ostream& out, bool gfx, games::Game target) {
  out << "Target check: /SAFE replaces the missing names with look-alikes";
  if (!gfx) {
    out << "; /GFX uses the merger's patch WAD instead, made by: vellumar --target "
        << games::Facts(target).name;
  }
  out << "\n";
}

}  // namespace

void PrintTargetRun(EngineState& s, const TargetRun& t, const std::vector<LevelFindings>& findings) {
  std::ostream& out = s.input.out;
  for (const std::string& note : t.notes) out << note << "\n";
  int missing = t.startupStops;
  if (t.checked) {
    PrintTargetCheck(out, findings, t.iwadName);
    for (const LevelFindings& f : findings) missing += f.Missing();
    if (missing > 0 && !s.settings.target.safe) PrintWayOut(out, s.settings.gfx, t.game);
  }
  const bool lookedInVain = s.settings.target.toGiven && !t.checked;
  if (s.settings.target.strict && (missing > 0 || lookedInVain)) s.result.strictFailed = true;
}

}  // namespace varnolt
