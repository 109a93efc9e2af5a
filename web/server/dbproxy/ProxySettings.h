// The command line of the database proxy: "/DSN" connect string (a bare NAME is "DSN=NAME"), "/CALLER" process id,
// "/STOPEVENT" event name, and "/PORT" for a port other than 3781, "/BIND" for an address
// other than 127.0.0.1 and "/IDLE" for the seconds after which an idle connection is closed.
// The database password may come from the environment instead, so that it never shows in the
// process list.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class EProxyUsage : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct TProxySettings {
    static constexpr int DefaultPort = 3781;
    static constexpr int DefaultIdleSeconds = 60;
    static constexpr const char *PasswordVariable = "KV_DBRELAY_PWD";
    static constexpr const char *Usage =
        "usage: KvDbRelay [/DSN CONNECT|NAME] [/CALLER PID] [/STOPEVENT NAME] [/PORT N] [/BIND ADDRESS] [/IDLE "
        "SECONDS]\n"
        "Answers the web server's database requests on ADDRESS:N (127.0.0.1:3781) over one ODBC connection,\n"
        "until the process PID ends or the event NAME is signalled. A connection idle for SECONDS (60) is\n"
        "closed. Flags begin with / or -; --port, --bind and the like are taken too. The password may\n"
        "come from the environment variable KV_DBRELAY_PWD.\n"
        "  -h, --help  this text\n";

    std::string ConnectString;
    int CallerPid = 0;
    std::string StopEvent;
    int Port = DefaultPort;
    std::string Bind = "127.0.0.1";
    int IdleSeconds = DefaultIdleSeconds;
    bool Help = false;
};

// Flags begin with "/" or "-" and are compared case-sensitively ("--word" stands for the flag
// WORD); each names the setting the next plain argument fills. An unknown flag and its value are
// passed over, as is a plain argument with no flag before it. EProxyUsage for a known flag
// without its value or with a malformed number.
TProxySettings ParseProxyCommandLine(const std::vector<std::string> &arguments);
// Adds ";PWD=..." from KV_DBRELAY_PWD when it is set, then removes the variable.
void TakePasswordFromEnvironment(TProxySettings &settings);
