// MD5 as a write-only stream, with the chaining values of the blocks written so far open to the
// RC4 key derivation of binary documents, which pads its own last block.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TMd5Stream : public TStream {
public:
    using TDigest = std::array<std::uint8_t, 16>;
    TMd5Stream() { Restart(); }

    std::int64_t Read(void *, std::int64_t) override { return 0; }
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t, int) override { return 0; }

    void PutByte(std::uint8_t value);
    // The digest as lowercase hexadecimal text, finishing the hash.
    std::string DigestText();
    void Restart();
    void Transform();
    // Pads, counts the bits, answers the digest and starts again.
    TDigest Finish();
    // Writes the bytes and answers the chaining values without finishing.
    TDigest HashBlock(std::span<const std::uint8_t> bytes);
    static TDigest Of(std::span<const std::uint8_t> bytes);

private:
    TDigest Chaining() const;
    std::int64_t FBlockCount = 0;
    int FBufferCount = 0;
    std::array<std::uint32_t, 16> FBuffer{};
    std::uint32_t A = 0, B = 0, C = 0, D = 0;
};

} // namespace sheet
