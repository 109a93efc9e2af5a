// The neutral answers of a workbook that keeps no palette search or theme of its own.
#include "sheet/model/formats/FormatsWorkbook.h"

#include <limits>

namespace sheet {

int IFormatsWorkbook::NearestPaletteIndex(TUIColor color) const {
    int best = 0;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int i = 1; i <= PaletteSize(); ++i) {
        const TUIColor entry = TUIColor::FromArgb(PaletteColor(i));
        const long long dr = entry.R() - color.R(), dg = entry.G() - color.G(), db = entry.B() - color.B();
        const long long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace sheet
