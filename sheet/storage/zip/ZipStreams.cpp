// Entry streams over zlib (raw deflate, window bits -15, memory level 8). Reads go straight to the
// archive stream at the entry's own position, so no entry is copied into memory; writes of a large
// entry are deflated on a worker thread, one batch behind the caller.
#include "sheet/storage/zip/ZipStreams.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/zip/ZipMessages.h"

namespace sheet {

namespace {

// Presents single zip entries as streams over one shared archive stream, either stored as they are
// or deflated. Each stream remembers where its entry starts and repositions the archive before
// reading, so several can be read in turn. Readers keep a running CRC and raise once the end of
// the entry shows a mismatch. The compressing stream collects batches, hands full ones to a
// worker, and needs Finish to write the remainder and end the deflate data; the decompressing
// stream seeks by restarting and skipping.
constexpr std::size_t ChunkSize = 65536;
// The fastest level: package parts are repetitive markup that it still shrinks about tenfold, and
// the default level costs three times as long on the sheets of a large workbook.
constexpr int CompressionLevel = 1;

// Origin 0 counts from the start, 1 from the current position, anything else from the end: offset
// -10 in a size of 100 gives 90. Range checks are left to the callers.
std::int64_t NewOffset(std::int64_t offset, int origin, std::int64_t current, std::int64_t size) {
    return origin == 0 ? offset : (origin == 1 ? current + offset : size + offset);
}

void FillFromArchive(TStream &archive, std::int64_t at, std::uint8_t *buffer, std::int64_t count,
                     const std::u16string &name) {
    // Another entry's stream may have moved the shared archive. Sequential reads find it in place
    // and need no seek.
    if (archive.Position() != at)
        archive.Seek(at, 0);
    while (count > 0) {
        // A read may deliver less than asked, so it is repeated; getting nothing means the archive
        // ends inside the entry.
        std::int64_t got = archive.Read(buffer, count);
        if (got <= 0)
            throw Exception(FormatMessageText(ZipMessages::DamagedEntry, {name}));
        buffer += got;
        count -= got;
    }
}

} // namespace

std::uint32_t ZipCrc32(std::uint32_t crc, const void *data, std::size_t count) {
    const auto *p = static_cast<const Bytef *>(data);
    uLong value = crc;
    while (count > 0) {
        // zlib takes the length as a uInt, so larger blocks go in pieces of at most 2^30 bytes.
        uInt piece = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        value = crc32(value, p, piece);
        p += piece;
        count -= piece;
    }
    return static_cast<std::uint32_t>(value);
}

TStoredStream::TStoredStream(TStream &archive, std::int64_t start, std::int64_t size, std::uint32_t crc,
                             std::u16string name)
    : FArchive(archive), FStart(start), FSize(size), FWriteMode(false), FExpectedCrc(crc), FName(std::move(name)) {}

TStoredStream::TStoredStream(TStream &archive, std::int64_t start)
    : FArchive(archive), FStart(start), FSize(0), FWriteMode(true) {}

std::int64_t TStoredStream::Read(void *buffer, std::int64_t count) {
    if (FWriteMode)
        throw Exception(ZipMessages::CannotReadCompressionStream);
    // An empty entry has no last byte at which to compare, so it is checked here: the CRC of no
    // data is 0.
    if (FSize == 0 && FExpectedCrc != 0)
        throw Exception(FormatMessageText(ZipMessages::CrcMismatch, {FName}));
    std::int64_t n = std::min(count, FSize - FOffset);
    if (n <= 0)
        return 0;
    auto *bytes = static_cast<std::uint8_t *>(buffer);
    FillFromArchive(FArchive, FStart + FOffset, bytes, n, FName);
    // The CRC needs the bytes in order and once each, so a read counts if it continues the checked
    // part. After reading 100 bytes and seeking back to 0, the second pass is not added again.
    if (FOffset == FCheckedBytes) {
        FCrc = ZipCrc32(FCrc, bytes, static_cast<std::size_t>(n));
        FCheckedBytes += n;
        if (FCheckedBytes == FSize && FCrc != FExpectedCrc)
            throw Exception(FormatMessageText(ZipMessages::CrcMismatch, {FName}));
    }
    FOffset += n;
    return n;
}

std::int64_t TStoredStream::Write(const void *buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    if (FArchive.Position() != FStart + FOffset)
        FArchive.Seek(FStart + FOffset, 0);
    WriteFully(FArchive, buffer, count);
    FCrc = ZipCrc32(FCrc, buffer, static_cast<std::size_t>(count));
    FOffset += count;
    FSize = std::max(FSize, FOffset);
    return count;
}

std::int64_t TStoredStream::Seek(std::int64_t offset, int origin) {
    std::int64_t target = NewOffset(offset, origin, FOffset, FSize);
    if (target < 0 || target > FSize)
        throw Exception(ZipMessages::ReadAfterEnd);
    // A writing stream accepts a seek to where it already is, which serves to ask for the
    // position.
    if (FWriteMode && target != FOffset)
        throw Exception(ZipMessages::CannotSeekCompressionStream);
    FOffset = target;
    return FOffset;
}

// Large entries are deflated on a worker thread while the caller produces the next batch, so
// that writing a big sheet costs about the longer of the two rather than their sum. The two
// batches are all the save holds of an entry at once, so they are full-sized and no larger.
constexpr std::size_t DeflateBatch = 1 << 18;

// Pending belongs to the calling thread. Working belongs to the worker while HasWork is set, and
// may be touched by the caller after that. Mutex guards HasWork, Stop and Error while the worker
// runs.
struct TXCompressStream::TZState {
    z_stream Z{};
    std::vector<std::uint8_t> Output = std::vector<std::uint8_t>(ChunkSize);
    std::vector<std::uint8_t> Pending;
    std::vector<std::uint8_t> Working;
    std::thread Worker;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool HasWork = false, Stop = false;
    std::exception_ptr Error;
};

TXCompressStream::TXCompressStream(TStream &archive)
    : FZ(std::make_unique<TZState>()), FArchive(archive), FStart(archive.Position()) {
    if (deflateInit2(&FZ->Z, CompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(ZipMessages::CompressionError);
}

TXCompressStream::~TXCompressStream() {
    // The worker uses the zlib state, so it must have ended before deflateEnd. Its error is not
    // raised here, and bytes still in Pending are dropped if Finish was not called.
    StopWorker();
    deflateEnd(&FZ->Z);
}

std::int64_t TXCompressStream::Read(void *, std::int64_t) {
    throw Exception(ZipMessages::CannotReadCompressionStream);
}

// Runs on the worker for full batches and on the calling thread for the final one, after the
// worker was joined, so the zlib state has one user at a time.
void TXCompressStream::Deflate(const std::uint8_t *bytes, std::size_t count, int flush) {
    z_stream &z = FZ->Z;
    // With Z_FINISH the loop is entered even for zero bytes, because an empty entry still needs
    // its end-of-stream block.
    while (count > 0 || flush == Z_FINISH) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        z.next_in = const_cast<Bytef *>(bytes);
        z.avail_in = piece;
        // The flush mode goes with the last piece; finishing earlier would end the stream before
        // the remaining input.
        const int pieceFlush = piece == count ? flush : Z_NO_FLUSH;
        for (;;) {
            z.next_out = FZ->Output.data();
            z.avail_out = static_cast<uInt>(FZ->Output.size());
            int rc = deflate(&z, pieceFlush);
            if (rc == Z_STREAM_ERROR)
                throw Exception(ZipMessages::CompressionError);
            std::size_t produced = FZ->Output.size() - z.avail_out;
            if (produced > 0)
                WriteFully(FArchive, FZ->Output.data(), static_cast<std::int64_t>(produced));
            // A full output buffer may mean that zlib holds more, so an ordinary piece is done
            // when the input is used up and room is left. The final one goes on until zlib reports
            // the end of the stream.
            if (pieceFlush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0))
                break;
        }
        bytes += piece;
        count -= piece;
        // Without this return a finishing call would loop again with count 0.
        if (pieceFlush == Z_FINISH)
            return;
    }
}

void TXCompressStream::WorkerLoop() {
    TZState &z = *FZ;
    std::unique_lock<std::mutex> lock(z.Mutex);
    for (;;) {
        z.Changed.wait(lock, [&] { return z.HasWork || z.Stop; });
        // Stop matters when no batch is waiting, so work handed over before it is still done.
        if (!z.HasWork)
            return;
        // The lock is released while deflating, so the caller can go on filling Pending.
        lock.unlock();
        try {
            Deflate(z.Working.data(), z.Working.size(), Z_NO_FLUSH);
        } catch (...) {
            lock.lock();
            z.Error = std::current_exception();
            // HasWork is cleared on failure too; otherwise a waiting caller would hang. The thread
            // then ends but stays joinable, so HandOver does not start another.
            z.HasWork = false;
            z.Changed.notify_all();
            return;
        }
        lock.lock();
        z.Working.clear();
        z.HasWork = false;
        z.Changed.notify_all();
    }
}

// Waits for the batch in work; a failure of the worker is raised here.
void TXCompressStream::AwaitWorker() {
    TZState &z = *FZ;
    std::unique_lock<std::mutex> lock(z.Mutex);
    z.Changed.wait(lock, [&] { return !z.HasWork; });
    // Error stays set, so later calls raise it again.
    if (z.Error)
        std::rethrow_exception(z.Error);
}

void TXCompressStream::HandOver() {
    TZState &z = *FZ;
    // The thread starts with the first full batch; entries below 256 KB are deflated by Finish
    // without one.
    if (!z.Worker.joinable())
        z.Worker = std::thread([this] { WorkerLoop(); });
    // Working is read without the lock, so the swap has to wait until the worker is done with it.
    AwaitWorker();
    {
        std::lock_guard<std::mutex> lock(z.Mutex);
        std::swap(z.Pending, z.Working);
        z.HasWork = true;
    }
    z.Changed.notify_all();
    z.Pending.clear();
}

void TXCompressStream::StopWorker() {
    TZState &z = *FZ;
    // There is nothing to do if no worker was started or it is already joined, which lets the
    // destructor follow Finish.
    if (!z.Worker.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(z.Mutex);
        z.Changed.wait(lock, [&] { return !z.HasWork; });
        z.Stop = true;
    }
    z.Changed.notify_all();
    z.Worker.join();
}

std::int64_t TXCompressStream::Write(const void *buffer, std::int64_t count) {
    if (FFinished)
        throw Exception(ZipMessages::CompressionError);
    if (count <= 0)
        return 0;
    const auto *p = static_cast<const std::uint8_t *>(buffer);
    const auto n = static_cast<std::size_t>(count);
    // CRC and count are taken from the uncompressed bytes as they arrive, independent of the
    // worker's progress.
    FCrc = ZipCrc32(FCrc, p, n);
    FCount += n;
    std::vector<std::uint8_t> &pending = FZ->Pending;
    for (std::size_t done = 0; done < n;) {
        if (pending.capacity() < DeflateBatch)
            pending.reserve(DeflateBatch);
        // A write of 300000 bytes into an empty Pending hands over 262144 and leaves 37856 for the
        // next write or Finish.
        const std::size_t piece = std::min(n - done, DeflateBatch - pending.size());
        pending.insert(pending.end(), p + done, p + done + piece);
        done += piece;
        if (pending.size() == DeflateBatch)
            HandOver();
    }
    return count;
}

std::int64_t TXCompressStream::Seek(std::int64_t offset, int origin) {
    auto here = static_cast<std::int64_t>(FCount);
    // The end of the stream is the current position, so any seek that would move is refused.
    if (NewOffset(offset, origin, here, here) != here)
        throw Exception(ZipMessages::CannotSeekCompressionStream);
    return here;
}

void TXCompressStream::Finish() {
    if (FFinished)
        return;
    // Earlier batches must be in the archive before the rest is deflated, and the worker must be
    // gone before this thread uses the zlib state.
    StopWorker();
    if (FZ->Error)
        std::rethrow_exception(FZ->Error);
    Deflate(FZ->Pending.data(), FZ->Pending.size(), Z_FINISH);
    FZ->Pending.clear();
    // Set after the last bytes are out; from then on Write raises and a second Finish does
    // nothing.
    FFinished = true;
}

struct TXDecompressStream::TZState {
    z_stream Z{};
};

TXDecompressStream::TXDecompressStream(TStream &archive, std::int64_t start, std::uint64_t compressedSize,
                                       std::uint64_t uncompressedSize, std::uint32_t crc, std::u16string name)
    : FZ(std::make_unique<TZState>()), FArchive(archive), FStart(start), FCompressedSize(compressedSize),
      FUncompressedSize(uncompressedSize), FExpectedCrc(crc), FName(std::move(name)),
      FInput(static_cast<std::size_t>(std::min<std::uint64_t>(compressedSize, ChunkSize))) {
    if (inflateInit2(&FZ->Z, -15) != Z_OK)
        throw Exception(ZipMessages::CompressionError);
}

TXDecompressStream::~TXDecompressStream() {
    inflateEnd(&FZ->Z);
}

void TXDecompressStream::Damaged() const {
    throw Exception(FormatMessageText(ZipMessages::DamagedEntry, {FName}));
}

void TXDecompressStream::Restart() {
    inflateReset(&FZ->Z);
    // Leftover input belongs to a later place in the entry and must be dropped, so that LoadInput
    // starts again from the first byte. FPosition is kept, as Read still has to reach it.
    FZ->Z.avail_in = 0;
    FInputOffset = 0;
    FProduced = 0;
    FCrc = 0;
    FEnded = false;
    FChecked = false;
}

void TXDecompressStream::LoadInput() {
    z_stream &z = FZ->Z;
    // zlib reads directly from FInput, so the buffer is refilled once its bytes are used up, and
    // not beyond the compressed size.
    if (z.avail_in > 0 || FInputOffset >= FCompressedSize)
        return;
    auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(FInput.size(), FCompressedSize - FInputOffset));
    FillFromArchive(FArchive, FStart + static_cast<std::int64_t>(FInputOffset), FInput.data(),
                    static_cast<std::int64_t>(piece), FName);
    FInputOffset += piece;
    z.next_in = FInput.data();
    z.avail_in = static_cast<uInt>(piece);
}

