// The command line of the database proxy: "/DSN" connect string, "/CALLER" process id,
// "/STOPEVENT" event name, and "/PORT" for a port other than 3781. The database password may
// come from the environment instead, so that it never shows in the process list.
#pragma once

#include <string>
#include <vector>

struct TProxySettings {
    static constexpr int DefaultPort = 3781;
    static constexpr const char *PasswordVariable = "KV_DBRELAY_PWD";

    std::string ConnectString;
    int CallerPid = 0;
    std::string StopEvent;
    int Port = DefaultPort;
};

// Flags begin with "/" or "-" and are compared case-sensitively; each names the setting the
// next plain argument fills, and an unknown flag makes the next plain argument ignored.
TProxySettings ParseProxyCommandLine(const std::vector<std::string> &arguments);
// Adds ";PWD=..." from KV_DBRELAY_PWD when it is set, then removes the variable.
void TakePasswordFromEnvironment(TProxySettings &settings);
