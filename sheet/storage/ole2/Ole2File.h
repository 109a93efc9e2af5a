// The OLE2 compound file that holds every XLS workbook, every encrypted XLSX package and the
// document property sets. Reading selects one stream by name or path and reads it through a
// one-sector cache. Writing copies the opened file (the template) to an output, leaves out the one
// root-level stream being replaced (and any entries to delete) and appends that stream's new
// bytes through the record writing interface; ExtractStorage copies one storage into a file of
// its own. Every chain, link and size read from the file is checked before it is followed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2Directory.h"
#include "sheet/storage/ole2/Ole2Fat.h"
#include "sheet/storage/ole2/SectorBuffer.h"
#include "sheet/biff/DataStream.h"
#include "sheet/model/core/BufferedReadStream.h"
#include "sheet/model/core/BufferedWriteStream.h"

namespace sheet {

class TOle2File : public IDataStream, private TSectorReader {
public:
    // Reads the header, FAT, mini FAT and root entry. Not a compound file: a plain exception with
    // adapter text 7, or with tolerateNonOle2 NotOle2() and the input position restored.
    explicit TOle2File(TStream &stream, bool tolerateNonOle2 = false);
    ~TOle2File() override; // finishes a write
    TOle2File(const TOle2File &) = delete;
    TOle2File &operator=(const TOle2File &) = delete;

    bool NotOle2() const { return FNotOle2; }

    // A name starting with #0 is a path (#0 "Root Entry" #0 "Workbook"); otherwise the first entry
    // in file order with that name, any case.
    bool SelectStream(std::u16string_view name, bool tolerateMissing);
    void FindStream(std::u16string_view name) { SelectStream(name, false); }
    std::vector<std::u16string> StreamNames();
    void ReadFromStream(void *buffer, std::int64_t count); // null buffer skips
    bool EndReachedAfter(std::int64_t count);
    void SkipTo(std::int64_t position);
    void SeekTo(std::int64_t position);
    std::int64_t StreamSize() const;
    void PatchAtPosition(const TBytes &bytes);

    void PrepareForWrite(TStream &output, std::u16string_view streamName, const std::vector<std::u16string> &deleteNames);
    void FinishWrite();
    void ExtractStorage(std::u16string_view path, TStream &output);

    // IDataStream
    void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override;
    void WriteRow(int value) override;
    void WriteCol(int value) override;
    void WriteColByte(int value) override;
    void WriteByte(std::uint8_t value) override;
    void WriteUInt16(std::uint16_t value) override;
    void WriteUInt32(std::uint32_t value) override;
    void WriteInt32(std::int32_t value) override;
    void WriteMemory(const void *data, int count) override;
    void WriteBytes(const TBytes &bytes, int count) override;
    void WriteBytesRange(const TBytes &bytes, int offset, int count) override;
    void WritePlainBytes(const TBytes &bytes, int count) override;
    void WritePlainBytesRange(const TBytes &bytes, int offset, int count) override;
    std::int64_t CurrentPosition() override;
    std::u16string SourceFileName() override { return {}; }
    TEncryptionData &EncryptionData() override { return *FEncryptionData; }

private:
    void ReadSector(std::uint32_t sector, std::uint8_t *buffer) override;
    void ReadHeaderDifat(std::uint8_t *buffer) override;
    std::uint32_t DirectorySector(std::int64_t index);
    std::unique_ptr<TOle2Directory> ReadEntry(std::int64_t index);
    std::int32_t FindPath(std::u16string_view path);
    std::int32_t FindRootChild(std::u16string_view name);
    void ReadAllEntries(TDirEntryList &list, bool keepRaw);
    void CheckReading(std::u16string_view name = {});
    bool CanWrite();
    void Append(const void *data, std::int64_t count);
    void WriteEncrypted(const std::uint8_t *data, int count);
    std::uint32_t CopyChain(std::uint32_t start, std::int64_t size, TStream &out, TOle2FAT &outFat);
    std::u16string StreamLabel() const;

    TStream &FSource;
    std::unique_ptr<TBufferedReadStream> FReadStream;
    std::unique_ptr<TBufferedWriteStream> FWriteStream;
    TOle2Header FHeader;
    TOle2FAT FFat;
    TOle2MiniFAT FMiniFat;
    std::unique_ptr<TSectorBuffer> FSectorCache;
    std::unique_ptr<TOle2Directory> FRootEntry;
    std::unique_ptr<TEncryptionData> FEncryptionData;
    std::unique_ptr<TOle2Directory> FCurrentEntry;
    std::u16string FCurrentName;
    std::int64_t FPosition = 0;
    bool FWriting = false;
    std::int64_t FDirEntryOffset = -1;
    bool FNotOle2 = false;
    std::int64_t FSectorsInFile = 0;
    std::vector<std::uint32_t> FDirectoryChain; // directory sectors found so far, in chain order
};

} // namespace sheet
