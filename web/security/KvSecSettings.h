// Settings of the user-security library in the registry stand-in, under the current user's key
// "Software\Ryx\Korvane\ServerSideServer": the service host for direct TCP, its port, the
// 8-byte protocol key sent to the service, and the time limits of a request.
#pragma once

#include <string>

extern const char *const kKvSecSettingsKey;

struct TKvSecSettings {
    std::string DefaultHost = "localhost"; // "DefaultHost"; empty means localhost
    int ServicePort = 3780;                // "SecurityPort"
    std::string ProtocolKey = "LaIj8297";  // "SecurityKey", exactly 8 bytes
    int ConnectTimeoutMs = 5000;           // "ConnectTimeout"
    int ReplyTimeoutMs = 10000;            // "ReplyTimeout", for each wait on the service
};

// Values that are missing, empty or out of range keep their defaults; a damaged hive file too.
TKvSecSettings ReadKvSecSettings();
