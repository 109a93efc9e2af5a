// The server link's settings under HKLM "Software\Ryx\KvWebScreen" (log paths, retries, the
// reconnect interval and the message shown while disconnected) and the choice of transport.
#pragma once

#include <string>

struct TLinkSettings {
    bool KeyFound = false;
    std::string LogPath;     // LOG_FILE_PATH; empty: log off
    std::string FailurePath; // LOG_FILE2_PATH: receives the final error line
    int RetryCount = 3;
    int RetryIntervalMs = 1200;
    int ReconnectSeconds = 0; // RETRY2_INTERVAL; 0 when the key has no such value
    bool HasDisconnectMessage = false;
    std::string DisconnectMessage; // DISCONNECT_MESSAGE
    int LogSize = 0;               // LOG_SIZE; 0: no rotation
};

inline constexpr const char *ViewerSettingsKey = "Software\\Ryx\\KvWebScreen";

TLinkSettings ReadLinkSettings();

enum class TLinkTransport { Streaming, Polling, Socket };

// Polling when the web runtime viewer's class is registered; the socket transport for an
// Internet Explorer version of 6 or less (HKLM "Software\Microsoft\Internet Explorer"
// "Version"); streaming otherwise.
TLinkTransport ChooseTransport();
