// The stop watch over a process descriptor of the caller (it becomes readable when the caller
// ends, even before its parent reaps it) and the named stop event.
#include "web/server/dbproxy/StopWatch.h"

#include "platform/system/StopSignals.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

TStopWatch::~TStopWatch() {
    if (FCallerFd >= 0)
        ::close(FCallerFd);
}

void TStopWatch::Open(int callerPid, const std::string &stopEvent) {
    if (!stopEvent.empty()) {
        FWatchEvent = true;
        if (!FEvent.Open(stopEvent))
            FOpenFailed = true;
    }
    if (callerPid > 0) {
        FWatchCaller = true;
        FCallerFd = static_cast<int>(::syscall(SYS_pidfd_open, callerPid, 0));
        if (FCallerFd < 0)
            FOpenFailed = true;
    }
}

bool TStopWatch::ShouldEnd() {
    if (StopSignalled())
        return true;
    if (!FWatchCaller && !FWatchEvent)
        return false;
    if (FOpenFailed)
        return true;
    if (FWatchEvent && FEvent.Wait(0) != TWaitResult::TimedOut)
        return true;
    if (FWatchCaller) {
        pollfd entry{FCallerFd, POLLIN, 0};
        int n = ::poll(&entry, 1, 0);
        if (n != 0)
            return true;
    }
    return false;
}
