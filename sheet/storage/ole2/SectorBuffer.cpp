// The sector cache of the compound file.
#include "sheet/storage/ole2/SectorBuffer.h"

#include <cstring>
#include <exception>
#include <string>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Holds one 512-byte sector and moves it between memory and the stream. Loading another sector
// first writes back a patched one, and the destructor writes back what is still pending unless an
// exception is unwinding. Load must succeed before bytes are copied out or patched, as those calls
// work on whatever the buffer holds.
TSectorBuffer::TSectorBuffer(const TOle2Header &header, TStream &stream, std::int64_t sectorsInFile)
    : FHeader(header), FStream(stream), FSectorsInFile(sectorsInFile) {}

TSectorBuffer::~TSectorBuffer() {
    if (std::uncaught_exceptions() == 0)
        Flush();
}

void TSectorBuffer::Load(std::uint32_t sector) {
    // The 64-bit FSector holds -1 when empty, which equals no 32-bit sector number.
    if (FSector == sector)
        return;
    Flush();
    if (static_cast<std::int64_t>(sector) >= FSectorsInFile) {
        std::string n = std::to_string(sector);
        RaiseInvalidFile(u"sector " + std::u16string(n.begin(), n.end()) + u" lies beyond the end of the file");
    }
    // Marks the buffer empty, so a failed read cannot leave the old number over replaced bytes.
    FSector = -1;
    FStream.Seek(FHeader.SectorPosition(sector), 0);
    std::int64_t got = 0;
    // A read may deliver less than asked, so it repeats until 512 bytes or the end.
    while (got < 512) {
        std::int64_t n = FStream.Read(FData.data() + got, 512 - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got == 0)
        throw EReadError(u"Stream read error");
    // Some writers leave the last sector short; what is missing reads as zeros.
    std::memset(FData.data() + got, 0, static_cast<std::size_t>(512 - got));
    FSector = sector;
}

void TSectorBuffer::Flush() {
    if (!FDirty || FSector < 0)
        return;
    FDirty = false;
    FStream.Seek(FHeader.SectorPosition(static_cast<std::uint32_t>(FSector)), 0);
    WriteFully(FStream, FData.data(), 512);
}

void TSectorBuffer::CopyOut(std::uint8_t *target, int offset, int count) const {
    std::memcpy(target, FData.data() + offset, static_cast<std::size_t>(count));
}

void TSectorBuffer::WriteAt(const std::uint8_t *bytes, int offset, int count) {
    std::memcpy(FData.data() + offset, bytes, static_cast<std::size_t>(count));
    FDirty = true;
}

} // namespace sheet
