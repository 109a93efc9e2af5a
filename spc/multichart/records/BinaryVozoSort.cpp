// Physical sort of a binary record table. The live records are ordered in memory and written to
// a sibling file that replaces the table by a rename, so a crash or a failed write leaves the
// old file whole; deleted records are dropped on the way.
#include "spc/multichart/records/BinaryFileIo.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fields follow one another in the record without padding, so a slot may be misaligned for its
// type; copying the bytes avoids a misaligned read.
template <typename T> T Load(const char *slot) {
    T value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

// Compares rather than subtracts, because a difference of two int32_t values can overflow.
template <typename T> int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN sorts after every number so that the order stays strict.
int CompareDouble(double a, double b) {
    // Two NaNs tie and keep their present order; a single NaN counts as the greater value, since
    // false sorts before true.
    bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return Compare(nanA, nanB);
    return Compare(a, b);
}

int CompareSlot(const TBinaryField &field, const char *a, const char *b) {
    a += field.Offset();
    b += field.Offset();
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
        return Compare(Load<int16_t>(a), Load<int16_t>(b));
    case TFieldType::ftWord:
        return Compare(Load<uint16_t>(a), Load<uint16_t>(b));
    case TFieldType::ftInteger:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
        return Compare(Load<int32_t>(a), Load<int32_t>(b));
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDateTime:
        return CompareDouble(Load<double>(a), Load<double>(b));
    case TFieldType::ftBoolean: // "False" before "True"
        // Slots holding 1 and 7 are both true and tie.
        return Compare(Load<int16_t>(a) != 0, Load<int16_t>(b) != 0);
    default: {
        // A full slot may hold Size characters, so the search for the end stops there. Bytes are
        // compared unsigned, and on a shared beginning the shorter text comes first: "a", "ab",
        // "b".
        size_t size = static_cast<size_t>(field.Size());
        size_t lengthA = strnlen(a, size), lengthB = strnlen(b, size);
        int order = std::memcmp(a, b, std::min(lengthA, lengthB));
        return order != 0 ? (order < 0 ? -1 : 1) : Compare(lengthA, lengthB);
    }
    }
}

} // namespace

void TBinaryVozoFeeder::Sort(const std::vector<std::string> &fieldNames) {
    CheckActive();
    if (FReadOnly)
        throw EBinaryVozoFeederError("VozoFeeder must be opened for read/write to perform sort.");
    CheckBrowseMode();
    // Key names are resolved before the sibling file exists, so an unknown name throws with
    // nothing to clean up.
    std::vector<const TBinaryField *> keys;
    for (const std::string &name : fieldNames)
        keys.push_back(&FieldByName(name));

    size_t recordSize = static_cast<size_t>(FRecordSize);
    size_t physical = static_cast<size_t>(PhysicalCount());
    // The prefix is everything before the first record; the field descriptors in it are carried
    // over byte for byte.
    std::string prefix(static_cast<size_t>(FHeader.StartData), '\0');
    std::vector<char> records(physical * recordSize);
    if (!ReadAt(FFd, prefix.data(), prefix.size(), 0) ||
        (!records.empty() && !ReadAt(FFd, records.data(), records.size(), FHeader.StartData)))
        throw EBinaryVozoFeederError("GetRecord: Invalid record");

    std::vector<size_t> order;
    order.reserve(static_cast<size_t>(FRecordCount));
    for (size_t p = 0; p < physical; ++p)
        if (IsLive(records.data() + p * recordSize))
            order.push_back(p);
    // Records with equal keys keep their present order. With no keys at all, the sort only drops
    // the deleted records.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const char *a = records.data() + x * recordSize;
        const char *b = records.data() + y * recordSize;
        for (const TBinaryField *key : keys)
            if (int c = CompareSlot(*key, a, b))
                return c < 0;
        return false;
    });

    // Changes go into a copy, so FHeader still describes the old file if writing fails.
    TBinaryHeader header = FHeader;
    header.RecordCount = static_cast<int32_t>(order.size());
    header.RecordSize = FRecordSize;
    header.FirstDeleted = -1;
    header.DeletedCount = 0;
    std::vector<char> sorted(order.size() * recordSize);
    for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(sorted.data() + i * recordSize, records.data() + order[i] * recordSize, recordSize);
    records = {};
    std::string head = EncodeHeader(header);
    std::memcpy(prefix.data(), head.data(), head.size());

    std::string sibling;
    int fd = CreateSibling(FTableName, sibling);
    struct stat info;
    if (::fstat(FFd, &info) == 0)
        ::fchmod(fd, info.st_mode & 07777);
    // The lock is taken and the data flushed before the rename, so the table's name never leads to
    // an unlocked or half-written file. The chain stops at the first step that fails.
    bool written = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteAt(fd, prefix.data(), prefix.size(), 0) &&
                   (sorted.empty() || WriteAt(fd, sorted.data(), sorted.size(), FHeader.StartData)) &&
                   ::fsync(fd) == 0 && ::rename(sibling.c_str(), FTableName.c_str()) == 0;
    if (!written) {
        // Saved first, because close and unlink may overwrite errno.
        int error = errno;
        ::close(fd);
        ::unlink(sibling.c_str());
        throw EBinaryVozoFeederError("Sort: Cannot write " + FTableName + ": " + std::strerror(error));
    }
    ::close(FFd);
    // The old descriptor refers to the replaced file, so the new one takes over along with its
    // lock. Positions have changed, so earlier bookmarks may now name other records, and First
    // reloads the current one.
    FFd = fd;
    FHeader = header;
    FRecordCount = header.RecordCount;
    First();
}
