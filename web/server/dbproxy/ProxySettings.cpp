// Command-line reading of the database proxy.
#include "web/server/dbproxy/ProxySettings.h"

#include "shared/services/db/LocalODBC.h"

#include <charconv>
#include <cstdlib>

namespace {

int ReadInteger(const std::string &text, int fallback) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

} // namespace

TProxySettings ParseProxyCommandLine(const std::vector<std::string> &arguments) {
    TProxySettings settings;
    enum { None, Dsn, Caller, StopEvent, Port } next = None;
    for (const std::string &argument : arguments) {
        if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
            std::string flag = argument.substr(1);
            next = flag == "DSN"         ? Dsn
                   : flag == "CALLER"    ? Caller
                   : flag == "STOPEVENT" ? StopEvent
                   : flag == "PORT"      ? Port
                                         : None;
            continue;
        }
        switch (next) {
        case Dsn:
            settings.ConnectString = argument;
            break;
        case Caller:
            settings.CallerPid = ReadInteger(argument, 0);
            break;
        case StopEvent:
            settings.StopEvent = argument;
            break;
        case Port:
            settings.Port = ReadInteger(argument, -1);
            break;
        case None:
            break;
        }
        next = None;
    }
    return settings;
}

void TakePasswordFromEnvironment(TProxySettings &settings) {
    const char *password = std::getenv(TProxySettings::PasswordVariable);
    if (!password)
        return;
    if (*password) {
        if (!settings.ConnectString.empty() && settings.ConnectString.back() != ';')
            settings.ConnectString += ';';
        settings.ConnectString += "PWD=" + OdbcAttributeValue(password);
    }
    ::unsetenv(TProxySettings::PasswordVariable);
}
