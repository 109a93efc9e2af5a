// Reading the link's settings from the registry stand-in; a missing or damaged key counts as
// the defaults.
#include "web/viewer/control/LinkSettings.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "shared/remote/weblink/WebLink.h"

#include <cstdlib>

namespace {
constexpr size_t MaxPathBytes = 255;
constexpr size_t MaxMessageChars = 1024; // 2048 bytes of UTF-16
constexpr int LastSocketBrowserVersion = 6;

// Decides by the major number of the installed Internet Explorer: atoi stops at the first dot, so
// "6.0" gives 6 and chooses the socket, while "9.11" gives 9 and does not. A missing key or value,
// or a registry error, counts as no.
bool UseSocketTransport() {
    try {
        TRegistry reg(THive::HKLM);
        std::string version;
        if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Internet Explorer") || !reg.TryReadString("Version", version))
            return false;
        return std::atoi(version.c_str()) <= LastSocketBrowserVersion;
    } catch (const ERegistryError &) {
        return false;
    }
}
} // namespace

// KeyFound tells a caller whether the settings key was there at all, even if none of its values
// were.
TLinkSettings ReadLinkSettings() {
    TLinkSettings settings;
    try {
        TRegistry reg(THive::HKLM);
        if (!reg.OpenKeyReadOnly(ViewerSettingsKey))
            return settings;
        settings.KeyFound = true;
        // The min keeps resize from lengthening a short path with NUL bytes; it can only cut.
        if (reg.TryReadString("LOG_FILE_PATH", settings.LogPath))
            settings.LogPath.resize(std::min(settings.LogPath.size(), MaxPathBytes));
        if (reg.TryReadString("LOG_FILE2_PATH", settings.FailurePath))
            settings.FailurePath.resize(std::min(settings.FailurePath.size(), MaxPathBytes));
        reg.TryReadInteger("RETRY_COUNT", settings.RetryCount);
        reg.TryReadInteger("RETRY_INTERVAL", settings.RetryIntervalMs);
        reg.TryReadInteger("RETRY2_INTERVAL", settings.ReconnectSeconds);
        // The flag is kept apart from the text, so an empty message that was set can be told from
        // one that was never set.
        settings.HasDisconnectMessage = reg.TryReadString("DISCONNECT_MESSAGE", settings.DisconnectMessage);
        settings.DisconnectMessage = Utf8Prefix(settings.DisconnectMessage, MaxMessageChars);
        reg.TryReadInteger("LOG_SIZE", settings.LogSize);
    } catch (const ERegistryError &) {
        // A fresh object, so values read before the error are dropped too and KeyFound does not
        // stay true from the half-read key.
        return TLinkSettings();
    }
    return settings;
}

// The order is the priority: an installed run control means polling whatever the browser version,
// the socket comes next, and streaming is what remains.
TLinkTransport ChooseTransport() {
    if (WebRunControlInstalled())
        return TLinkTransport::Polling;
    if (UseSocketTransport())
        return TLinkTransport::Socket;
    return TLinkTransport::Streaming;
}