// One inflate step into the window; false when nothing more can come.
bool TXDecompressStream::Step(std::uint8_t *buffer, std::size_t count) {
    z_stream &z = FZ->Z;
    LoadInput();
    z.next_out = buffer;
    z.avail_out = static_cast<uInt>(count);
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END)
        FEnded = true;
    else if (rc == Z_BUF_ERROR)
        return z.avail_in > 0 || FInputOffset < FCompressedSize;
    else if (rc != Z_OK)
        Damaged();
    return true;
}

// Inflates exactly `count` bytes (the caller keeps within the uncompressed size).
void TXDecompressStream::Inflate(std::uint8_t *buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // Ending before the size the directory gives is as damaged as bad data.
        if (FEnded)
            Damaged();
        bool more = Step(buffer + done, count - done);
        // What zlib left free in the window tells how much it produced, which may be nothing for a
        // step that just took in input.
        std::size_t got = count - done - FZ->Z.avail_out;
        done += got;
        if (!more && got == 0)
            Damaged();
    }
    // Skipped bytes come through here as well, so the CRC covers the entry from its start.
    FCrc = ZipCrc32(FCrc, buffer, count);
    FProduced += count;
}

// At the stated size the deflate data must end there, and the CRC must match.
void TXDecompressStream::CheckEnd() {
    std::uint8_t spare;
    // The end marker may still be unread after the last data byte. Stepping with one spare byte
    // finds it; if that byte gets filled, the entry holds more than the stated size.
    while (!FEnded) {
        bool more = Step(&spare, 1);
        if (FZ->Z.avail_out == 0 || (!more && !FEnded))
            Damaged();
    }
    if (FCrc != FExpectedCrc)
        throw Exception(FormatMessageText(ZipMessages::CrcMismatch, {FName}));
    FChecked = true;
}

