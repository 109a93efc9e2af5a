// Memory, file and shifted streams of the imaging unit.
#include "shared/services/imaging/Stream.h"

#include "platform/system/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

// Moves bytes through streams built on three virtual calls, Read, Write and Seek, from which Size,
// ReadBuffer and WriteBuffer are made. Read and Write start at the stream's own FPosition and
// advance it by the bytes moved, while Seek sets it without holding it to the data. The memory
// stream grows when written past its end; the shifted stream cuts transfers off at its fixed end.
// Two free functions carry whole files as byte vectors.
std::int64_t TStream::Size() {
    std::int64_t here = Position();
    std::int64_t end = Seek(0, soEnd);
    Seek(here, soBeginning);
    return end;
}

void TStream::ReadBuffer(void *buffer, std::int64_t count) {
    // A short read throws after the bytes that did arrive were copied and the position moved, so a
    // caller that goes on must seek back first.
    if (count != 0 && Read(buffer, count) != count)
        throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void *buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count)
        throw EStreamError("Stream write error");
}

std::int64_t TMemoryStream::Read(void *buffer, std::int64_t count) {
    std::int64_t n = std::min<std::int64_t>(count, std::int64_t(FData.size()) - FPosition);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, FData.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void *buffer, std::int64_t count) {
    if (count <= 0 || FPosition < 0)
        return 0;
    // A position past the end is allowed: with 4 bytes, position 6 and count 3 the data grows to
    // 9, and bytes 4 and 5 become zero.
    if (FPosition + count > std::int64_t(FData.size()))
        FData.resize(size_t(FPosition + count));
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : std::int64_t(FData.size());
    FPosition = base + offset;
    return FPosition;
}

std::vector<std::uint8_t> ReadFileBytes(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EStreamError(std::string("Cannot open file \"") + path + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const char *path, const std::vector<std::uint8_t> &bytes) {
    // Replaced whole: a picture that cannot be written leaves the file as it was.
    if (WriteWholeFile(path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size())) != 0)
        throw EStreamError(std::string("Cannot write file \"") + path + "\"");
}

// Keeps both pointers without copying, so the two blocks must outlive the stream, and writes land
// in the caller's memory.
TShiftedMemoryStream::TShiftedMemoryStream(void *shiftBuffer, std::int64_t shiftLength, void *memory,
                                           std::int64_t memorySize)
    : FBufferForShift(static_cast<std::uint8_t *>(shiftBuffer)), FShiftLength(shiftLength),
      FMemPtr(static_cast<std::uint8_t *>(memory)), FMemSize(memorySize) {}

// Gives the bytes that can still move: with parts of 3 and 4 bytes, position 1 and count 10 give
// 6. A position before the start or past the end gives 0.
std::int64_t TShiftedMemoryStream::Clip(std::int64_t count) const {
    if (FPosition < 0 || count < 0)
        return 0;
    return std::max<std::int64_t>(0, std::min(count, FShiftLength + FMemSize - FPosition));
}

std::uint8_t *TShiftedMemoryStream::At(std::int64_t position) const {
    return position < FShiftLength ? FBufferForShift + position : FMemPtr + (position - FShiftLength);
}

std::int64_t TShiftedMemoryStream::Read(void *buffer, std::int64_t count) {
    std::int64_t n = Clip(count);
    auto *out = static_cast<std::uint8_t *>(buffer);
    // Copied in at most two runs: the part of the made-up head, then the block.
    for (std::int64_t done = 0; done < n;) {
        std::int64_t p = FPosition + done;
        // A run stops at the border because the parts are not adjacent in memory: 6 bytes from
        // position 1 with a 3-byte head go as 2, then 4.
        std::int64_t run = p < FShiftLength ? std::min(n - done, FShiftLength - p) : n - done;
        std::memcpy(out + done, At(p), size_t(run));
        done += run;
    }
    FPosition += n;
    return n;
}

std::int64_t TShiftedMemoryStream::Write(const void *buffer, std::int64_t count) {
    std::int64_t n = Clip(count);
    auto *in = static_cast<const std::uint8_t *>(buffer);
    for (std::int64_t done = 0; done < n;) {
        std::int64_t p = FPosition + done;
        std::int64_t run = p < FShiftLength ? std::min(n - done, FShiftLength - p) : n - done;
        std::memcpy(At(p), in + done, size_t(run));
        done += run;
    }
    // Moved after the loop, since p is reckoned from the old position plus done.
    FPosition += n;
    return n;
}

std::int64_t TShiftedMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : FShiftLength + FMemSize;
    FPosition = base + offset;
    return FPosition;
}
