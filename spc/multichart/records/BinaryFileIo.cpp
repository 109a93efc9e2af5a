// Header and descriptor coding and the file operations under the binary record table.
#include "spc/multichart/records/BinaryFileIo.h"

#include "platform/system/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Codes the header and field descriptors of the record file at fixed byte offsets, and supplies
// the file operations the table is built on. Encoders fill a zeroed string and decoders pick the
// same offsets apart, so the two sides must change together. ReadAt and WriteAt report failure by
// their result and leave the message to the caller, while the functions that create files throw.
// New files are written in full and synced before they are closed, and a replacement takes the
// final name by a rename as its last step.
const char Signature[4] = {0x42, 0x44, 0x53, 0x1A};

// Copies bytes because the descriptor's numbers sit at odd offsets such as 29 and 33. The caller
// must have sized out to cover at + sizeof value.
template <typename T> void Put(std::string &out, size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof value);
}

template <typename T> T Get(const char *bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

[[noreturn]] void Fail(const std::string &text) {
    throw EBinaryVozoFeederError(text);
}

void WriteWhole(int fd, const std::string &path, const std::string &bytes) {
    if (!WriteAt(fd, bytes.data(), bytes.size(), 0) || ::fsync(fd) != 0) {
        // errno is saved first, since close and unlink may overwrite it before the message is
        // built. On failure the descriptor is closed and the file removed; on success the
        // descriptor stays open for the caller to close.
        int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        Fail("CreateTable: Cannot write " + path + ": " + std::strerror(error));
    }
}

} // namespace

bool FileExists(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadAt(int fd, char *data, size_t size, int64_t offset) {
    while (size > 0) {
        ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 is the end of the file, so a range reaching past it counts as a failure
        // even if its first part was read. errno is not set in that case.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

bool WriteAt(int fd, const char *data, size_t size, int64_t offset) {
    while (size > 0) {
        ssize_t put = ::pwrite(fd, data, size, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that makes no progress sets no errno, so one is supplied for callers that
            // print strerror.
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
        offset += put;
    }
    return true;
}

bool HasSignature(const std::string &head) {
    return head.size() >= 4 && std::memcmp(head.data(), Signature, 4) == 0;
}

std::string EncodeHeader(const TBinaryHeader &header) {
    std::string out(BinaryHeaderSize, '\0');
    std::memcpy(out.data(), Signature, 4);
    Put(out, 4, header.Version);
    Put(out, 8, header.RecordSize);
    Put(out, 12, header.RecordCount);
    Put(out, 16, header.FieldCount);
    Put(out, 20, header.Reserved);
    Put(out, 24, header.FirstDeleted);
    Put(out, 28, header.DeletedCount);
    Put(out, 32, header.StartData);
    return out;
}

// Checks neither length nor signature; Open does both before it calls this.
TBinaryHeader DecodeHeader(const std::string &head) {
    const char *p = head.data();
    TBinaryHeader header;
    header.Version = Get<uint32_t>(p + 4);
    header.RecordSize = Get<int32_t>(p + 8);
    header.RecordCount = Get<int32_t>(p + 12);
    header.FieldCount = Get<int32_t>(p + 16);
    header.Reserved = Get<int32_t>(p + 20);
    header.FirstDeleted = Get<int32_t>(p + 24);
    header.DeletedCount = Get<int32_t>(p + 28);
    header.StartData = Get<int32_t>(p + 32);
    return header;
}

std::string EncodeDescriptor(const std::string &ansiName, const TFieldDef &def) {
    std::string out(BinaryDescriptorSize, '\0');
    // The name is copied without a length check. CreateTable limits it beforehand, and the zeroed
    // buffer provides the NUL that DecodeDescriptor looks for within the first 28 bytes.
    std::memcpy(out.data(), ansiName.data(), ansiName.size());
    out[28] = static_cast<char>(def.DataType);
    Put(out, 29, static_cast<int32_t>(FieldSlotWidth(def.DataType, def.Size)));
    Put(out, 33, static_cast<int32_t>(def.Size));
    Put(out, 37, static_cast<int32_t>(def.Precision));
    return out;
}

// def is filled in step by step, so after a false result it may hold partial values and must be
// discarded.
bool DecodeDescriptor(const char *bytes, TFieldDef &def) {
    size_t nameLength = strnlen(bytes, 28);
    if (nameLength == 28)
        return false;
    def.Name = AnsiToUtf8(std::string(bytes, nameLength));
    def.DataType = static_cast<TFieldType>(static_cast<unsigned char>(bytes[28]));
    int32_t width = Get<int32_t>(bytes + 29);
    def.Size = Get<int32_t>(bytes + 33);
    def.Precision = Get<int32_t>(bytes + 37);
    def.Required = false;
    if (!IsStoredFieldType(def.DataType))
        return false;
    if (def.DataType != TFieldType::ftString)
        def.Size = 0; // declared 0 for every other type
    else if (def.Size < 0 || def.Size > INT32_MAX - 4)
        return false;
    // The stored width must agree with type and size: a text of Size 10 needs 14. The bound on
    // Size above keeps that addition of 4 from overflowing.
    return width == FieldSlotWidth(def.DataType, def.Size);
}

std::string WriteTemporaryFile(const std::string &bytes) {
    const char *folder = std::getenv("TMPDIR");
    // mkstemp replaces the X characters in place, so after the call path holds the real name.
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/KvTXXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0)
        Fail("CreateTable: Cannot create a temporary file: " + std::string(std::strerror(errno)));
    WriteWhole(fd, path, bytes);
    ::close(fd);
    return path;
}

// The caller owns the returned descriptor and has to remove or rename the sibling. mkstemp creates
// files private to the owner, hence the change of mode below.
int CreateSibling(const std::string &path, std::string &siblingPath) {
    siblingPath = path + ".XXXXXX";
    int fd = ::mkstemp(siblingPath.data());
    if (fd < 0)
        Fail("Cannot create a file beside " + path + ": " + std::strerror(errno));
    ::fchmod(fd, 0644);
    return fd;
}

void ReplaceFile(const std::string &path, const std::string &bytes) {
    std::string sibling;
    int fd = CreateSibling(path, sibling);
    WriteWhole(fd, sibling, bytes);
    ::close(fd);
    // Until this rename succeeds the old file is untouched; if it fails, the sibling is removed
    // and the old contents remain.
    if (::rename(sibling.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(sibling.c_str());
        Fail("CreateTable: Cannot write " + path + ": " + std::strerror(error));
    }
}
