// The proxy watchdog of KvHttpGate. The proxy's command line is an argument vector; the stop
// event's name is random so that two servers on one machine never stop each other's proxy.
#include "web/server/gate/DbRelayWatchdog.h"

#include "web/server/gate/WebServer.h"

#include <unistd.h>

#include <random>

void TDbRelayWatchdog::Launch(const std::string &programFolder, const std::string &connectString) {
    std::mt19937 random(std::random_device{}());
    for (;;) {
        FEventName = "KvWEBSTOPEVENT" + std::to_string(random() % 1000000000u);
        if (!FStopEvent.Create(FEventName, true, false))
            return;
        if (!FStopEvent.AlreadyExisted())
            break;
        FStopEvent.Close();
    }
    FArgs = {programFolder + "/KvDbRelay",
             "/DSN",
             connectString.substr(5),
             "/CALLER",
             std::to_string(::getpid()),
             "/STOPEVENT",
             FEventName};
    FActive = true;
}

void TDbRelayWatchdog::Check() {
    if (!FActive)
        return;
    if (FProcess && FProcess->Running())
        return;
    FProcess.reset();
    StartProxy();
}

void TDbRelayWatchdog::StartProxy() {
    int64_t now = GateNowMs();
    if (FLastStartMs != 0 && now - FLastStartMs < 10000)
        return;
    auto process = std::make_unique<TProcess>();
    FLastStartMs = now;
    if (process->Start(FArgs))
        FProcess = std::move(process);
}

void TDbRelayWatchdog::Stop() {
    if (!FActive)
        return;
    FStopEvent.Set();
    FStopEvent.Close();
    FActive = false;
    FLastStartMs = 0;
}
