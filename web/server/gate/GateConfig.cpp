// Settings of KvHttpGate: the password digest, the host program's ".ini" file and the folders
// the server derives from the environment.
#include "web/server/gate/GateConfig.h"

#include "platform/registry/IniFile.h"
#include "platform/system/DynamicLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

// Unsigned arithmetic lets a long text wrap modulo 2^32, where signed overflow would be undefined.
// Bytes from 0x80 up count as negative whatever the platform's char is. For "ab": 97, then 97 * 4
// + 98 = 486, plus the length 2 gives 488.
int32_t PasswordDigest(const std::string &text) {
    uint32_t h = 0;
    for (char c : text)
        h = h * 4 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int32_t>(h + static_cast<uint32_t>(text.size()));
}

std::string DefaultGateIniPath() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating NUL, so the string is built from the count. On failure the
    // empty path makes ReadGateIniFile return at once.
    if (n <= 0)
        return std::string();
    std::string exe(path, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    size_t dot = exe.rfind('.');
    // Only a dot inside the file name, and not its first character, starts an extension.
    // "/opt/bin/host.exe" becomes "/opt/bin/host.ini", while "/opt/v1.2/host" keeps its folder and
    // becomes "/opt/v1.2/host.ini".
    if (dot != std::string::npos && dot > slash + 1)
        exe.erase(dot);
    return exe + ".ini";
}

static std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// For the Security and Limits keys the value already in config is the fallback, so set any other
// defaults before this call.
void ReadGateIniFile(TGateConfig &config) {
    if (config.IniPath.empty())
        return;
    TIniFile ini(config.IniPath);
    // Whole: a cut path would name another file.
    config.DebugLogPath = ini.ReadString("DebugLog", "Path", "");
    config.Disconnect2 = ini.ReadInteger("DATABASE", "DISCONNECT2", 0);
    // A positive DISCONNECT2 wins: DISCONNECT is then not read and counts as 0.
    config.Disconnect = config.Disconnect2 > 0 ? 0 : ini.ReadInteger("DATABASE", "DISCONNECT", 0);
    config.WaitFileEnabled = ini.ReadInteger("WaitFile", "Enable", 0) != 0;
    config.WaitFileInterval = ini.ReadInteger("WaitFile", "interval", 0);
    // A missing, zero or negative interval switches the wait-file service off even when Enable is
    // set; so does an empty extension list below.
    if (config.WaitFileInterval <= 0)
        config.WaitFileEnabled = false;
    config.WaitFileExtensions.clear();
    // The keys must be numbered without a gap, because the first empty one ends the list: Ext1,
    // Ext2 and Ext4 yield two extensions.
    for (int i = 1; i <= 100; ++i) {
        std::string ext = TrimRight(ini.ReadString("WaitFile", "Ext" + std::to_string(i), "").substr(0, 1023));
        if (ext.empty())
            break;
        config.WaitFileExtensions.push_back(ext);
    }
    if (config.WaitFileExtensions.empty())
        config.WaitFileEnabled = false;
    config.WriteRight = ini.ReadInteger("Security", "WriteRight", config.WriteRight);
    config.SecurityPrefix = ini.ReadString("Security", "Prefix", config.SecurityPrefix).substr(0, 8);
    TGateLimits &limits = config.Limits;
    // The lower bound is applied while the value is still a signed int. Cast first, a negative
    // setting would turn into a huge size_t and lift the limit.
    limits.MaxHeaderBytes = static_cast<size_t>(
        std::max(1024, ini.ReadInteger("Limits", "MaxHeaderBytes", static_cast<int>(limits.MaxHeaderBytes))));
    limits.MaxContentLength =
        std::max(0, ini.ReadInteger("Limits", "MaxContentLength", static_cast<int>(limits.MaxContentLength)));
    limits.MaxSendQueue = static_cast<size_t>(
        std::max(65536, ini.ReadInteger("Limits", "MaxSendQueue", static_cast<int>(limits.MaxSendQueue))));
    // The floor here is in milliseconds and applied after the conversion, so 0 seconds gives 100
    // ms. The other timeouts below are floored at one second before they are multiplied.
    limits.IdleTimeoutMs = std::max(100, ini.ReadInteger("Limits", "IdleSeconds", limits.IdleTimeoutMs / 1000) * 1000);
    limits.ConnectionSlots =
        std::clamp(ini.ReadInteger("Limits", "Slots", limits.ConnectionSlots), 1, MaxConnectionSlots);
    limits.MaxPendingBodyBytes = static_cast<size_t>(std::max(
        65536, ini.ReadInteger("Limits", "MaxPendingBodyBytes", static_cast<int>(limits.MaxPendingBodyBytes))));
    limits.HeaderTimeoutMs =
        std::max(1, ini.ReadInteger("Limits", "HeaderSeconds", limits.HeaderTimeoutMs / 1000)) * 1000;
    limits.BodyTimeoutMs = std::max(1, ini.ReadInteger("Limits", "BodySeconds", limits.BodyTimeoutMs / 1000)) * 1000;
    limits.MaxSessionTags = std::max(1, ini.ReadInteger("Limits", "MaxSessionTags", limits.MaxSessionTags));
    limits.SlotsPerAddress = std::max(1, ini.ReadInteger("Limits", "SlotsPerAddress", limits.SlotsPerAddress));
    // The core API takes at most 262,144 positions in one subscription.
    limits.MaxPollingTags = std::clamp(ini.ReadInteger("Limits", "MaxPollingTags", limits.MaxPollingTags), 1, 262144);
    limits.PollingKeepMs =
        std::max(1, ini.ReadInteger("Limits", "PollingKeepSeconds", limits.PollingKeepMs / 1000)) * 1000;
    limits.ReportLaunches = std::max(1, ini.ReadInteger("Limits", "ReportLaunches", limits.ReportLaunches));
    limits.ReportOutputs = std::max(1, ini.ReadInteger("Limits", "ReportOutputs", limits.ReportOutputs));
}

// Drops the last segment, so the folder must come without a trailing '/': "/opt/kv/bin" gives
// "/opt/kv/share/korvane/web", and a bare "bin" gives "./share/korvane/web".
std::string GateDataFolder(const std::string &programFolder) {
    const size_t slash = programFolder.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "." : programFolder.substr(0, slash);
    return prefix + "/share/korvane/web";
}

std::string GateCacheFolder() {
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, which also keeps back() below from being called on an empty
    // string.
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder + "KvWebCache/";
}

void SplitHostPort(const std::string &text, std::string &host, int &port) {
    size_t colon = text.rfind(':');
    // Only digits up to the end of the text count as a port. "gate:8080" gives "gate" and 8080;
    // "gate:" and "gate:x" go whole into host and leave port untouched.
    if (colon != std::string::npos && colon + 1 < text.size() &&
        text.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        host = text.substr(0, colon);
        port = std::atoi(text.c_str() + colon + 1);
    } else {
        host = text;
    }
}

bool MakeFolders(const std::string &path) {
    std::string partial;
    size_t at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 skips a leading '/'. For "/tmp/a/" the folders tried are "/tmp",
        // "/tmp/a" and finally the whole text, when find returns npos and ends the loop.
        at = path.find('/', at + 1);
        partial = path.substr(0, at);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0755);
    }
    // The mkdir results are ignored because existing parents make it fail too. This check alone
    // decides, and a plain file of that name gives false.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
