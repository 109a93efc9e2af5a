// The header and footer texts of a sheet, with their odd/even and first-page variants.
#pragma once

#include <string>

namespace sheet {

struct THeaderAndFooter {
    std::u16string DefaultHeader, DefaultFooter, EvenHeader, EvenFooter, FirstHeader, FirstFooter;
    bool DifferentOddEven = false, DifferentFirst = false;

    void Clear() { *this = THeaderAndFooter(); }
    // Setting the default texts alone means one header and footer for every page.
    void SetDefaultHeader(std::u16string text) {
        DefaultHeader = std::move(text);
        DifferentOddEven = DifferentFirst = false;
    }
    void SetDefaultFooter(std::u16string text) {
        DefaultFooter = std::move(text);
        DifferentOddEven = DifferentFirst = false;
    }
    // page is 1-based.
    const std::u16string &HeaderForPage(int page) const {
        return page == 1 && DifferentFirst         ? FirstHeader
               : page % 2 == 0 && DifferentOddEven ? EvenHeader
                                                   : DefaultHeader;
    }
    const std::u16string &FooterForPage(int page) const {
        return page == 1 && DifferentFirst         ? FirstFooter
               : page % 2 == 0 && DifferentOddEven ? EvenFooter
                                                   : DefaultFooter;
    }
};

} // namespace sheet
