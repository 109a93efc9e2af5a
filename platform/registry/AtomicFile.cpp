// The locks and the reads of the registry stand-in and the INI files; they are written through
// TryReplaceFile. Locks are flock(2) locks, which the kernel drops when a process dies.
#include "platform/registry/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string ErrorText(const std::string &what, const std::string &path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

} // namespace

bool TFileLock::Lock(const std::string &path, mode_t createMode, std::string &error) {
    Unlock();
    for (;;) {
        bool created = true;
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue; // removed between the two opens
        }
        if (fd < 0) {
            error = ErrorText("cannot open", path, errno);
            return false;
        }
        int result;
        do
            result = flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            error = ErrorText("cannot lock", path, errno);
            close(fd);
            return false;
        }
        struct stat locked {
        }, current{};
        if (fstat(fd, &locked) == 0 && stat(path.c_str(), &current) == 0 && locked.st_dev == current.st_dev &&
            locked.st_ino == current.st_ino) {
            FFd = fd;
            FCreated = created;
            return true;
        }
        close(fd); // another writer replaced the file while we waited
    }
}

void TFileLock::Unlock() {
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
    FCreated = false;
}

bool ReadWholeFile(int fd, std::string &bytes, std::string &error) {
    bytes.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}
