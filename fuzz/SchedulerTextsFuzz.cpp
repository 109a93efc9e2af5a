// The scheduler's stored texts: the first byte picks the reader (the calendar's special days,
// the special-day definitions, the object tree, a period header, a special day's schedule, the
// weekly schedule, one time item). Any text gives what it holds or the schedule text's own
// error; a weekly schedule's text settles after its second writing.
#include "fuzz/FuzzInput.h"
#include "schedule/scheduler/model/CalendarDays.h"
#include "schedule/scheduler/model/GanttTree.h"
#include "schedule/scheduler/model/MasterPatterns.h"
#include "schedule/scheduler/model/TimeItems.h"

using namespace scheduler;

namespace {

std::vector<std::string> SpecialDayNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 16; ++i)
        names.push_back("特日" + std::to_string(i));
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int which = input.Byte() % 7;
    const std::string text(input.Rest());
    try {
        switch (which) {
        case 0: {
            TSpecialDays days;
            days.LoadSpecialDays(text);
            TSpecialDays again;
            again.LoadSpecialDays(days.SaveSpecialDays());
            FUZZ_CHECK(again.Days() == days.Days());
            break;
        }
        case 1: {
            TSpecialDays days;
            days.LoadDayDefinitions(text);
            break;
        }
        case 2: {
            TFormGantt tree;
            tree.LoadTree(text);
            tree.GroupArray();
            break;
        }
        case 3:
            PeriodHeaderText(ParsePeriodHeader(text, text.size() % 2 == 1));
            break;
        case 4:
            WriteSpecialDay(ReadSpecialDay({"A", "B"}, text));
            break;
        case 5: {
            // A value the text form does not carry (the end of a single-time item) is not kept, and
            // a read line loses its trailing control characters (a group name's too): from the
            // second writing on the text stays the same.
            std::string written = WriteWeeklySchedule(ReadWeeklySchedule(text, SpecialDayNames()));
            written = WriteWeeklySchedule(ReadWeeklySchedule(written, SpecialDayNames()));
            FUZZ_CHECK(WriteWeeklySchedule(ReadWeeklySchedule(written, SpecialDayNames())) == written);
            break;
        }
        default:
            TimeItemText(ParseTimeItem(text));
            break;
        }
    } catch (const EScheduleTextError &) {
    }
    return 0;
}
