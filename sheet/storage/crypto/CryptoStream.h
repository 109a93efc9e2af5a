// A stream that passes the bytes read from or written to another stream through a transform
// (decrypting what it reads, encrypting what it writes), 4 KiB at a time, holding back what does not
// yet fill a block. It cannot be positioned.
#pragma once

#include <memory>

#include "sheet/storage/crypto/BaseCrypto.h"

namespace sheet {

class TCryptoStream : public TStream {
public:
    static constexpr int HeldCapacity = 5120;
    static constexpr int ChunkSize = 4096;
    TCryptoStream(TStream &inner, std::shared_ptr<ICryptoTransform> transform, bool writing);
    ~TCryptoStream() override; // a writing stream transforms and writes the held bytes as the final block

    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override; // "Unsupported operation."

private:
    void FinishWrite();
    TStream &FInner;
    bool FWriting;
    std::shared_ptr<ICryptoTransform> FTransform;
    std::int64_t FInnerSize;
    int FBlockSize;
    std::unique_ptr<std::uint8_t[]> FHeld;
    int FHeldCount = 0;
};

} // namespace sheet
