// The date patterns of the event grid's columns.
#include "events/list/view/CellFormat.h"

#include "platform/system/DateTimeLabel.h"

namespace {

// Days of the years 1 to 9999, the range dates can be written in.
constexpr double MinDate = -693593;
constexpr double MaxDate = 2958466;

} // namespace

bool TryFormatDate(const std::string &pattern, TDateTime value, std::string &text) {
    if (!(value > MinDate && value < MaxDate))
        return false;
    text = FormatDateTimeLabel(pattern, value);
    return true;
}
