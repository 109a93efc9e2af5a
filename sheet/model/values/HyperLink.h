// The cell hyperlink record of the workbook model.
#pragma once

#include <string>

namespace sheet {

// 0 an address, 1 a local file, 2 a network path, 3 a place in the current workbook.
enum THyperLinkType : int { hlURL = 0, hlLocalFile = 1, hlUNC = 2, hlCurrentWorkbook = 3 };

struct THyperLink {
    int LinkType = hlURL;
    std::u16string Description;
    std::u16string TargetFrame;
    std::u16string TextMark; // the location inside the target, after "#"
    std::u16string Text;     // the address
    std::u16string Hint;     // the tool tip
    bool operator==(const THyperLink &) const = default;
};

} // namespace sheet
