// The scheduler's document readers: any bytes as an archive of the current format and of the
// older one, and the first byte choosing one of the texts inside them read on its own.
#include "fuzz/FuzzInput.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/TabsForm.h"
#include "schedule/scheduler/archive/UnitSche2.h"

#include <stdexcept>

using namespace scheduler;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::uint8_t choice = input.Byte();
    std::string rest(input.Rest());
    const double today = 45296;
    try {
        switch (choice % 4) {
        case 0: {
            TSche2Data set;
            set.LoadFromArchive(rest, today);
            set.GetDaySchedule(today + 3);
            set.SaveToArchive();
            break;
        }
        case 1: {
            TFormTabs tabs;
            tabs.LoadDocument(rest, today);
            tabs.GetDaySchedule(today + 5);
            break;
        }
        case 2: {
            TFormBasic basic;
            basic.LoadBasicSettings(&rest);
            basic.WriteBasicText();
            TMasterPatterns master;
            std::string days = basic.SpecialDayText();
            master.LoadPatterns({"G1", "G2"}, &rest, nullptr, &days);
            master.DayPatterns(3, today);
            break;
        }
        default: {
            ReadSpecialDay({"G1"}, rest);
            TFormCal calendar;
            calendar.LoadCalendar(&rest, &rest);
            calendar.DayType(today);
            TFormGantt tree;
            tree.LoadTree(rest);
            break;
        }
        }
    } catch (const std::runtime_error &) {
    }
    return 0;
}