std::int64_t TXDecompressStream::Read(void *buffer, std::int64_t count) {
    // Deflate data cannot be read backwards, so an earlier position means starting over. After
    // reading to 10000, a seek to 5000 restarts and skips 4096 and then 904 bytes.
    if (FPosition < FProduced)
        Restart();
    std::uint8_t skip[4096];
    while (FProduced < FPosition) {
        auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof skip, FPosition - FProduced));
        Inflate(skip, n);
        if (FProduced == FUncompressedSize)
            CheckEnd();
    }
    // An entry of size 0 is at its end before anything was inflated, so this is where it gets
    // checked.
    if (FProduced == FUncompressedSize && !FChecked)
        CheckEnd();
    if (count <= 0 || FPosition >= FUncompressedSize)
        return 0;
    auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count), FUncompressedSize - FPosition));
    // One call returns at most 2^30 bytes; a caller that wants more has to read again.
    n = std::min<std::size_t>(n, 1u << 30);
    Inflate(static_cast<std::uint8_t *>(buffer), n);
    FPosition += n;
    if (FProduced == FUncompressedSize)
        CheckEnd();
    return static_cast<std::int64_t>(n);
}

std::int64_t TXDecompressStream::Seek(std::int64_t offset, int origin) {
    auto size = static_cast<std::int64_t>(FUncompressedSize);
    std::int64_t target = NewOffset(offset, origin, static_cast<std::int64_t>(FPosition), size);
    if (target < 0 || target > size)
        throw Exception(ZipMessages::ReadAfterEnd);
    // The target is just noted here; the next Read does the restarting or skipping, so seeks
    // without a read cost nothing.
    FPosition = static_cast<std::uint64_t>(target);
    return target;
}

} // namespace sheet
