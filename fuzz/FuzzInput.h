// Splitting a fuzz input into the leading fields a target needs and the rest; a field past the
// end reads as zeros, so every input is usable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}

    std::uint8_t Byte() {
        std::uint8_t v = 0;
        Take(&v, 1);
        return v;
    }
    double Double() {
        double v = 0;
        Take(&v, sizeof v);
        return v;
    }
    std::string_view Rest() {
        std::string_view rest(reinterpret_cast<const char *>(FData) + FPos, FSize - FPos);
        FPos = FSize;
        return rest;
    }

private:
    void Take(void *into, std::size_t n) {
        std::size_t have = std::min(n, FSize - FPos);
        std::memcpy(into, FData + FPos, have);
        FPos += have;
    }
    const std::uint8_t *FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// The little-endian 32-bit word at that offset of a record (the caller checks the size).
inline std::uint32_t FuzzLE32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

// A path for the file form of the input, in a private folder made once per process and removed
// when it ends, however many inputs ask.
inline std::string FuzzFilePath(const char *fileName) {
    static const std::string folder = [] {
        std::string made = (std::filesystem::temp_directory_path() / "kv-fuzz-XXXXXX").string();
        if (!mkdtemp(made.data()))
            std::abort();
        static std::string removed = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return made;
    }();
    return folder + "/" + fileName;
}

inline void WriteFuzzFile(const std::string &path, const std::uint8_t *data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

// A broken property that needs saying in words: reported like a crash.
[[noreturn]] inline void FuzzFail(const char *what) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// A broken property of the reader (a round trip that does not hold): reported like a crash.
#define FUZZ_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                \
            std::abort();                                                                                      \
        }                                                                                                      \
    } while (false)
