// The rows of one reply while its statement runs: the reply's first line counts its rows, so
// they are held until the statement ends. Small replies stay in memory; larger ones go to an
// unnamed temporary file, so that a client's reply never takes more than MemoryBytes of memory.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

class ESpoolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TReplySpool {
public:
    static constexpr size_t MemoryBytes = 256 * 1024;
    static constexpr size_t ChunkBytes = 64 * 1024;

    TReplySpool() = default;
    ~TReplySpool();
    TReplySpool(const TReplySpool &) = delete;
    TReplySpool &operator=(const TReplySpool &) = delete;

    // ESpoolError when the temporary file cannot be made or written.
    void Append(std::string_view bytes);
    size_t Size() const { return FFileBytes + FBuffer.size(); }
    void Clear();
    // Hands the bytes out in order in pieces of at most ChunkBytes (memory part whole); false
    // as soon as write answers false.
    bool Replay(const std::function<bool(std::string_view)> &write);

private:
    void Spill();

    std::string FBuffer;
    int FFile = -1;
    size_t FFileBytes = 0;
};
