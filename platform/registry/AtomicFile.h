// Safe replacement of small settings files (registry hives, INI files): the new contents go to a
// temporary file beside the target, are flushed to disk and renamed over it, so readers and a crash
// see either the old file or the new one. A lock on the file itself serialises writers in all processes.
#pragma once

#include "platform/system/ReplaceFile.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

// An exclusive advisory lock on the file at a path, created empty when missing. Since writers
// replace the file by renaming, the lock is taken again until it sits on the file the path names.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock() { Unlock(); }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    bool Lock(const std::string &path, mode_t createMode, std::string &error);
    void Unlock();
    // The locked file, open for reading; -1 when not locked.
    int Fd() const { return FFd; }
    // True when Lock made the file; a writer that then fails removes it again.
    bool Created() const { return FCreated; }

private:
    int FFd = -1;
    bool FCreated = false;
};

// Reads the whole file from the start of an open descriptor.
bool ReadWholeFile(int fd, std::string &bytes, std::string &error);
