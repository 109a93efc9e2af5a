/*
 * Collects bytes in FBuffer and, each time that reaches MemoryBytes, moves them to the end of a
 * nameless file, so the file holds the earlier bytes and the buffer the later ones. Replay keeps
 * that order by reading the file first. FFileBytes is both the file's length in use and the offset
 * of the next write.
 */
#include "outside/sqliteserver/ReplySpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int OpenTemporaryFile() {
    const char *dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = folder + "/KvSQLiteServer-XXXXXX"; // file systems without O_TMPFILE
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The open descriptor keeps the file usable without a name, and its space is freed on close.
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

} // namespace

TReplySpool::~TReplySpool() {
    if (FFile >= 0)
        ::close(FFile);
}

void TReplySpool::Append(std::string_view bytes) {
    FBuffer.append(bytes);
    if (FBuffer.size() >= MemoryBytes)
        Spill();
}

void TReplySpool::Spill() {
    if (FFile < 0 && (FFile = OpenTemporaryFile()) < 0)
        throw ESpoolError(std::string("no temporary file for the reply: ") + std::strerror(errno));
    size_t done = 0;
    while (done < FBuffer.size()) {
        // FFileBytes moves only after the whole buffer is out, so a short write goes on from done:
        // after 100000 of 262144 bytes the next call writes 162144.
        ssize_t n = ::pwrite(FFile, FBuffer.data() + done, FBuffer.size() - done, static_cast<off_t>(FFileBytes + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ESpoolError(std::string("cannot write the reply's temporary file: ") + std::strerror(errno));
        done += static_cast<size_t>(n);
    }
    FFileBytes += FBuffer.size();
    FBuffer.clear();
}

void TReplySpool::Clear() {
    FBuffer.clear();
    if (FFile >= 0 && FFileBytes > 0)
        [[maybe_unused]] int rc = ::ftruncate(FFile, 0);
    // Reads and writes go by this count, so zeroing it is what discards the old bytes; the
    // descriptor is kept.
    FFileBytes = 0;
}

bool TReplySpool::Replay(const std::function<bool(std::string_view)> &write) {
    std::string chunk;
    for (size_t at = 0; at < FFileBytes;) {
        chunk.resize(std::min(ChunkBytes, FFileBytes - at));
        ssize_t n = ::pread(FFile, chunk.data(), chunk.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ESpoolError(std::string("cannot read the reply's temporary file: ") + std::strerror(errno));
        if (!write(std::string_view(chunk.data(), static_cast<size_t>(n))))
            return false;
        at += static_cast<size_t>(n);
    }
    return FBuffer.empty() || write(FBuffer);
}
