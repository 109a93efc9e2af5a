// Time-stamped debug lines to standard error and to optional log files.
#include "platform/system/DebugLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::string StampedLine(const std::string &text) {
    std::string line = DebugTimeStamp() + " " + text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return line;
}

bool WriteWhole(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

std::string DebugTimeStamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char buffer[96]; // room for any int the compiler can imagine, so no truncation warning
    snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000L));
    return buffer;
}

bool DebugTraceEnabled() {
    const char *flag = std::getenv("KORVANE_DEBUG");
    return flag && *flag && std::string(flag) != "0";
}

void DebugTrace(const std::string &text) {
    if (!DebugTraceEnabled())
        return;
    // One write per line, so that lines of several threads do not mix.
    WriteWhole(STDERR_FILENO, StampedLine(text));
}

bool TDebugLogFile::Enabled() const {
    return !FPath.empty() && access(FPath.c_str(), F_OK) == 0;
}

bool TDebugLogFile::Write(const std::string &text) {
    if (FPath.empty())
        return false;
    std::lock_guard lock(FMutex);
    int fd = open(FPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = WriteWhole(fd, StampedLine(text));
    close(fd);
    return written;
}
