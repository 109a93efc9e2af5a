// The viewer's connection log: one time-stamped line per event of the server link, appended
// to the file LOG_FILE_PATH names, moved to "<path>.bak" when it reaches LOG_SIZE bytes.
#pragma once

#include <mutex>
#include <string>

class TConnectionLog {
public:
    TConnectionLog() = default;
    TConnectionLog(std::string path, int sizeLimit) : FPath(std::move(path)), FSizeLimit(sizeLimit), FLoaded(true) {}

    // The process's log; its settings are read from the registry at its first line.
    static TConnectionLog &Process();

    void SetPath(const std::string &path);
    // printf-style; the text brings its own line end.
    void Write(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void WriteText(const std::string &text);

private:
    std::mutex FLock;
    std::string FPath;
    int FSizeLimit = 0;
    bool FLoaded = false;
};
