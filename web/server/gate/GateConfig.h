// Settings of the web server KvHttpGate: what the host hands to the flat exports, what the host
// program's ".ini" file adds, and the limits that keep one client from exhausting the server.
// Held by value in the running server; the exports fill one before StartWeb.
#pragma once

#include "web/server/gate/PagePassword.h"

#include "platform/system/StoredDocumentsBound.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host's log callback: code 0 activity line, 1 viewer session opened, 2 connection closed.
using TGateLogCallback = int (*)(void *context, int code, int address, void *connection, const char *text);

// The most slots the connection table can address.
constexpr int MaxConnectionSlots = 1 << 20;

struct TGateLimits {
    // Connections served at once; past them new clients wait in the listen queue.
    int ConnectionSlots = 1024;
    // Slots (and so live sessions) one client address may hold; past them it is refused with 503.
    int SlotsPerAddress = 256;
    size_t MaxHeaderBytes = 16384;
    long long MaxContentLength = 64ll * 1024 * 1024;
    // Memory that the bodies still arriving may hold together; a body that would pass it is
    // refused with 503.
    size_t MaxPendingBodyBytes = 256u * 1024 * 1024;
    // A request must bring its whole header within this from its accept, and its whole body
    // within the second from the end of its header, however steadily it trickles.
    int HeaderTimeoutMs = 10000;
    int BodyTimeoutMs = 60000;
    // Tag names one live session or polling request may name.
    int MaxSessionTags = 10000;
    // Distinct names the shared polling subscription may hold; a request that would pass them
    // is refused with 503. A name no polling request named for PollingKeepMs leaves it.
    int MaxPollingTags = 100000;
    int PollingKeepMs = 60000;
    // Bytes a streaming client may leave unread before it is dropped.
    size_t MaxSendQueue = 8u * 1024 * 1024;
    // A connection that neither sends nor receives for this long is closed (live sessions get a
    // frame every second, so only stalled or silent peers reach it).
    int IdleTimeoutMs = 60000;
    // The longest StopWeb waits for relay and report threads.
    int StopWaitMs = 3000;
    // The longest a report assistant run may take before it is ended.
    int ReportRunMs = 120000;
    // Report assistant runs that report-run POSTs may have going at once; past them a POST is
    // refused with 503.
    int ReportLaunches = 4;
    // Output files that report-run POSTs may leave in the report folder; past them the oldest
    // they left are removed.
    int ReportOutputs = 256;
    // The trend definitions (".kdt") under the document root, in number and in bytes together,
    // within which uploads may store; an upload past them is refused.
    TStoredDocumentsBound TrendDefinitions;
};

struct TGateConfig {
    int Port = 0;
    // Empty: every interface, as the listener of the product; tests bind 127.0.0.1.
    std::string ListenAddress;
    TGateLogCallback LogCallback = nullptr;
    void *LogContext = nullptr;
    // Absolute folder ending in '/'; its resolved real path is taken at start.
    std::string DocumentRoot;
    std::string DocumentRootReal;
    std::string DefaultDocument;
    std::string RedirectPrefix;
    std::string ConnectString;
    int32_t ReadDigest = 0;
    // The read password as the alarm pages check it.
    TPagePassword ReadPassword;
    int32_t WriteDigest = 0;
    bool DatabaseAllowed = false;
    // Alarm page, alarm-log page, alarm table page, alarm-log table page, alarm table, message
    // table, set tables 1 to 3, colour table: kept for the alarm pages.
    std::array<std::string, 10> AlarmNames;

    // "host" or "host:port"; empty = service off.
    std::string SchedulerHost;
    std::string SecurityHost;
    std::string BaHost;
    std::string ExcelHost;
    // Folder ending in '/', empty = reports off.
    std::string ReportDir;

    // Folder of the host program: drivers/, RecordEditor, KvWaitFor and the database proxy.
    std::string ProgramFolder;
    // Folder of the alarm pages' templates (GateDataFolder of the program folder).
    std::string TemplateFolder;
    std::string IniPath;

    // From the ".ini" file.
    std::string DebugLogPath;
    int Disconnect2 = 0;
    int Disconnect = 0;
    bool WaitFileEnabled = false;
    int WaitFileInterval = 0;
    std::vector<std::string> WaitFileExtensions;
    // Right number a tag writer must hold when a security service is configured.
    int WriteRight = 1;
    // The user-security service's protocol prefix sent ahead of relayed requests.
    std::string SecurityPrefix = "LaIj8297";
    TGateLimits Limits;
};

// h = h * 4 + (signed byte) over the text, plus its length; the empty text gives 0.
int32_t PasswordDigest(const std::string &text);

// Reads the sections "DebugLog", "DATABASE", "WaitFile", "Security" and "Limits" of
// config.IniPath into config; a missing file leaves the defaults.
void ReadGateIniFile(TGateConfig &config);

// The host program's path with its extension replaced by ".ini".
std::string DefaultGateIniPath();

// The data folder beside a program folder: "PREFIX/bin" -> "PREFIX/share/korvane/web", so that
// the build tree (build/bin, build/share) and an installed suite keep programs and data apart.
std::string GateDataFolder(const std::string &programFolder);

// The system's temporary folder + "KvWebCache/".
std::string GateCacheFolder();

// "host:port" -> host and port; port stays as given when none is written.
void SplitHostPort(const std::string &text, std::string &host, int &port);

// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string &path);
