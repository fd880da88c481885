// The decisions on a converted level WAD's own lumps.
#include "resource_plan.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "graphics_set.h"
#include "wad/map_records.h"

namespace varnolt {
namespace {

// Sorts the lumps of a converted level WAD into kinds, then decides kind by kind what is kept,
// left out, rewritten or carried over. Planner's constructor reads the WAD's own tables before it
// calls Classify, which needs their patch names, and then collects the names the levels draw. Run
// marks what goes in keep_ and sets new tables, patches and flats aside; Assemble alone adds and
// removes lumps. Until then kinds_, keep_ and the markers index the same lump list, so a step that
// inserted or erased a lump earlier would shift the decisions after it.
enum class Kind {
  kKept, kLevel, kGlNodes, kMusic, kTable, kPatchMarker, kPatch, kFlatMarker, kFlat, kSpriteMarker, kSprite,
  kDehacked, kUmapinfo, kMapinfo, kDemo, kPalette, kForeignLevel
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// L, LL or L1 to L9, then _START or _END: every name of a directory is
// asked, so no pattern is compiled for it.
bool IsBlockMarker(std::string_view n, char letter) {
  // Only the first underscore splits the name, and the rest must be the whole suffix. With the
  // letter P, PP_START and P1_END pass; P10_START fails because its block has three characters,
  // and FF_END fails on its first letter.
  const size_t bar = n.find('_');
  if (bar == std::string_view::npos || (n.substr(bar) != "_START" && n.substr(bar) != "_END")) return false;
  const std::string_view block = n.substr(0, bar);
  if (block.empty() || block[0] != letter) return false;
  return block.size() == 1 || (block.size() == 2 && (block[1] == letter || (block[1] >= '1' && block[1] <= '9')));
}
bool IsPatchMarker(std::string_view n) { return IsBlockMarker(n, 'P'); }
bool IsFlatMarker(std::string_view n) { return IsBlockMarker(n, 'F'); }
bool IsDemo(std::string_view n) {
  // The size test comes first: it keeps begin() + 4 inside the name and turns away a bare DEMO,
  // for which all_of over no characters would be true.
  return n.size() > 4 && n.starts_with("DEMO") && std::all_of(n.begin() + 4, n.end(), IsDigit);
}
bool IsMapMarker(std::string_view n) { return n.size() == 5 && n.starts_with("MAP") && IsDigit(n[3]) && IsDigit(n[4]); }
bool IsEpisodeMarker(std::string_view n) {
  return n.size() == 4 && n[0] == 'E' && IsDigit(n[1]) && n[2] == 'M' && IsDigit(n[3]);
}
bool IsSpriteMarker(std::string_view n) { return n == "S_START" || n == "S_END" || n == "SS_START" || n == "SS_END"; }
bool IsGlLump(std::string_view n) {
  return n == "GL_VERT" || n == "GL_SEGS" || n == "GL_SSECT" || n == "GL_NODES" || n == "GL_PVS";
}
bool IsStart(std::string_view n) { return n.ends_with("_START"); }
bool IsHeretic(games::Game g) { return g == games::Game::kHeretic; }

std::string GameName(games::Game g) { return std::string(games::Facts(g).name); }

std::string Count(size_t n, const std::string& what) {
  // A word that ends in h takes "es", which serves "patch": 1 patch, 2 patches, 3 own flats.
  return std::to_string(n) + " " + what + (n == 1 ? "" : what.ends_with("h") ? "es" : "s");
}

std::string List(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}
// At most the first few of many names: a pack's copy of its IWAD's table
// leaves hundreds.
std::string List(const std::vector<wad::LumpName>& names) {
  // Ten names give the first eight and then three dots; the callers print the full count beside
  // the list.
  constexpr size_t kShown = 8;
  std::vector<std::string> texts;
  for (size_t i = 0; i < names.size() && i < kShown; ++i) texts.push_back(wad::LumpNameText(names[i]));
  if (names.size() > kShown) texts.push_back("...");
  return List(texts);
}

// On a view: every name of a directory is asked, so its first letter picks
// the few names it can be, and a view compares its size before its bytes.
Kind KindOfName(std::string_view n) {
  // An empty view has no n[0] to switch on, so it is answered first.
  if (n.empty()) return Kind::kKept;
  switch (n[0]) {
    case 'T':
      return n == "TEXTURE1" || n == "TEXTURE2" ? Kind::kTable : Kind::kKept;
    case 'P':
      if (n == "PNAMES") return Kind::kTable;
      if (IsPatchMarker(n)) return Kind::kPatchMarker;
      return n == "PLAYPAL" ? Kind::kPalette : Kind::kKept;
    case 'F':
      return IsFlatMarker(n) ? Kind::kFlatMarker : Kind::kKept;
    case 'S':
      return IsSpriteMarker(n) ? Kind::kSpriteMarker : Kind::kKept;
    case 'D':
      if (n == "DEHACKED") return Kind::kDehacked;
      return IsDemo(n) ? Kind::kDemo : Kind::kKept;
    case 'U':
      return n == "UMAPINFO" ? Kind::kUmapinfo : Kind::kKept;
    case 'M': case 'Z': case 'E':
      return n == "MAPINFO" || n == "ZMAPINFO" || n == "EMAPINFO" ? Kind::kMapinfo : Kind::kKept;
    case 'C':
      return n == "COLORMAP" ? Kind::kPalette : Kind::kKept;
    case 'G':
      // Takes the header before a level's nodes, such as GL_E1M1, as well as the fixed names such
      // as GL_VERT.
      return n.starts_with("GL_") ? Kind::kGlNodes : Kind::kKept;
    default:
      return Kind::kKept;
  }
}

// The kind of every lump: levels and their GL nodes, music, the lumps
// inside marker blocks, loose patches named by the WAD's PNAMES.
std::vector<Kind> Classify(const WadImage& image, const std::vector<size_t>& markers, const std::vector<int>& foreign,
                           const std::vector<int>& music, const std::set<uint64_t>& patchNames) {
  std::vector<Kind> kinds(image.lumps.size(), Kind::kKept);
  // Set for the lumps settled by their index: levels and music. The pass over the names skips
  // them, so a level lump keeps its kind even where it stands between two markers.
  std::vector<bool> fixed(image.lumps.size(), false);
  for (int m : foreign) {
    if (m < 0 || static_cast<size_t>(m) >= image.lumps.size()) continue;
    ImageLevel level = LevelAt(image, static_cast<size_t>(m));
    // Its GL nodes go with it.
    if (level.end < image.lumps.size() && wad::LumpNameText(image.lumps[level.end].name).starts_with("GL_")) {
      // The first step passes the header, whose name varies with the level; the loop then takes
      // the fixed GL names that follow. With level.end at 11, a header at 11 and five node lumps
      // at 12 to 16, the end becomes 17.
      for (++level.end; level.end < image.lumps.size() && IsGlLump(wad::LumpNameText(image.lumps[level.end].name));) ++level.end;
    }
    for (size_t i = level.marker; i < level.end; ++i) kinds[i] = Kind::kForeignLevel, fixed[i] = true;
  }
  // Runs after the foreign levels, so a lump that both loops reach counts as part of a converted
  // level. The music entries below override both in the same way.
  for (size_t m : markers) {
    const ImageLevel level = LevelAt(image, m);
    for (size_t i = level.marker; i < level.end; ++i) kinds[i] = Kind::kLevel, fixed[i] = true;
  }
  for (int e : music) {
    if (e >= 0 && static_cast<size_t>(e) < kinds.size()) kinds[static_cast<size_t>(e)] = Kind::kMusic, fixed[static_cast<size_t>(e)] = true;
  }
  Kind inside = Kind::kKept;
  for (size_t i = 0; i < image.lumps.size(); ++i) {
    // Leaves `inside` as it is, so a level or a music lump in the middle of a marker block does
    // not close the block for the lumps after it.
    if (fixed[i]) continue;
    const std::string n = wad::LumpNameText(UpperName(image.lumps[i].name.data()));
    const Kind k = KindOfName(n);
    if (k == Kind::kPatchMarker || k == Kind::kFlatMarker || k == Kind::kSpriteMarker) {
      kinds[i] = k;
      // A start marker opens the block of its family and an end marker closes it; the markers get
      // a kind of their own, so that they can be dropped along with what they enclose.
      inside = !IsStart(n) ? Kind::kKept
               : k == Kind::kPatchMarker ? Kind::kPatch
               : k == Kind::kFlatMarker ? Kind::kFlat : Kind::kSprite;
      continue;
    }
    // The block outranks the name: a lump called DEMO1 between F_START and F_END is a flat.
    // Outside the blocks, PNAMES makes a patch only of a lump whose name has no other meaning
    // here.
    if (inside != Kind::kKept) kinds[i] = inside;
    else if (k == Kind::kGlNodes || IsGlLump(n)) kinds[i] = Kind::kGlNodes;
    else if (k == Kind::kKept && patchNames.count(wad::LumpNameKey(UpperName(image.lumps[i].name.data())))) kinds[i] = Kind::kPatch;
    else kinds[i] = k;
  }
  return kinds;
}

// The texture and flat names the levels draw.
void CollectUsed(const WadImage& image, const std::vector<size_t>& markers, std::set<uint64_t>& textures,
                 std::set<uint64_t>& flats) {
  // LevelLump is called with an image it could change; the cast serves that call alone, and the
  // lumps found are only read here.
  WadImage& mutableImage = const_cast<WadImage&>(image);
  for (size_t m : markers) {
    const ImageLevel level = LevelAt(image, m);
    if (const ImageLump* sides = LevelLump(mutableImage, level, "SIDEDEFS")) {
      // The bound asks for a whole record, so leftover bytes at the end of a lump are not read as
      // names. The sectors below are walked in the same way.
      for (size_t at = 0; at + wad::kSidedefSize <= sides->data.size(); at += wad::kSidedefSize) {
        for (size_t field : wad::kSideTextureAt) textures.insert(wad::LumpNameKey(UpperName(sides->data.data() + at + field)));
      }
    }
    if (const ImageLump* sectors = LevelLump(mutableImage, level, "SECTORS")) {
      for (size_t at = 0; at + wad::kSectorSize <= sectors->data.size(); at += wad::kSectorSize) {
        flats.insert(wad::LumpNameKey(UpperName(sectors->data.data() + at + wad::kSectorFloorAt)));
        flats.insert(wad::LumpNameKey(UpperName(sectors->data.data() + at + wad::kSectorCeilingAt)));
      }
    }
  }
}

// UMAPINFO with every level name it gives replaced; nothing when one has
// no new name.
std::optional<std::string> RewriteUmapinfo(const std::string& text,
                                           const std::vector<std::pair<std::string, std::string>>& renamed) {
  auto newName = [&](std::string name) -> std::optional<std::string> {
    // Only the name from the text is put in upper case, so the old names in `renamed` must be in
    // upper case already, or they match nothing.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const auto& [from, to] : renamed) {
      if (from == name) return to;
    }
    return std::nullopt;
  };
  // One of two forms matches. In "map E1M1" group 1 is the word with its space and group 2 the
  // name; in nextsecret = "E1M9" group 3 runs through the opening quote, group 4 is the name and
  // group 5 the closing quote. Being static, the pattern is compiled once.
  static const std::regex kName(R"((\bmap\s+)([A-Za-z0-9_]+)|(\b(?:next|nextsecret)\s*=\s*")([A-Za-z0-9_]+)("))",
                                std::regex::icase);
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
    const std::smatch& m = *it;
    const bool header = m[1].matched;
    std::optional<std::string> to = newName(header ? m[2].str() : m[4].str());
    if (!to) return std::nullopt;
    // Copies the text between the last match and this one as it stands, so comments, spacing and
    // other keys survive. With E1M1 renamed to MAP01, "map E1M1" comes out as "map MAP01".
    out.append(last, m[0].first);
    out += header ? m[1].str() + *to : m[3].str() + *to + m[5].str();
    last = m[0].second;
  }
  out.append(last, text.cend());
  return out;
}

class Planner {
 public:
  // Keeps references to the image, the markers, the renamed pairs and the target, so the caller's
  // objects must outlive the planner. The foreign indexes are checked against the lump count here,
  // which lets Run use them without another check.
  Planner(WadImage& image, const std::vector<size_t>& markers, const std::vector<int>& foreign,
          const std::vector<int>& music, const std::vector<std::pair<std::string, std::string>>& renamed,
          const ResourceTarget& target)
      : image_(image), markers_(markers), renamed_(renamed), target_(target) {
    ReadOwnTables();
    kinds_ = Classify(image, markers, foreign, music, ownPatchNames_);
    for (int m : foreign) {
      if (m >= 0 && static_cast<size_t>(m) < image.lumps.size()) foreign_.push_back(static_cast<size_t>(m));
    }
    CollectUsed(image, markers, usedTextures_, usedFlats_);
  }

