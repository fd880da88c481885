// The resource plan on the run's records.
#include "resource_run.h"

#include <algorithm>
#include <cstring>

#include "graphics/graphics.h"
#include "platform/dos_file.h"
#include "converter/levels/resource_plan.h"

namespace varnolt {
namespace {

// Tells from a WAD's directory whether its resources need the plan, and applies that plan to the
// converted image. The first question is answered from the file's header and directory alone,
// without opening an image. For the second, the levels, the target's texture tables and flats, and
// a colour remap are gathered and handed to ApplyResourcePlan; its lines are printed and its
// markers put back into the levels. The target's tables, flats and remap are filled in only for a
// checked target, and a missing or short PLAYPAL means no remap.
std::optional<graphics::Palette> PaletteOf(const WadImage& image) {
  std::optional<size_t> i = image.FindLast("PLAYPAL");
  graphics::Palette p{};
  if (!i || image.lumps[*i].Size() < p.size()) return std::nullopt;
  std::memcpy(p.data(), BytesOf(image.lumps[*i], p.size()).Span().data(), p.size());
  return p;
}

// The source's palette: its own, else its IWAD's.
std::optional<graphics::Palette> SourcePalette(const EngineState& s, const WadImage& image) {
  if (std::optional<graphics::Palette> own = PaletteOf(image)) return own;
  std::optional<std::string> iwad = FindSourceIwad(s);
  if (!iwad) return std::nullopt;
  return PaletteOf(OpenWadImage(*iwad));
}

// The patch WAD is asked before the IWAD, so its lump wins where both hold the name. The pointer
// leads into the images of t and lasts no longer than they do.
const ImageLump* LastOf(const TargetRun& t, std::string_view name) {
  for (const WadImage* w : {t.patch ? &*t.patch : nullptr, &t.iwad}) {
    if (w == nullptr) continue;
    if (std::optional<size_t> i = w->FindLast(name)) return &w->lumps[*i];
  }
  return nullptr;
}

}  // namespace

bool SourceHoldsResources(const std::string& dosName) {
  platform::DosFile file;
  uint8_t header[wad::kWadHeaderSize];
  if (!file.OpenRead(dosName) || !file.Read(header, sizeof header)) return false;
  const wad::WadHeader h = wad::ReadWadHeader(std::span<const uint8_t, wad::kWadHeaderSize>(header, sizeof header));
  std::optional<int64_t> size = file.Size();
  // Multiplied in 64 bits, so that a large entry count cannot wrap round and pass the size test
  // below. That test also keeps the allocation after it within the file's own size.
  const int64_t bytes = static_cast<int64_t>(h.entryCount) * static_cast<int64_t>(wad::kWadDirEntrySize);
  if (!wad::IsMagic(h, "PWAD") || !size || h.entryCount <= 0 || h.directoryOffset < 0 ||
      h.directoryOffset + bytes > *size) {
    return false;
  }
  std::vector<uint8_t> directory(static_cast<size_t>(bytes));
  if (!file.Seek(h.directoryOffset) || !file.Read(directory.data(), directory.size())) return false;
  std::vector<wad::LumpName> names;
  for (size_t at = 0; at < directory.size(); at += wad::kWadDirEntrySize) names.push_back(wad::ReadLumpName(&directory[at + 8]));
  return HoldsOwnResources(names) || HoldsBothLevelForms(names);
}

void CarryResources(EngineState& s, const TargetRun& t, WadImage& image, std::vector<LevelToCheck>& levels) {
  // A level kept under its own name draws with the pack's resources too;
  // those of the other form are left out.
  std::vector<LevelToCheck> kept;
  for (LevelToCheck& l : LevelsOfImage(image, levels)) {
    if (std::find(s.table.foreignLevels.begin(), s.table.foreignLevels.end(), static_cast<int>(l.marker)) ==
        s.table.foreignLevels.end()) {
      kept.push_back(std::move(l));
    }
  }
  levels = std::move(kept);
  std::vector<size_t> markers;
  for (const LevelToCheck& l : levels) markers.push_back(l.marker);
  ResourceTarget target;
  target.from = s.settings.from;
  target.to = s.settings.to;
  const ImageLump* texture1 = t.checked ? LastOf(t, "TEXTURE1") : nullptr;
  const ImageLump* pnames = t.checked ? LastOf(t, "PNAMES") : nullptr;
  // Held at this level because target.table keeps spans into them, which must stay valid until the
  // plan has been applied.
  std::optional<LumpBytes> texture1Bytes, pnamesBytes;
  // The target's flats complete the range the plan writes: their bytes held.
  std::vector<ImageLump> targetFlats;
  if (texture1 != nullptr && pnames != nullptr) {
    const GraphicsSet& names = *t.names;
    texture1Bytes.emplace(BytesOf(*texture1));
    pnamesBytes.emplace(BytesOf(*pnames));
    target.table = BaseTable{texture1Bytes->Span(), pnamesBytes->Span(),
                             [&names](const wad::LumpName& n) { return names.FindTexture(n) != nullptr; },
                             [&names](const wad::LumpName& n) { return names.HasLump(n); }};
    targetFlats.reserve(names.Flats().size());
    for (const ImageLump* flat : names.Flats()) {
      targetFlats.push_back(*flat);
      Hold(targetFlats.back());
    }
    // Pointers are taken in a second loop, once the vector has stopped growing and its elements no
    // longer move.
    for (const ImageLump& flat : targetFlats) target.flats.push_back(&flat);
  }
  // True only when exactly one side is HERETIC: DOOM to DOOM II compares false with false, and the
  // pictures keep their colours.
  const bool differ = (target.from == games::Game::kHeretic) != (target.to == games::Game::kHeretic);
  // Declared outside the blocks below because target.translate captures it by reference and
  // outlives them.
  graphics::ColourRemap remap{};
  if (differ && t.checked && t.names->Palette() != nullptr) {
    if (std::optional<graphics::Palette> from = SourcePalette(s, image)) {
      remap = graphics::NearestColours(*from, *t.names->Palette());
      target.translate = [&remap](std::vector<uint8_t>& picture, bool flat) {
        graphics::RemapPicture(picture, flat ? graphics::PictureMode::kFloors : graphics::PictureMode::kPatches, remap);
      };
    }
  }
  std::vector<std::pair<std::string, std::string>> renamed;
  // Each pair is a level's marker name in the source and the name its directory entry bears now;
  // levels without a number are left out.
  for (const LevelTable::FoundLevel& l : s.table.levels) {
    if (l.number > 0) {
      renamed.emplace_back(wad::LumpNameText(l.sourceName), wad::LumpNameText(wad::ReadLumpName(s.dir.EntryName(l.marker))));
    }
  }
  ResourceOutcome outcome = ApplyResourcePlan(image, markers, s.table.foreignLevels, s.table.musicLumps, renamed, target);
  for (const std::string& line : outcome.lines) s.input.out << line << "\n";
  // Matched by index: markers was filled in the order of levels, so entry k of the outcome is the
  // new place of level k.
  for (size_t k = 0; k < levels.size() && k < outcome.markers.size(); ++k) levels[k].marker = outcome.markers[k];
}

}  // namespace varnolt
