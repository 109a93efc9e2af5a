// MD5 of RFC 1321.
#include "sheet/storage/crypto/Md5Stream.h"

namespace sheet {

namespace {

// Hashes bytes by packing them into a 64-byte block and folding each full block into four chaining
// words. Write, HashBlock and the padding all go through PutByte, which runs Transform on the 64th
// byte, so input may arrive in pieces of different sizes. Finish leaves the object restarted for
// the next message.
constexpr std::uint32_t Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                            14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

} // namespace

void TMd5Stream::Restart() {
    FBlockCount = 0;
    FBufferCount = 0;
    FBuffer.fill(0);
    A = 0x67452301;
    B = 0xefcdab89;
    C = 0x98badcfe;
    D = 0x10325476;
}

std::int64_t TMd5Stream::Write(const void *buffer, std::int64_t count) {
    const auto *bytes = static_cast<const std::uint8_t *>(buffer);
    for (std::int64_t i = 0; i < count; ++i)
        PutByte(bytes[i]);
    return count;
}

void TMd5Stream::PutByte(std::uint8_t value) {
    // Bytes pack little-endian, so byte 5 lands in bits 8 to 15 of word 1. The OR needs a zeroed
    // buffer, which Restart and Transform leave behind.
    FBuffer[static_cast<std::size_t>(FBufferCount / 4)] |= static_cast<std::uint32_t>(value) << (8 * (FBufferCount % 4));
    if (++FBufferCount == 64)
        Transform();
}

void TMd5Stream::Transform() {
    std::uint32_t a = A, b = B, c = C, d = D;
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 steps has its own mixing function and word order: step 16 reads word 81
        // % 16 = 1, step 17 word 86 % 16 = 6.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + Sines[i] + FBuffer[static_cast<std::size_t>(g)], Shifts[i]);
        a = next;
    }
    // The result is added to the earlier chaining values rather than replacing them, which ties
    // this block to those before it.
    A += a;
    B += b;
    C += c;
    D += d;
    ++FBlockCount;
    FBufferCount = 0;
    FBuffer.fill(0);
}

TMd5Stream::TDigest TMd5Stream::Chaining() const {
    TDigest digest{};
    const std::uint32_t words[4] = {A, B, C, D};
    for (int i = 0; i < 16; ++i)
        digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    return digest;
}

// Bytes short of a full block stay buffered and do not show in the answer: 70 bytes into a fresh
// hash answer for the first 64.
TMd5Stream::TDigest TMd5Stream::HashBlock(std::span<const std::uint8_t> bytes) {
    Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return Chaining();
}

TMd5Stream::TDigest TMd5Stream::Finish() {
    // Counted before padding, because PutByte moves both counters; 3 bytes give 24.
    const std::uint64_t bits = static_cast<std::uint64_t>(FBlockCount) * 512 + static_cast<std::uint64_t>(FBufferCount) * 8;
    PutByte(0x80);
    // If 0x80 lands beyond byte 56, the zeros fill that block and run on into a new one. Stopping
    // at 56 leaves room for the 8 length bytes, the last of which triggers Transform.
    while (FBufferCount != 56)
        PutByte(0);
    for (int i = 0; i < 8; ++i)
        PutByte(static_cast<std::uint8_t>(bits >> (8 * i)));
    const TDigest digest = Chaining();
    Restart();
    return digest;
}

// Finish restarts the hash, so a second call in a row gives the digest of empty input.
std::string TMd5Stream::DigestText() {
    static const char *digits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : Finish()) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TMd5Stream::TDigest TMd5Stream::Of(std::span<const std::uint8_t> bytes) {
    TMd5Stream md5;
    md5.HashBlock(bytes);
    return md5.Finish();
}

} // namespace sheet