  ResourceOutcome Run() {
    // Everything stays unless a step clears its flag, so a kind with no rule is kept. The order of
    // the steps below is also the order of the printed lines.
    keep_.assign(image_.lumps.size(), true);
    const std::string form = target_.from == games::Game::kDoom2 ? "MAPxx" : "ExMy";
    for (size_t m : foreign_) {
      Line("level " + wad::LumpNameText(image_.lumps[m].name) + " left out: the conversion from " +
           GameName(target_.from) + " takes the WAD's " + form + " levels");
    }
    Drop(Kind::kForeignLevel);
    PlanTable();
    PlanFlats();
    PlanOthers();
    return Assemble();
  }

 private:
  void Line(const std::string& text) { outcome_.lines.push_back("Resources: " + text); }
  std::string To() const { return GameName(target_.to); }
  // DOOM and DOOM2 share a palette, so the two differ only when exactly one side is HERETIC: false
  // for DOOM to DOOM2, true for DOOM2 to HERETIC.
  bool PalettesDiffer() const { return IsHeretic(target_.from) != IsHeretic(target_.to); }
  std::string Translated() const {
    // Gives the end of a line that already says what was carried: nothing where the palettes are
    // the same, else whether the translation took place.
    if (!PalettesDiffer()) return "";
    if (!target_.translate) return ", not translated: no palette of " + GameName(target_.from) + " found";
    return ", translated to the palette of " + To();
  }

