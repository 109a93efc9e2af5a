// Temporary file, fsync, rename and folder fsync: the write path of the registry stand-in and the
// INI files. Locks are flock(2) locks, which the kernel drops when a process dies.
#include "platform/registry/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::string ErrorText(const std::string &what, const std::string &path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

std::string FolderOf(const std::string &path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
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

bool TryReplaceFile(const std::string &path, std::string_view bytes, mode_t mode, std::string &error, int *keptFd) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            error = ErrorText("cannot create", temp, errno);
            return false;
        }
    }
    auto fail = [&](const std::string &what, const std::string &name) {
        int code = errno;
        close(fd);
        unlink(temp.c_str());
        error = ErrorText(what, name, code);
        return false;
    };
    // The creation mode passed through the umask; an explicit mode (kept from the old file) must not.
    if (fchmod(fd, mode) != 0)
        return fail("cannot set the mode of", temp);
    if (!WriteAll(fd, bytes))
        return fail("cannot write", temp);
    if (fsync(fd) != 0)
        return fail("cannot flush", temp);
    if (rename(temp.c_str(), path.c_str()) != 0)
        return fail("cannot replace", path);
    int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    if (keptFd)
        *keptFd = fd;
    else
        close(fd);
    return true;
}
