// Reading zip archives: Open reads only the central directory (zip64 included); OpenEntry hands
// out a stream that reads one entry straight from the archive, stored or deflated, and checks its
// CRC-32 and sizes at the end. Every offset and size from the archive is checked against the
// archive before it is used.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/zip/ZipFileList.h"

namespace sheet {

class TZippyReader {
public:
    explicit TZippyReader(bool ignoreCase);
    ~TZippyReader() { Close(); }
    TZippyReader(const TZippyReader &) = delete;
    TZippyReader &operator=(const TZippyReader &) = delete;

    // "Invalid zip file." when the directory cannot be read; the reader is closed again then.
    void Open(TStream *stream, bool ownsStream);
    // Looked up exactly as passed.
    bool FileExists(const std::u16string &name) const { return FFiles.Contains(name); }
    // The caller owns the stream; the reader must outlive it, and only one entry is read at a time.
    std::unique_ptr<TStream> OpenEntry(const std::u16string &name);
    // The entry at its place in the directory, for archives that hold one name twice.
    std::unique_ptr<TStream> OpenEntryAt(int index);
    void Close();

    const TZipFileList &Files() const { return FFiles; }

private:
    void ReadDirectory();
    std::int64_t FindEndRecord(std::int64_t size);
    void ReadCentralHeader(std::int64_t limit);
    std::unique_ptr<TStream> OpenEntry(const TZipFileInfo &info);

    TZipFileList FFiles;
    TStream *FStream = nullptr;
    bool FOwnsStream = false;
};

} // namespace sheet
