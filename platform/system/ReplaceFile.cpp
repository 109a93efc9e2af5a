// Unnamed (or named) temporary file, fsync, rename and folder fsync.
#include "platform/system/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

} // namespace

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

bool TryReplaceFile(const std::string &path, std::string_view bytes, mode_t mode, std::string &error, int *keptFd) {
    static std::atomic<unsigned> counter{0};
    auto nextTemp = [&] { return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++); };
    // The new contents first go to a file without a name, so that a crash while they are written
    // leaves nothing beside the target; it gets its name once it is whole. Where the file system
    // has no unnamed files, a named temporary does.
    std::string temp;
    int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    const bool unnamed = fd >= 0;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = nextTemp();
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            error = ErrorText("cannot create", temp, errno);
            return false;
        }
    }
    auto fail = [&](const std::string &what, const std::string &name) {
        int code = errno;
        close(fd);
        if (!temp.empty())
            unlink(temp.c_str());
        error = ErrorText(what, name, code);
        return false;
    };
    // The creation mode passed through the umask; an explicit mode (kept from the old file) must not.
    if (fchmod(fd, mode) != 0)
        return fail("cannot set the mode of", unnamed ? path : temp);
    if (!WriteAll(fd, bytes))
        return fail("cannot write", unnamed ? path : temp);
    if (fsync(fd) != 0)
        return fail("cannot flush", unnamed ? path : temp);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; temp.empty(); ++attempt) {
            temp = nextTemp();
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            const int code = errno;
            temp.clear();
            if (code != EEXIST || attempt > 100) {
                errno = code;
                return fail("cannot replace", path);
            }
        }
    }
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

int WriteWholeFile(const std::string &path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path resolved = std::filesystem::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // A file its owner made read-only stays protected, as when it was written in place.
        if (access(target.c_str(), W_OK) != 0)
            return errno;
        std::string error;
        if (!TryReplaceFile(target.string(), bytes, old.st_mode & 07777, error))
            return errno ? errno : EIO;
        // An administrator saving a user's file leaves it the user's.
        if (chown(target.c_str(), old.st_uid, old.st_gid) != 0) {
            // Only an administrator may give a file away; anyone else's save stays theirs.
        }
        return 0;
    }
    const bool existed = access(path.c_str(), F_OK) == 0;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return errno;
    bool failed = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
    int code = failed ? errno : 0;
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        code = errno;
    }
    if (!failed)
        return 0;
    if (!existed)
        std::remove(path.c_str()); // no half-written new file
    return code ? code : EIO;
}
