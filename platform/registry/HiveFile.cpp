// Cache and write path of the hive files. Readers need no lock: files are only ever replaced by
// rename, so a reader sees one whole version. Writers lock the file, re-read it and replace it.
#include "platform/registry/HiveFile.h"

#include "platform/registry/AtomicFile.h"
#include "platform/registry/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// Keeps one shared object per hive path, holding the parsed contents with the descriptor and stat
// of the file they came from. Read hands out the cached contents while a fresh stat still matches,
// and parses again otherwise; Change edits a newly read copy under the file lock, replaces the
// file and caches the result. The contents are handed out as shared const data, so a caller's
// snapshot stays intact when the cache moves on. FMutex orders the threads of this process, the
// file lock the processes.
bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

std::string FolderOf(const std::string &path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

// KORVANE_REGISTRY_DIR, else $XDG_CONFIG_HOME/korvane/registry, else ~/.config/korvane/registry.
std::string RegistryFolder() {
    // A variable that is set but empty counts as unset here and below.
    if (const char *folder = std::getenv("KORVANE_REGISTRY_DIR"); folder && *folder)
        return folder;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/korvane/registry";
    const char *home = std::getenv("HOME");
    std::string homeFolder = home && *home ? home : "";
    if (homeFolder.empty())
        if (const passwd *user = getpwuid(getuid()))
            homeFolder = user->pw_dir;
    return homeFolder + "/.config/korvane/registry";
}

// Entries are never removed, so the reference stays valid until the statics are destroyed. The
// title of the first call for a path is kept, and later ones are ignored.
THiveFile &THiveFile::For(const std::string &path, const std::string &title) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<THiveFile>> files;
    std::lock_guard lock(mutex);
    auto &slot = files[path];
    if (!slot)
        slot.reset(new THiveFile(path, title));
    return *slot;
}

// Called with FMutex held, like Keep. Snapshots already handed out keep their data alive.
void THiveFile::Forget() {
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
    FData.reset();
}

// Takes over the descriptor. Holding it open stops the system from reusing the inode number, so a
// replacement file cannot pass for the cached one. The stat comes from the descriptor, not the
// path, and so describes the file actually parsed.
void THiveFile::Keep(std::shared_ptr<const THiveData> data, int fd) {
    Forget();
    FData = std::move(data);
    FFd = fd;
    fstat(fd, &FStat);
}

std::shared_ptr<const THiveData> THiveFile::Read() {
    std::lock_guard lock(FMutex);
    struct stat current {};
    if (stat(FPath.c_str(), &current) != 0) {
        // A missing file or folder reads as an empty registry; other failures, such as denied
        // access, must not look like lost settings.
        if (errno != ENOENT && errno != ENOTDIR)
            throw ERegistryError("cannot read registry file " + FPath + ": " + std::strerror(errno));
        Forget();
        static const auto empty = std::make_shared<const THiveData>();
        return empty;
    }
    if (FData && SameFile(current, FStat))
        return FData;
    int fd = open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes, error;
    if (fd < 0 || !ReadWholeFile(fd, bytes, error)) {
        if (fd >= 0)
            close(fd);
        else
            error = std::strerror(errno);
        throw ERegistryError("cannot read registry file " + FPath + ": " + error);
    }
    std::shared_ptr<const THiveData> data;
    try {
        data = std::make_shared<const THiveData>(THiveData::Parse(bytes, FPath));
    } catch (...) {
        // Keep has not run yet, so the descriptor is still ours to close and the earlier cache
        // stays in place.
        close(fd);
        throw;
    }
    Keep(data, fd);
    return FData;
}

void THiveFile::Change(const std::function<bool(THiveData &)> &change) {
    std::lock_guard lock(FMutex);
    std::error_code ignored;
    std::filesystem::path folder = FolderOf(FPath);
    if (!std::filesystem::is_directory(folder, ignored)) {
        // Errors are passed over here because an unusable folder makes the lock below fail with a
        // message.
        std::filesystem::create_directories(folder, ignored);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    }
    TFileLock fileLock;
    std::string error, bytes;
    if (!fileLock.Lock(FPath, 0600, error))
        throw ERegistryError("cannot lock registry file: " + error);
    if (!ReadWholeFile(fileLock.Fd(), bytes, error))
        throw ERegistryError("cannot read registry file " + FPath + ": " + error);
    // Starts from the bytes read under the lock, not from FData, so changes saved by another
    // process in the meantime are kept.
    THiveData data = THiveData::Parse(bytes, FPath);
    // The callback must not call Change for the same path: flock treats the second descriptor as a
    // rival and would wait forever.
    if (!change(data))
        return;
    int fd = -1;
    if (!TryReplaceFile(FPath, data.Format(FTitle), 0600, error, &fd))
        throw ERegistryError("cannot save registry file: " + error);
    Keep(std::make_shared<const THiveData>(std::move(data)), fd);
}
