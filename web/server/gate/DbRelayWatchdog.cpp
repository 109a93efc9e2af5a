// The proxy watchdog of KvHttpGate. The proxy's command line is an argument vector; the stop
// event's name is random so that two servers on one machine never stop each other's proxy.
#include "web/server/gate/DbRelayWatchdog.h"

#include "web/server/gate/WebServer.h"

#include <unistd.h>

#include <cctype>
#include <random>

namespace {

// Takes the PWD attribute out of an ODBC connection string, so that the password reaches the
// proxy through its environment and never stands on its command line.
std::string WithoutPassword(const std::string &connect, std::string &password) {
    std::string rest;
    size_t i = 0;
    while (i < connect.size()) {
        // One attribute ends at the next semicolon outside braces. "DSN=kv;PWD={a;b}}c};UID=u"
        // leaves "DSN=kv;UID=u" and the password "a;b}c".
        size_t end = i;
        bool braced = false;
        while (end < connect.size() && (braced || connect[end] != ';')) {
            if (connect[end] == '{')
                braced = true;
            else if (connect[end] == '}' && braced) {
                // A doubled closing brace is a literal one, so both are stepped over and the
                // braced value goes on.
                if (end + 1 < connect.size() && connect[end + 1] == '}')
                    ++end;
                else
                    braced = false;
            }
            ++end;
        }
        std::string attribute = connect.substr(i, end - i);
        size_t eq = attribute.find('=');
        std::string key = attribute.substr(0, eq);
        for (char &c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Without an equals sign, key holds the whole attribute, so a bare "PWD" must be told
        // apart here and stays in the text.
        if (eq != std::string::npos && key == "PWD") {
            std::string value = attribute.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
                value = value.substr(1, value.size() - 2);
                // The search resumes behind the brace that was kept, so "}}}}" becomes "}}" and
                // not "}".
                for (size_t p = value.find("}}"); p != std::string::npos; p = value.find("}}", p + 1))
                    value.erase(p, 1);
            }
            password = value;
        } else {
            rest += attribute;
            if (end < connect.size())
                rest += ';';
        }
        i = end + 1;
    }
    return rest;
}

} // namespace

void TDbRelayWatchdog::Launch(const std::string &programFolder, const std::string &connectString) {
    std::mt19937 random(std::random_device{}());
    for (;;) {
        FEventName = "KvWEBSTOPEVENT" + std::to_string(random() % 1000000000u);
        // On failure FActive stays false, so Check and Stop do nothing.
        if (!FStopEvent.Create(FEventName, true, false))
            return;
        // An event that already existed may belong to another server, and Stop would set it; a new
        // name is drawn instead.
        if (!FStopEvent.AlreadyExisted())
            break;
        FStopEvent.Close();
    }
    std::string password;
    // Drops the leading "DSN=*", so "DSN=*DSN=kv" becomes "DSN=kv"; a string shorter than five
    // characters would make substr throw.
    std::string connect = WithoutPassword(connectString.substr(5), password);
    FOptions.Environment = {{"KV_DBRELAY_PWD", password}};
    FArgs = {programFolder + "/KvDbRelay",
             "/DSN",
             connect,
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
    int64_t now = FNowMs ? FNowMs() : GateNowMs();
    // Zero means no start yet. After a start at 50000, checks up to 59999 do nothing and the one
    // at 60000 starts again.
    if (FLastStartMs != 0 && now - FLastStartMs < 10000)
        return;
    auto process = std::make_unique<TProcess>();
    // Recorded before the outcome is known, so a failed start also waits out the pause.
    FLastStartMs = now;
    if (process->Start(FArgs, FOptions))
        FProcess = std::move(process);
}

void TDbRelayWatchdog::Stop() {
    if (!FActive)
        return;
    // The event is set while its handle is still open; the method does not wait for the proxy to
    // end.
    FStopEvent.Set();
    FStopEvent.Close();
    FActive = false;
    // Lets the first Check after another Launch start the proxy without the pause.
    FLastStartMs = 0;
}
