// What a save carries to every record it writes: the map from the workbook's XF indexes to the
// positions of the XFs in the file, and the option bits that leave records out.
#pragma once

#include <vector>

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
};

} // namespace sheet
