#include "platform/system/Processors.h"

#include <algorithm>
#include <sched.h>
#include <thread>

int MachineThreadCount() {
    // Not all the machine has: what the process may run on.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
