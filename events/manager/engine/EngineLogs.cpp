// Appending the engine's diagnostic lines.
#include "events/manager/engine/EngineLogs.h"

#include "platform/system/DateTime.h"
#include "platform/system/KnownFolders.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace EngineLogs {

namespace {

std::mutex LogLock;

std::string Stamp() {
    TCalendarTime t = DecodeDateTime(Now());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d ", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return buffer;
}

// Opens the file anew for each line and flushes before testing the stream, so that a failed write
// shows in the result as well as a failed open. Callers hold LogLock.
bool Append(const std::string &path, const std::string &line) {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out)
        return false;
    out << line << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

std::string ExecLogPath() {
    return CommonAppDataFolder() + "/RyxLOG/QELA_LOG.txt";
}

std::string TagWriteLogPath() {
    return CommonAppDataFolder() + "/KvSLog/EvManWrite.log";
}

std::string UpdateLogPath() {
    return CommonAppDataFolder() + "/RyxLOG/RqUpdateLog.Log";
}

void ExecLog(const std::string &message) {
    std::lock_guard<std::mutex> lock(LogLock);
    Append(ExecLogPath(), Stamp() + " " + message);
}

bool TagWriteLogEnabled() {
    // Tested once and remembered, so creating or deleting the file later changes nothing until the
    // process restarts.
    static const bool enabled = std::ifstream(TagWriteLogPath()).good();
    return enabled;
}

void TagWriteText(const std::string &text) {
    if (!TagWriteLogEnabled())
        return;
    std::lock_guard<std::mutex> lock(LogLock);
    Append(TagWriteLogPath(), text);
}

void TagWriteLine(int position, int count, int32_t id, double value) {
    if (!TagWriteLogEnabled())
        return;
    // "%d/%d %x %f" with a "." whatever the locale says.
    char number[400];
    // The largest double has 309 digits before the point; with sign, point and six decimals it
    // takes 317 characters and fits.
    auto [end, ec] = std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 6);
    char head[64];
    // Position 1 of 3 with id 255 and value 2.5 gives "1/3 ff 2.500000"; id -1 prints as ffffffff.
    std::snprintf(head, sizeof head, "%d/%d %x ", position, count, static_cast<unsigned>(id));
    // LogLock is not held here, because TagWriteText takes it and a std::mutex cannot be locked
    // twice by one thread.
    TagWriteText(head + std::string(number, ec == std::errc() ? end : number));
}

void UpdateLog(int number, const std::string &text) {
    // Shared by all callers, so it is read and set only under LogLock.
    static bool failed = false;
    std::lock_guard<std::mutex> lock(LogLock);
    if (failed)
        return;
    if (!Append(UpdateLogPath(), std::to_string(number) + "\t" + Stamp() + "\t " + text))
        failed = true;
}

} // namespace EngineLogs
