// Writing zip archives into a seekable stream: each entry's local header is written before its
// data and patched after it (sizes, CRC, zip64 only where the sizes need it); Close writes the
// central directory and the end records, zip64 ones when offsets or the count need them.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/zip/ZipFileList.h"

namespace sheet {

class TZippyWriter {
public:
    // Method -1: stored for folders and already compressed kinds (pictures, archives), else deflated.
    static constexpr int MethodByName = -1;

    TZippyWriter();
    // Completes the archive unless an exception is on its way; call Close to see a write failure.
    ~TZippyWriter();
    TZippyWriter(const TZippyWriter &) = delete;
    TZippyWriter &operator=(const TZippyWriter &) = delete;

    // Closes (finishes) what was open, then writes from the stream's current position.
    void Open(TStream *stream, bool ownsStream);
    // The entry's data stream belongs to the writer; the next NewEntry or Close finishes it.
    TStream &NewEntry(const std::u16string &name, int method);
    void Close();

    const TZipFileList &Files() const { return FFiles; }

private:
    void FinishEntry();
    void WriteCentralDirectory();
    void Release();

    TZipFileList FFiles;
    TStream *FStream = nullptr;
    bool FOwnsStream = false;
    std::unique_ptr<TStream> FEntry;
};

} // namespace sheet
