// Appending and rotating the connection log. Failures to write are silent: the log must never
// stop the session it describes.
#include "web/viewer/control/ConnectionLog.h"

#include "web/viewer/control/LinkSettings.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

// Formats event lines and appends them to a log file that is opened and closed for each line.
// Write formats the text and hands it to WriteText, which under one mutex loads the settings at
// its first call, moves a full file aside and appends. SetPath takes the same mutex; a path set
// before the first line wins over the configured one.
TConnectionLog &TConnectionLog::Process() {
    static TConnectionLog log;
    return log;
}

void TConnectionLog::SetPath(const std::string &path) {
    std::lock_guard<std::mutex> lock(FLock);
    FPath = path;
}

void TConnectionLog::Write(const char *format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    // Text beyond 4095 bytes is cut off, the line end it brings included.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteText(text);
}

void TConnectionLog::WriteText(const std::string &text) {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FLoaded) {
        TLinkSettings settings = ReadLinkSettings();
        if (FPath.empty())
            FPath = settings.LogPath;
        FSizeLimit = settings.LogSize;
        FLoaded = true;
    }
    if (FPath.empty())
        return;
    struct stat info {};
    // The size is checked before the append, so the last line may carry the file past the limit. A
    // limit of 0 turns rotation off.
    if (FSizeLimit > 0 && ::stat(FPath.c_str(), &info) == 0 && info.st_size >= FSizeLimit)
        std::rename(FPath.c_str(), (FPath + ".bak").c_str());
    std::FILE *file = std::fopen(FPath.c_str(), "ab");
    if (!file)
        return;
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::fprintf(file, "%d/%02d/%02d %02d:%02d:%02d.%03d %s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour, local.tm_min, local.tm_sec, ms, text.c_str());
    std::fclose(file);
}