  void ReadOwnTables() {
    // Records of TEXTURE1 go before those of TEXTURE2 in one list. Any one of the three lumps sets
    // hasTable_, so a WAD with PNAMES alone still goes through the table planning.
    for (const char* name : {"TEXTURE1", "TEXTURE2"}) {
      if (std::optional<size_t> i = image_.FindLast(name)) {
        hasTable_ = true;
        for (TextureRecord& r : ReadTextureRecords(image_.lumps[*i].data)) own_.textures.push_back(std::move(r));
      }
    }
    if (std::optional<size_t> i = image_.FindLast("PNAMES")) {
      hasTable_ = true;
      own_.pnames = wad::ReadPatchNames(image_.lumps[*i].data);
      for (const wad::LumpName& n : own_.pnames) ownPatchNames_.insert(wad::LumpNameKey(UpperName(n.data())));
    }
  }

  // The last lump of the name among those of a kind.
  std::optional<size_t> LastOfKind(const wad::LumpName& name, Kind kind) const {
    // Counts down from the end because the last lump of a name is the one the game uses. The test
    // before the decrement stops at index 0 without wrapping and also handles an image of no
    // lumps. The name asked for must be in upper case.
    for (size_t i = image_.lumps.size(); i-- > 0;) {
      if (kinds_[i] == kind && UpperName(image_.lumps[i].name.data()) == name) return i;
    }
    return std::nullopt;
  }

