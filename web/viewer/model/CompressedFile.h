// CompressedFile: the file stream through which screen documents (.kda) are read and written.
// The first 2070 bytes (the document header) are always plain; when the header's version is
// above 101 and its second int32 is not 0, everything after it is one zlib stream.
#pragma once

#include "web/viewer/model/PlainFile.h"

#include <array>
#include <memory>
#include <vector>

class CompressedFile : public CPlainFile {
public:
    static constexpr size_t HeaderSize = 2070;
    static constexpr size_t BlockSize = 4096;

    CompressedFile();
    ~CompressedFile() override;

    // True when a header of at least 8 bytes asks for a compressed body.
    static bool HeaderAsksCompression(const unsigned char *header);

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    std::string ReadFailure() const override { return FFailure; }
    // The body's length changes with compression, so the archive's truncation is ignored.
    void SetLength(int64_t length) override;
    // Finishes a compressed write, releases the zlib streams and closes the file.
    void Close() override;

    bool IsCompressed() const { return FCompressed; }

private:
    struct TZStreams;

    bool FillInput();
    void StartBody();
    void DeflateInput(const unsigned char *data, size_t count, bool finish);
    void ReleaseStreams();
    // Ready for the next Open.
    void ResetState();

    bool FCompressed = false;
    std::array<unsigned char, HeaderSize> FHeader{};
    size_t FHeaderDone = 0; // header bytes delivered (reading) or collected (writing)
    std::unique_ptr<TZStreams> FZ;
    std::vector<unsigned char> FInput; // the 4096-byte input buffer of a read
    size_t FInputPos = 0;
    size_t FInputEnd = 0;
    bool FBodyEnded = false;
    bool FWriting = false;
    std::string FFailure;
};
