// Temporary file, fsync, rename and folder fsync.
#include "platform/system/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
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
