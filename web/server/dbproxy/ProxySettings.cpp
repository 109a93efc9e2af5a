// Command-line reading of the database proxy.
#include "web/server/dbproxy/ProxySettings.h"

#include "shared/services/db/LocalODBC.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

int ReadInteger(const std::string &flag, const std::string &text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw EProxyUsage("/" + flag + " takes a number from " + std::to_string(low) + " to " + std::to_string(high) +
                          ", not \"" + text + "\"");
    return value;
}

} // namespace

TProxySettings ParseProxyCommandLine(const std::vector<std::string> &arguments) {
    TProxySettings settings;
    std::string flag;
    for (const std::string &argument : arguments) {
        if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')) {
            if (!flag.empty())
                throw EProxyUsage("/" + flag + " needs a value");
            flag = argument.substr(1);
            if (flag.size() > 1 && flag[0] == '-') {
                flag.erase(0, 1);
                for (char &c : flag)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            if (flag == "HELP" || flag == "h") {
                settings.Help = true;
                flag.clear();
            } else if (flag != "DSN" && flag != "CALLER" && flag != "STOPEVENT" && flag != "PORT" && flag != "BIND" &&
                       flag != "IDLE") {
                flag.clear(); // a flag the proxy does not know: its value fills nothing
            }
            continue;
        }
        if (flag == "DSN")
            // A bare name is a data source name, as unixODBC's own tools take it.
            settings.ConnectString = argument.find('=') == std::string::npos ? "DSN=" + argument : argument;
        else if (flag == "CALLER")
            settings.CallerPid = ReadInteger(flag, argument, 0, 0x7fffffff);
        else if (flag == "STOPEVENT")
            settings.StopEvent = argument;
        else if (flag == "PORT")
            settings.Port = ReadInteger(flag, argument, 0, 65535);
        else if (flag == "BIND")
            settings.Bind = argument;
        else if (flag == "IDLE")
            settings.IdleSeconds = ReadInteger(flag, argument, 1, 86400);
        // A plain argument after an unknown flag, or with no flag before it, fills nothing.
        flag.clear();
    }
    if (!flag.empty())
        throw EProxyUsage("/" + flag + " needs a value");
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
