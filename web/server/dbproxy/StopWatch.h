// The proxy's stop watch: every 200 ms it looks whether the web server process has ended or
// its stop event was signalled, or a stop signal came. A process or event that cannot be opened
// counts as ended.
#pragma once

#include "platform/system/NamedEvent.h"

#include <string>

class TStopWatch {
public:
    static constexpr int PeriodMs = 200;

    TStopWatch() = default;
    ~TStopWatch();
    TStopWatch(const TStopWatch &) = delete;
    TStopWatch &operator=(const TStopWatch &) = delete;

    // callerPid 0 or less and an empty name watch nothing.
    void Open(int callerPid, const std::string &stopEvent);
    bool ShouldEnd();

private:
    bool FWatchCaller = false;
    int FCallerFd = -1; // a process descriptor: readable once the process has ended
    bool FWatchEvent = false;
    TNamedEvent FEvent;
    bool FOpenFailed = false;
};
