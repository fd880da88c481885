// The merge run after the dialog, and the output patch WAD.
#pragma once

#include <cstdint>
#include <span>

#include "merge_run.h"
#include "palette.h"

namespace merger {

void RunMerge(MergeRun& run);
void CreateOutput(MergeRun& run);
void AddEntry(MergeRun& run, std::string_view name, int32_t offset, int32_t size);
void AddLumps(MergeRun& run, GameId game, int first, int last);
void CopyBlock(MergeRun& run);
void CopyLump(MergeRun& run, size_t entry);
void FlushWorkBuffer(MergeRun& run);
// Translates a picture in place, inside its bytes and each byte at most once;
// marks is scratch space, reused from picture to picture.
void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap, PictureMarks& marks);
// The same for a single picture.
void RemapPicture(std::span<uint8_t> lump, PictureMode mode, const ColourRemap& remap);

}  // namespace merger
