// Reading the user-security settings; the library never writes them.
#include "web/security/KvSecSettings.h"

#include "platform/registry/Registry.h"

const char *const kKvSecSettingsKey = "\\Software\\Ryx\\Korvane\\ServerSideServer";

TKvSecSettings ReadKvSecSettings() {
    TKvSecSettings settings;
    try {
        TRegistry registry(THive::HKCU);
        if (!registry.OpenKeyReadOnly(kKvSecSettingsKey))
            return settings;
        std::string text;
        int number = 0;
        if (registry.TryReadString("DefaultHost", text) && !text.empty())
            settings.DefaultHost = text.substr(0, 1023);
        if (registry.TryReadInteger("SecurityPort", number) && number > 0 && number <= 65535)
            settings.ServicePort = number;
        if (registry.TryReadString("SecurityKey", text) && text.size() == 8)
            settings.ProtocolKey = text;
        if (registry.TryReadInteger("ConnectTimeout", number) && number > 0)
            settings.ConnectTimeoutMs = number;
        if (registry.TryReadInteger("ReplyTimeout", number) && number > 0)
            settings.ReplyTimeoutMs = number;
    } catch (const ERegistryError &) {
        // A damaged hive leaves the defaults: the library shows no messages of its own.
    }
    return settings;
}
