// Header geometry of a compound file.
#include "sheet/storage/ole2/Ole2Header.h"

#include <algorithm>

namespace sheet {

// Compares the leading signature bytes and copies shifts, sector size and cutoff from the raw
// header into fields.
bool TOle2Header::HasSignature() const {
    return std::equal(Signature.begin(), Signature.end(), Data.begin());
}

void TOle2Header::TakeGeometry() {
    SectorShift = RawSectorShift();
    MiniSectorShift = RawMiniSectorShift();
    // A shift of 16 or more gives size 0.
    SectorSize = SectorShift < 16 ? 1 << SectorShift : 0;
    MiniStreamCutoff = U32(56);
}

} // namespace sheet
