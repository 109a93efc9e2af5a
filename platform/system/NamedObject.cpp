// Named blocks over shm_open. Whether a block is in use is told by flock: every holder keeps a
// shared lock on its descriptor, and the kernel drops it when the holder dies. Opening and closing
// run under one lock file per user (for all name spaces), so that a block is never removed while
// another process opens it. A block nobody holds is as good as gone: the process that ends as its
// last holder removes its name, and the names of holders that died are removed at the next start.
#include "platform/system/NamedObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

constexpr uint32_t kMagic = 0x4B564F42; // "KVOB"
constexpr size_t kHeaderSize = 64;      // keeps the data aligned for any type

struct TBlockHeader {
    uint32_t Magic;
    uint32_t Kind;
    uint64_t Size;
};

std::string SystemError(const std::string &what, int code) {
    return what + ": " + std::strerror(code);
}

// Serialises opening and closing of named blocks among all processes of the user.
class TNamespaceLock {
public:
    TNamespaceLock() {
        std::string name = "/korvane-" + std::to_string(getuid()) + ".lock";
        FFd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        if (FFd < 0) {
            FError = SystemError("cannot open the lock of named objects", errno);
            return;
        }
        while (flock(FFd, LOCK_EX) != 0)
            if (errno != EINTR) {
                FError = SystemError("cannot lock the named objects", errno);
                close(FFd);
                FFd = -1;
                return;
            }
    }
    ~TNamespaceLock() {
        if (FFd >= 0)
            close(FFd);
    }
    bool Locked(std::string &error) const {
        if (FFd < 0)
            error = FError;
        return FFd >= 0;
    }

private:
    int FFd = -1;
    std::string FError;
};

std::string UserPrefix() {
    return "korvane-" + std::to_string(getuid());
}

// The named blocks this process holds, so that it can remove the names of those it is the last
// holder of when it ends. Never destroyed: blocks in static objects close after the exit handlers.
struct TOpenObjects {
    std::mutex Lock;
    std::set<TNamedObject *> Objects;
    pid_t Owner = getpid();
};

TOpenObjects &OpenObjects() {
    static auto *objects = new TOpenObjects;
    return *objects;
}

// Under the lock of named objects: nobody holds a block that nobody has locked. A run in a name
// space of its own clears only that space, so that runs side by side never take each other's
// names while their holders are still being looked at.
void RemoveUnheldLocked() {
    DIR *folder = opendir("/dev/shm");
    if (!folder)
        return;
    const std::string user = UserPrefix();
    const std::string lockName = user + ".lock";
    const std::string space = NamedObjectNamespace();
    const std::string own = space.empty() ? std::string() : user + "." + space + "-";
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= user.size() || name.compare(0, user.size(), user) != 0 || name == lockName ||
            (name[user.size()] != '-' && name[user.size()] != '.'))
            continue;
        if (!own.empty() && name.compare(0, own.size(), own) != 0)
            continue;
        const std::string posixName = "/" + name;
        const int fd = shm_open(posixName.c_str(), O_RDWR, 0);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            shm_unlink(posixName.c_str());
        close(fd);
    }
    closedir(folder);
}

uint64_t Fnv1a(const std::string &text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool StripPrefix(std::string &name, const char *prefix) {
    size_t length = std::strlen(prefix);
    if (name.size() < length || strncasecmp(name.c_str(), prefix, length) != 0)
        return false;
    name.erase(0, length);
    return true;
}

} // namespace

std::string NamedObjectNamespace() {
    const char *value = std::getenv("KORVANE_OBJECT_NAMESPACE");
    std::string kept;
    for (const char *c = value; c && *c; ++c)
        if ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_')
            kept += *c;
    return kept;
}

void RemoveUnheldNamedObjects() {
    TNamespaceLock lock;
    std::string ignored;
    if (lock.Locked(ignored))
        RemoveUnheldLocked();
}

void ForgetNamesAtExit() {
    TNamespaceLock lock;
    std::string ignored;
    if (!lock.Locked(ignored))
        return;
    TOpenObjects &objects = OpenObjects();
    const std::lock_guard<std::mutex> guard(objects.Lock);
    // A child that was forked and exits shares the parent's descriptors and their locks.
    if (objects.Owner != getpid())
        return;
    for (TNamedObject *object : objects.Objects)
        object->ForgetNameIfLast();
}

std::string PosixObjectName(const std::string &windowsName) {
    std::string name = windowsName;
    if (!StripPrefix(name, "Global\\"))
        StripPrefix(name, "Local\\");
    static const char *const hex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    constexpr size_t kLongest = 200; // well below NAME_MAX with the prefix
    if (escaped.size() > kLongest) {
        char hash[17];
        snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
        escaped = escaped.substr(0, kLongest - 17) + "~" + hash;
    }
    const std::string space = NamedObjectNamespace();
    return "/" + UserPrefix() + (space.empty() ? "" : "." + space) + "-" + escaped;
}

