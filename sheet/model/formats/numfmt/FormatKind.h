// The kind of a number format: what it shows a number as, read off the way the format engine
// renders one. Kinds are flags, so that a date-and-time format has both.
#pragma once

#include <string_view>

namespace sheet {

enum TCellFormatKind : int {
    cfkNone = 0,    // General: no kind of its own
    cfkNumber = 1,  // digits, without date, time or percent
    cfkDate = 2,    // date codes
    cfkTime = 4,    // time codes
    cfkPercent = 8, // the number is shown as a percentage
    cfkText = 16,   // a text format ("@"): numbers are shown as they were typed
};

// The kind flags of a number format; cfkNone for General and the empty format.
int FormatKindOf(std::u16string_view format);
// True when the format has every flag of kind; kind cfkNone asks for a General format.
bool FormatHasKind(std::u16string_view format, int kind);

} // namespace sheet
