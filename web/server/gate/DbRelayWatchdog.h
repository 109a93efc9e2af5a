// Supervision of the database proxy KvDbRelay for KvHttpGate: started when the connection
// string selects the proxy, restarted from the timer when it ends (at most once every ten
// seconds) and told to end through its named stop event.
#pragma once

#include "platform/system/NamedEvent.h"
#include "platform/system/Process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDbRelayWatchdog {
public:
    // Prepares the stop event and the argument vector; connectString begins "DSN=*DSN=".
    void Launch(const std::string &programFolder, const std::string &connectString);
    // From the timer: starts the proxy when none runs (the first start at once).
    void Check();
    void Stop();

    const std::vector<std::string> &Arguments() const { return FArgs; }
    const std::string &StopEventName() const { return FEventName; }
    pid_t ProcessId() const { return FProcess ? FProcess->Pid() : -1; }

    // The milliseconds the restart pause is measured in; tests set their own.
    std::function<int64_t()> FNowMs;

private:
    void StartProxy();

    bool FActive = false;
    TNamedEvent FStopEvent;
    std::string FEventName;
    std::vector<std::string> FArgs;
    TProcessOptions FOptions; // the password, kept off the command line
    std::unique_ptr<TProcess> FProcess;
    int64_t FLastStartMs = 0;
};