void *TNamedObject::Data() const {
    return FBase ? static_cast<char *>(FBase) + kHeaderSize : nullptr;
}

bool TNamedObject::Open(TNamedObjectKind kind, const std::string &name, size_t size, bool create,
                        const std::function<void(void *)> &init, std::string &error) {
    Close();
    if (name.empty()) {
        if (!create) {
            error = "an object without a name cannot be opened";
            return false;
        }
        FMapped = kHeaderSize + size;
        void *base = mmap(nullptr, FMapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            error = SystemError("cannot map memory", errno);
            return false;
        }
        FBase = base;
        FSize = size;
        FExisted = false;
        init(Data());
        return true;
    }

    TNamespaceLock lock;
    if (!lock.Locked(error))
        return false;
    static std::once_flag started;
    std::call_once(started, [] {
        RemoveUnheldLocked();
        std::atexit(ForgetNamesAtExit);
    });
    std::string posixName = PosixObjectName(name);
    int fd = shm_open(posixName.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        error = errno == ENOENT ? "no object named \"" + name + "\" exists"
                                : SystemError("cannot open \"" + name + "\"", errno);
        return false;
    }
    auto fail = [&](const std::string &why) {
        close(fd);
        error = why;
        return false;
    };
    bool inUse = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (inUse && errno != EWOULDBLOCK)
        return fail(SystemError("cannot lock \"" + name + "\"", errno));
    void *base = nullptr;
    size_t mapped = 0;
    if (!inUse) {
        // Nobody holds it: new, or left behind by a program that ended without closing it.
        if (!create) {
            shm_unlink(posixName.c_str());
            return fail("no object named \"" + name + "\" exists");
        }
        mapped = kHeaderSize + size;
        if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(mapped)) != 0)
            return fail(SystemError("cannot size \"" + name + "\"", errno));
        base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED)
            return fail(SystemError("cannot map \"" + name + "\"", errno));
        auto *header = static_cast<TBlockHeader *>(base);
        header->Kind = static_cast<uint32_t>(kind);
        header->Size = size;
        init(static_cast<char *>(base) + kHeaderSize);
        header->Magic = kMagic;
    } else {
        struct stat info {};
        if (fstat(fd, &info) != 0 || static_cast<size_t>(info.st_size) < kHeaderSize)
            return fail("the object \"" + name + "\" is damaged");
        mapped = static_cast<size_t>(info.st_size);
        base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED)
            return fail(SystemError("cannot map \"" + name + "\"", errno));
        auto *header = static_cast<TBlockHeader *>(base);
        if (header->Magic != kMagic || header->Kind != static_cast<uint32_t>(kind) ||
            header->Size > mapped - kHeaderSize) {
            munmap(base, mapped);
            return fail("the name \"" + name + "\" belongs to an object of another kind");
        }
        size = header->Size;
    }
    flock(fd, LOCK_SH);
    FBase = base;
    FMapped = mapped;
    FSize = size;
    FFd = fd;
    FExisted = inUse;
    FPosixName = posixName;
    TOpenObjects &objects = OpenObjects();
    const std::lock_guard<std::mutex> guard(objects.Lock);
    objects.Objects.insert(this);
    return true;
}

void TNamedObject::ForgetNameIfLast() {
    if (FPosixName.empty())
        return;
    flock(FFd, LOCK_UN);
    const int probe = shm_open(FPosixName.c_str(), O_RDWR, 0);
    struct stat mine {};
    struct stat named {};
    if (probe >= 0 && fstat(FFd, &mine) == 0 && fstat(probe, &named) == 0 && mine.st_ino == named.st_ino &&
        flock(probe, LOCK_EX | LOCK_NB) == 0) {
        shm_unlink(FPosixName.c_str());
        // The block stays mapped for what still runs; only its name is gone.
        FPosixName.clear();
    }
    if (probe >= 0)
        close(probe);
    flock(FFd, LOCK_SH);
}

void TNamedObject::Leave() {
    FMapped = 0;
    Close();
}

void TNamedObject::Close() {
    if (!FBase)
        return;
    if (FFd < 0) {
        if (FMapped)
            munmap(FBase, FMapped);
    } else {
        TNamespaceLock lock;
        {
            TOpenObjects &objects = OpenObjects();
            const std::lock_guard<std::mutex> guard(objects.Lock);
            objects.Objects.erase(this);
        }
        if (FMapped)
            munmap(FBase, FMapped);
        flock(FFd, LOCK_UN);
        std::string ignored;
        if (lock.Locked(ignored) && !FPosixName.empty() && flock(FFd, LOCK_EX | LOCK_NB) == 0)
            shm_unlink(FPosixName.c_str());
        close(FFd);
    }
    FBase = nullptr;
    FFd = -1;
    FMapped = FSize = 0;
    FExisted = false;
    FPosixName.clear();
}
