// The process-wide values of the editing forms.
#include "schedule/scheduler/model/TimeEntry.h"

namespace scheduler {

bool &ComboTimeEntry() {
    static bool value = false;
    return value;
}

std::string &BaWebHost() {
    static std::string value;
    return value;
}

} // namespace scheduler
