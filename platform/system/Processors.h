// How many threads of work the machine gives this process.
#pragma once

// The processors this thread may run on (its affinity: taskset, a container's cpuset), at least 1.
int MachineThreadCount();
