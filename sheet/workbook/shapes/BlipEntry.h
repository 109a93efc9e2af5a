// A blip store entry made from picture bytes: identified by the MD5 of the bytes, bitmaps kept as
// they are and metafiles compressed behind their metafile header.
#pragma once

#include <memory>

#include "sheet/workbook/escher/BlipStore.h"

namespace sheet {

// Range error when a size does not fit its field.
std::unique_ptr<TEscherBSERecord> MakeBlipStoreEntry(const TBytes &picture, int imageType,
                                                     TEscherDwgGroupCache *groupCache);

} // namespace sheet
