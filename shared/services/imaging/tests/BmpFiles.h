// Hand-made bitmap files for the imaging tests: any header values, so that crafted and
// unusual files can be fed to the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds bitmap files in memory from a plain record of header values and raw parts. MakeBmp writes
// the file header, info header, colours and pixels in that order through PutLE, copying odd values
// unchecked so that a test can break one field at a time.
struct TBmpLayout {
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 4;
    std::int32_t Height = 2;
    std::uint16_t Bits = 24;
    std::uint32_t Compression = 0;
    std::uint32_t ColorsUsed = 0;
    std::vector<std::uint8_t> Colors; // written as they stand (masks first for bit fields)
    std::vector<std::uint8_t> Pixels;
    // 0: computed from the parts.
    std::uint32_t FileSize = 0;
    std::uint32_t BitsOffset = 0;
};

// Low byte first, as bitmap files store numbers: 0x0102 in 2 bytes becomes 02 01.
inline void PutLE(std::vector<std::uint8_t> &out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

inline std::vector<std::uint8_t> MakeBmp(const TBmpLayout &s) {
    std::vector<std::uint8_t> head;
    // With the defaults the pixels start at 14 + 40 = 54.
    std::uint32_t offset = s.BitsOffset ? s.BitsOffset : std::uint32_t(14 + s.HeaderSize + s.Colors.size());
    std::uint32_t size = s.FileSize ? s.FileSize : std::uint32_t(offset + s.Pixels.size());
    head.push_back('B'), head.push_back('M');
    PutLE(head, size, 4);
    PutLE(head, 0, 4);
    PutLE(head, offset, 4);
    PutLE(head, s.HeaderSize, 4);
    // The 12-byte OS/2 header has 16-bit sizes and ends after the bit count.
    if (s.HeaderSize == 12) {
        PutLE(head, std::uint32_t(s.Width), 2);
        PutLE(head, std::uint32_t(s.Height), 2);
        PutLE(head, 1, 2);
        PutLE(head, s.Bits, 2);
    } else {
        PutLE(head, std::uint32_t(s.Width), 4);
        PutLE(head, std::uint32_t(s.Height), 4);
        PutLE(head, 1, 2);
        PutLE(head, s.Bits, 2);
        PutLE(head, s.Compression, 4);
        PutLE(head, 0, 4);
        PutLE(head, 2835, 4);
        PutLE(head, 2835, 4);
        PutLE(head, s.ColorsUsed, 4);
        PutLE(head, 0, 4);
        // Fills up headers longer than 40 bytes; a stated size of 20 still gets the full 40 bytes
        // of fields.
        while (head.size() < 14 + s.HeaderSize)
            head.push_back(0);
    }
    head.insert(head.end(), s.Colors.begin(), s.Colors.end());
    // An offset smaller than what is already written adds nothing and cuts nothing, so the pixels
    // then do not start where the header says.
    while (head.size() < offset)
        head.push_back(0);
    head.insert(head.end(), s.Pixels.begin(), s.Pixels.end());
    return head;
}

inline std::string AsText(const std::vector<std::uint8_t> &bytes) {
    return {bytes.begin(), bytes.end()};
}
