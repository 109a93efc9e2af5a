// What a save carries to every record it writes: the map from the workbook's XF indexes to the
// positions of the XFs in the file, the palette index of a colour, and the option bits that leave
// records out.
#pragma once

#include <functional>
#include <vector>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

class TSaveData {
public:
    static constexpr int OmitWriteAccess = 0x01;
    static constexpr int OmitSelection = 0x02;
    static constexpr int OmitWindow1 = 0x04;

    // An index without an entry is written as it is.
    int MappedXF(int xf) const {
        return xf >= 0 && xf < static_cast<int>(XFMap.size()) ? XFMap[static_cast<std::size_t>(xf)] : xf;
    }
    bool Omits(int option) const { return (Options & option) != 0; }
    std::vector<int> XFMap;
    int Options = 0;
    // The file's colour index (8..63, 64 automatic) of a colour, from the workbook's palette; without
    // one, indexed and automatic colours keep their own and others are written as automatic.
    std::function<int(const TExcelColor &)> PaletteIndex;
};

} // namespace sheet