  void PlanTable() {
    // All of the WAD's tables, patches and patch markers go first, whatever follows. What is to be
    // carried comes back as new lumps in Assemble, so each early return below means that nothing
    // of them remains.
    for (size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == Kind::kTable || kinds_[i] == Kind::kPatch || kinds_[i] == Kind::kPatchMarker) keep_[i] = false;
    }
    std::vector<wad::LumpName> loosePatches;
    for (size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == Kind::kPatch) loosePatches.push_back(UpperName(image_.lumps[i].name.data()));
    }
    if (!hasTable_) {
      if (!loosePatches.empty()) Line(Count(loosePatches.size(), "patch") + " left out: the WAD has no texture table that draws them");
      return;
    }
    if (!target_.table) {
      Line("TEXTURE1 and PNAMES left out: no IWAD of " + To() +
           " to build the texture table on; the WAD's own textures are missing in " + To());
      return;
    }
    // These two answer for the WAD while PlanOwnTextures decides, so they must be set before the
    // call: whether a level draws a texture, and whether the WAD itself brings a patch. They read
    // usedTextures_ and kinds_, both filled by the constructor.
    own_.used = [&](const wad::LumpName& n) { return usedTextures_.count(wad::LumpNameKey(n)) > 0; };
    own_.holdsLump = [&](const wad::LumpName& n) { return LastOfKind(n, Kind::kPatch).has_value(); };
    OwnTexturePlan plan = PlanOwnTextures(own_, *target_.table);
    if (!plan.added.empty()) {
      Line("TEXTURE1 and PNAMES rebuilt on the table of " + To() + " with " + Count(plan.added.size(), "own texture") +
           " (" + List(plan.added) + ")");
      // Moved only when a texture was added. Otherwise newTexture1_ stays empty, and Assemble
      // takes that as the sign to write neither lump.
      newTexture1_ = std::move(plan.texture1);
      newPnames_ = std::move(plan.pnames);
    } else {
      Line("TEXTURE1 and PNAMES left out: the levels draw no own texture that " + To() + " lacks");
    }
    if (!plan.unbuildable.empty()) {
      std::vector<std::string> parts;
      for (const auto& [texture, patch] : plan.unbuildable) {
        parts.push_back(wad::LumpNameText(texture) + " (patch " + wad::LumpNameText(patch) + ")");
      }
      Line(Count(plan.unbuildable.size(), "own texture") + " left out: a patch is in neither WAD: " + List(parts));
    }
    if (!plan.unused.empty()) Line(Count(plan.unused.size(), "own texture") + " left out: no level draws them (" + List(plan.unused) + ")");
    std::set<uint64_t> carried;
    for (const wad::LumpName& n : plan.patches) {
      carried.insert(wad::LumpNameKey(n));
      // The dereference relies on plan.patches naming only patches that holdsLump found. The data
      // is a copy, so the translation leaves the image's lump as it was; `false` says that it is a
      // patch.
      std::vector<uint8_t> data = image_.lumps[*LastOfKind(n, Kind::kPatch)].data;
      if (target_.translate) target_.translate(data, false);
      patches_.push_back({n, std::move(data)});
    }
    if (!patches_.empty()) Line(Count(patches_.size(), "own patch") + " carried" + Translated());
    std::vector<wad::LumpName> dropped;
    // Goes by lumps, not by names: a patch that stands twice in the WAD and is not carried counts
    // as two.
    for (const wad::LumpName& n : loosePatches) {
      if (!carried.count(wad::LumpNameKey(n))) dropped.push_back(n);
    }
    if (!dropped.empty()) Line(Count(dropped.size(), "own patch") + " left out: no carried texture draws them (" + List(dropped) + ")");
  }

  void PlanFlats() {
    std::vector<size_t> own;
    for (size_t i = 0; i < kinds_.size(); ++i) {
      // The old flat range goes as a whole, markers included, since Assemble writes a new one. An
      // empty lump inside the range is dropped too, but it is not counted as an own flat.
      if (kinds_[i] == Kind::kFlat || kinds_[i] == Kind::kFlatMarker) keep_[i] = false;
      if (kinds_[i] == Kind::kFlat && !image_.lumps[i].data.empty()) own.push_back(i);
    }
    if (own.empty()) return;
    std::map<uint64_t, const ImageLump*> base;
    for (const ImageLump* l : target_.flats) base[wad::LumpNameKey(UpperName(l->name.data()))] = l;
    std::vector<wad::LumpName> unused;
    std::set<uint64_t> taken;
    for (size_t k = own.size(); k-- > 0;) {  // the last of a name is the one the game draws
      const ImageLump& l = image_.lumps[own[k]];
      const wad::LumpName name = UpperName(l.name.data());
      const uint64_t key = wad::LumpNameKey(name);
      // The walk runs from the end, so the first meeting of a name is its last lump and earlier
      // ones are passed over. Inserting at the front restores the WAD's order: A, B, A gives B and
      // then the second A.
      if (!taken.insert(key).second) continue;
      auto same = base.find(key);
      // Equal bytes make an own flat needless only under one palette. Between DOOM and HERETIC the
      // same bytes show other colours, so a flat that the levels draw is carried even if the
      // target's flat of that name matches it byte for byte.
      if (!usedFlats_.count(key) || (same != base.end() && same->second->data == l.data && !PalettesDiffer())) {
        unused.insert(unused.begin(), name);
        continue;
      }
      flats_.insert(flats_.begin(), {name, l.data});
    }
    // Vanilla engines read their flats from one F_START to F_END range. A range of the WAD's own
    // flats alone would take the place of the target's, so without those flats none is written.
    if (!flats_.empty() && target_.flats.empty()) {
      Line(Count(flats_.size(), "own flat") + " left out: no IWAD of " + To() +
           " to complete the flat range with; the levels' own flats are missing in " + To());
      flats_.clear();
    } else if (!flats_.empty()) {
      for (ImageLump& f : flats_) {
        if (target_.translate) target_.translate(f.data, true);
      }
      Line(Count(flats_.size(), "own flat") + " carried after the flats of " + To() + Translated());
    }
    if (!unused.empty()) Line(Count(unused.size(), "own flat") + " left out: no level draws them or " + To() + " has them (" + List(unused) + ")");
  }

  std::vector<std::string> NamesOf(Kind kind) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == kind) names.push_back(wad::LumpNameText(image_.lumps[i].name));
    }
    return names;
  }

  // Clears flags only; the lumps remain until Assemble. NamesOf looks at the kinds and not at the
  // flags, so a kind can still be listed after it is dropped.
  void Drop(Kind kind) {
    for (size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == kind) keep_[i] = false;
    }
  }

  void PlanOthers() {
    // HERETIC on either side is enough, since DEHACKED and sprites made for one side mean nothing
    // to the other.
    const bool heretic = IsHeretic(target_.from) || IsHeretic(target_.to);
    if (!NamesOf(Kind::kDehacked).empty()) {
      if (heretic) {
        Drop(Kind::kDehacked);
        Line("DEHACKED left out: HERETIC has no such patches");
      } else {
        Line("DEHACKED kept: DOOM and DOOM2 take the same patches");
      }
    }
    PlanUmapinfo();
    if (std::vector<std::string> names = NamesOf(Kind::kMapinfo); !names.empty()) {
      Drop(Kind::kMapinfo);
      Line(List(names) + (names.size() == 1 ? " left out: it names" : " left out: they name") + " the levels of " +
           GameName(target_.from));
    }
    if (std::vector<std::string> names = NamesOf(Kind::kDemo); !names.empty()) {
      Drop(Kind::kDemo);
      Line(List(names) + " left out: demos desync on converted levels");
    }
    if (std::vector<std::string> names = NamesOf(Kind::kPalette); !names.empty()) {
      if (PalettesDiffer()) {
        Drop(Kind::kPalette);
        Line(List(names) + " left out: " + To() + " has another palette");
      } else {
        Line(List(names) + " kept: " + To() + " has the same palette");
      }
    }
    if (std::vector<std::string> names = NamesOf(Kind::kSprite); !names.empty()) {
      if (heretic) {
        Drop(Kind::kSprite);
        // The markers go with the sprites, or an empty sprite block would stay behind.
        Drop(Kind::kSpriteMarker);
        Line(Count(names.size(), "sprite") + " left out: " + To() + " has another thing set and palette");
      } else {
        Line(Count(names.size(), "sprite") + " kept: " + To() + " has the same sprites");
      }
    }
    PlanGlNodes();
    PlanMusic();
    if (std::vector<std::string> names = NamesOf(Kind::kKept); !names.empty()) {
      Line(Count(names.size(), "other lump") + " kept: " + List(names));
    }
  }

  void PlanUmapinfo() {
    std::optional<size_t> at;
    for (size_t i = 0; i < kinds_.size(); ++i) {
      // Later lumps overwrite the index, so the last UMAPINFO is the one rewritten.
      if (kinds_[i] == Kind::kUmapinfo) at = i;
    }
    if (!at) return;
    const std::vector<uint8_t>& data = image_.lumps[*at].data;
    if (std::optional<std::string> text = RewriteUmapinfo(std::string(data.begin(), data.end()), renamed_)) {
      image_.lumps[*at].data.assign(text->begin(), text->end());
      // Drop clears the flag of the rewritten lump as well, so the next line must set it again. In
      // this order just one UMAPINFO is left.
      Drop(Kind::kUmapinfo);
      keep_[*at] = true;
      Line("UMAPINFO rewritten with the new level names");
    } else {
      Drop(Kind::kUmapinfo);
      Line("UMAPINFO left out: it names a level that has no new name");
    }
  }

  void PlanGlNodes() {
    std::vector<std::string> moved;
    for (size_t m : markers_) {
      const ImageLevel level = LevelAt(image_, m);
      if (level.end >= image_.lumps.size()) continue;
      ImageLump& gl = image_.lumps[level.end];
      const std::string n = wad::LumpNameText(gl.name);
      // Only a header named after its level is renamed; a fixed name such as GL_VERT right after
      // the level has no level name in it.
      if (!n.starts_with("GL_") || IsGlLump(n)) continue;
      const std::string to = "GL_" + level.name;
      // A lump name holds eight characters. For a level now called MAP01, GL_E1M1 becomes
      // GL_MAP01, which just fits; a longer result leaves the header with its old name.
      if (to.size() > 8 || n == to) continue;
      gl.name = wad::MakeLumpName(to);
      moved.push_back(n + " as " + to);
    }
    if (!moved.empty()) Line("GL nodes follow their levels: " + List(moved));
  }

  void PlanMusic() {
    std::vector<std::string> midi;
    for (size_t i = 0; i < kinds_.size(); ++i) {
      const std::vector<uint8_t>& d = image_.lumps[i].data;
      // A standard MIDI file begins with the four letters MThd; the size test lets them be read.
      // The lump is only reported and stays as it is.
      if (kinds_[i] == Kind::kMusic && d.size() >= 4 && d[0] == 'M' && d[1] == 'T' && d[2] == 'h' && d[3] == 'd') {
        midi.push_back(wad::LumpNameText(image_.lumps[i].name));
      }
    }
    if (!midi.empty()) Line(List(midi) + (midi.size() == 1 ? " is" : " are") + " MIDI: vanilla engines play only MUS");
  }

  ResourceOutcome Assemble() {
    WadImage out;
    out.iwad = image_.iwad;
    std::vector<size_t> markers;
    for (size_t i = 0; i < image_.lumps.size(); ++i) {
      if (!keep_[i]) {
        outcome_.changed = true;
        continue;
      }
      // The search needs markers_ in ascending order, or a level's marker could be missed. The new
      // index is the count of lumps written so far: if lump 0 is dropped, a marker at 1 moves to
      // 0.
      if (std::binary_search(markers_.begin(), markers_.end(), i)) markers.push_back(out.lumps.size());
      out.lumps.push_back(std::move(image_.lumps[i]));
    }
    if (!newTexture1_.empty()) {
      // A single TEXTURE1 replaces whatever the WAD had, since PlanTable has dropped its TEXTURE2
      // as well.
      out.lumps.push_back({wad::MakeLumpName("PNAMES"), std::move(newPnames_)});
      out.lumps.push_back({wad::MakeLumpName("TEXTURE1"), std::move(newTexture1_)});
    }
    if (!patches_.empty()) {
      out.lumps.push_back({wad::MakeLumpName("PP_START"), {}});
      for (ImageLump& p : patches_) out.lumps.push_back(std::move(p));
      out.lumps.push_back({wad::MakeLumpName("PP_END"), {}});
    }
    if (!flats_.empty()) {
      out.lumps.push_back({wad::MakeLumpName("F_START"), {}});
      // The target's flats are copied, as they belong to the caller, while the own flats are
      // moved. The own ones come last so that, of two flats with one name, the game finds the
      // WAD's.
      for (const ImageLump* f : target_.flats) out.lumps.push_back(*f);
      for (ImageLump& f : flats_) out.lumps.push_back(std::move(f));
      out.lumps.push_back({wad::MakeLumpName("F_END"), {}});
    }
    // A printed line counts as a change even where no lump was dropped, which covers GL headers
    // that were only renamed.
    outcome_.changed = outcome_.changed || !outcome_.lines.empty();
    // From here on kinds_ and keep_ no longer fit the image, and the outcome is moved out below,
    // so a Planner can run only once.
    image_ = std::move(out);
    outcome_.markers = std::move(markers);
    return std::move(outcome_);
  }

  WadImage& image_;
  const std::vector<size_t>& markers_;
  const std::vector<std::pair<std::string, std::string>>& renamed_;
  const ResourceTarget& target_;
  OwnTables own_;
  bool hasTable_ = false;
  std::set<uint64_t> ownPatchNames_;
  std::vector<Kind> kinds_;
  std::set<uint64_t> usedTextures_, usedFlats_;
  // One flag for each lump of the image, in step with kinds_.
  std::vector<bool> keep_;
  std::vector<size_t> foreign_;
  std::vector<uint8_t> newTexture1_, newPnames_;
  std::vector<ImageLump> patches_, flats_;
  ResourceOutcome outcome_;
};

}  // namespace

bool HoldsOwnResources(const std::vector<wad::LumpName>& names) {
  for (const wad::LumpName& n : names) {
    // Lump names may be in lower case, while KindOfName compares with capitals. Loose patches are
    // not recognised by name, but the PNAMES lump that lists them is.
    const wad::LumpName upper = UpperName(n.data());
    if (KindOfName(wad::LumpNameView(upper)) != Kind::kKept) return true;
  }
  return false;
}

bool HoldsBothLevelForms(const std::vector<wad::LumpName>& names) {
  bool maps = false, episodes = false;
  for (const wad::LumpName& n : names) {
    const std::string_view t = wad::LumpNameView(n);
    maps = maps || IsMapMarker(t);
    episodes = episodes || IsEpisodeMarker(t);
    if (maps && episodes) return true;
  }
  return false;
}

ResourceOutcome ApplyResourcePlan(WadImage& image, const std::vector<size_t>& markers, const std::vector<int>& foreign,
                                  const std::vector<int>& music,
                                  const std::vector<std::pair<std::string, std::string>>& renamed,
                                  const ResourceTarget& target) {
  return Planner(image, markers, foreign, music, renamed, target).Run();
}

}  // namespace varnolt
