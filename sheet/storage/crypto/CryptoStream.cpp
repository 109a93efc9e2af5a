// The transforming stream.
#include "sheet/storage/crypto/CryptoStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// FBlockSize is asked of FTransform, so that member must be declared first. The inner size is
// taken once, for reading only, and later tells Read where the data ends.
TCryptoStream::TCryptoStream(TStream &inner, std::shared_ptr<ICryptoTransform> transform, bool writing)
    : FInner(inner), FWriting(writing), FTransform(std::move(transform)), FInnerSize(writing ? 0 : inner.Size()),
      FBlockSize(FTransform->BlockSizeBytes()), FHeld(std::make_unique<std::uint8_t[]>(HeldCapacity)) {}

// The inner stream must still exist here, as the tail is written now. During unwinding it is
// dropped, since an exception leaving a destructor then would end the program.
TCryptoStream::~TCryptoStream() {
    if (FWriting && std::uncaught_exceptions() == 0)
        FinishWrite();
}

void TCryptoStream::FinishWrite() {
    // Nothing at all for an empty tail.
    int produced = 0;
    // The final flag rounds up: with 16-byte blocks, 5 held bytes become 16 written.
    if (FHeldCount > 0)
        FTransform->EncryptBuffer(FHeld.get(), FHeldCount, produced, true, HeldCapacity);
    FHeldCount = 0;
    WriteFully(FInner, FHeld.get(), produced);
}

// Encrypts whole blocks and holds the rest. With 16-byte blocks, 5 bytes held and 30 given,
// pending is 35: a chunk of 32 takes 27 new bytes, and 3 stay held.
std::int64_t TCryptoStream::Write(const void *buffer, std::int64_t count) {
    auto *source = static_cast<const std::uint8_t *>(buffer);
    std::int64_t pending = FHeldCount + count;
    while (pending >= FBlockSize) {
        int chunk = pending > ChunkSize ? ChunkSize : static_cast<int>(pending / FBlockSize * FBlockSize);
        int fill = chunk - FHeldCount;
        std::memcpy(FHeld.get() + FHeldCount, source, static_cast<std::size_t>(fill));
        source += fill;
        int produced = 0;
        FTransform->EncryptBuffer(FHeld.get(), chunk, produced, false, HeldCapacity);
        WriteFully(FInner, FHeld.get(), produced);
        FHeldCount = 0;
        pending -= chunk;
    }
    // After a pass of the loop nothing is held and this is all of pending; without one, only the
    // new bytes are added behind those held.
    std::int64_t left = pending - FHeldCount;
    std::memcpy(FHeld.get() + FHeldCount, source, static_cast<std::size_t>(left));
    FHeldCount = static_cast<int>(pending);
    return count;
}

// May return less than asked before the end: with 16-byte blocks and a count of 20, it returns 16
// and holds 4 undecrypted bytes, which start the next read.
std::int64_t TCryptoStream::Read(void *buffer, std::int64_t count) {
    auto *target = static_cast<std::uint8_t *>(buffer);
    int held = std::min<std::int64_t>(FHeldCount, count);
    std::memcpy(target, FHeld.get(), static_cast<std::size_t>(held));
    std::memmove(FHeld.get(), FHeld.get() + held, static_cast<std::size_t>(FHeldCount - held));
    FHeldCount -= held;
    std::int64_t have = held;
    while (have < count) {
        std::int64_t n = FInner.Read(target + have, count - have);
        if (n <= 0)
            break;
        have += n;
    }
    int produced = 0;
    if (FInner.Position() >= FInnerSize) {
        // The final part may grow by padding; transform it in a buffer with room for that.
        std::vector<std::uint8_t> last(static_cast<std::size_t>(have) + static_cast<std::size_t>(FBlockSize));
        std::memcpy(last.data(), target, static_cast<std::size_t>(have));
        if (have > 0)
            FTransform->DecryptBuffer(last.data(), static_cast<int>(have), produced, true);
        // Rounding up can exceed the caller's room: 10 bytes decrypt as 16, and 10 are handed
        // over.
        produced = static_cast<int>(std::min<std::int64_t>(produced, count));
        std::memcpy(target, last.data(), static_cast<std::size_t>(produced));
        return produced;
    }
    std::int64_t whole = have / FBlockSize * FBlockSize;
    int keep = static_cast<int>(have - whole);
    std::memcpy(FHeld.get() + FHeldCount, target + whole, static_cast<std::size_t>(keep));
    FHeldCount += keep;
    if (whole > 0)
        FTransform->DecryptBuffer(target, static_cast<int>(whole), produced, false);
    return produced;
}

std::int64_t TCryptoStream::Seek(std::int64_t, int) {
    throw Exception(u"Unsupported operation.");
}

} // namespace sheet
