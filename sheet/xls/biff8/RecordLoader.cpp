// Record reading of the BIFF8 workbook stream.
#include "sheet/xls/biff8/RecordLoader.h"

#include "sheet/xls/biff8/DispatchTable.h"
#include "sheet/xls/biff8/RecordDispatcher.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/RecordChainReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

TXlsRecordLoader::TXlsRecordLoader(TOle2File &file, TEncryptionData &encryption, const TBiff8XFMap *xfMap)
    : FFile(file), FEncryption(encryption), FXFMap(xfMap) {}

TXlsRecordLoader::TXlsRecordLoader(TOle2File &file, TEncryptionData &encryption, TWorkbookGlobals &globals)
    : FFile(file), FEncryption(encryption), FXFMap(nullptr),
      FDispatcher(std::make_unique<RecordDispatcher>(*this, globals)) {}

TXlsRecordLoader::~TXlsRecordLoader() = default;

// The header in hand has already been consumed, so its record starts 4 bytes back: with the stream
// standing at 104, the record began at 100.
std::int64_t TXlsRecordLoader::NextRecordPosition() { return FFile.CurrentPosition() - 4; }

std::u16string TXlsRecordLoader::RecordLabel(int id) const { return ::sheet::RecordLabel(id); }

void TXlsRecordLoader::LoadRecord(bool inGlobals) {
    const int id = FHeaderId;
    // FILEPASS is handled before the dispatch table is consulted, because it changes how the
    // bodies behind it are read.
    if (id == FilePassRecordId) {
        // The FILEPASS body itself is plain; records behind it are read through its engine.
        FEncryption.Engine.reset();
        // This call also takes the header of the following record while no engine is set. That
        // does no harm, since headers are stored plain and ReadBody decrypts only bodies.
        std::unique_ptr<TxBaseRecord> filePass = ReadRawRecord();
        OpenFilePass(filePass->Data, FEncryption);
        if (FDispatcher)
            FDispatcher->SetLastRecordId(id);
        return;
    }
    // Refused by id alone, before the body is read. Such records are valid only behind another
    // one, whose reading consumes them.
    if (IsNeverDispatchedRecordId(id))
        RaiseXlsAdapterError(4);
    std::unique_ptr<TxBaseRecord> record = ReadRawRecord();
    if (!IsDroppedRecordId(id)) {
        if (!FDispatcher)
            RaiseXlsAdapterError(0);
        // One id can mean different operations in the globals and in a sheet, so an entry holds
        // both. An id without an entry falls to the opaque operation of the same side.
        const TDispatchEntry *entry = FindDispatchEntry(id);
        const TDispatchOp op = entry ? (inGlobals ? entry->GlobalsOp : entry->SheetOp)
                                     : (inGlobals ? TDispatchOp::AddGlobalsOpaqueRecord
                                                  : TDispatchOp::AddSheetOpaqueRecord);
        // The next header is already in hand here, so an operation that needs the records behind
        // this one can go on reading from the loader.
        FDispatcher->Dispatch(op, std::move(record));
    }
    FDispatcher->SetLastRecordId(id);
}

void TXlsRecordLoader::CopyRawRecord(TMiscRecordList &list, int &nesting) {
    std::vector<std::unique_ptr<TxBaseRecord>> read;
    // Picks the vector overload, which appends exactly one record. The vector is fresh on each
    // call, so nothing is added to the list twice.
    CopyRawRecord(read, nesting);
    for (auto &r : read)
        list.AddRecord(std::move(r));
}

std::unique_ptr<TBOFRecord> TXlsRecordLoader::ReadBof() {
    std::unique_ptr<TxBaseRecord> raw = ReadBofRecord();
    if (!raw)
        return nullptr;
    // The chain belongs to raw, which dies at the end of this method, so the new record gets its
    // own copy.
    std::unique_ptr<TContinueRecord> chain;
    if (raw->Continue())
        chain = std::make_unique<TContinueRecord>(*raw->Continue());
    return std::make_unique<TBOFRecord>(raw->Id, std::move(raw->Data), chain);
}

void TXlsRecordLoader::EnterSheet(TSheet *sheet) {
    if (FDispatcher)
        FDispatcher->EnterSheet(sheet);
}

void TXlsRecordLoader::FlushConditionalFormats() {
    if (FDispatcher)
        FDispatcher->FlushConditionalFormats();
}

void TXlsRecordLoader::LeaveSheet() {
    if (FDispatcher)
        FDispatcher->LeaveSheet();
}

void TXlsRecordLoader::SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) {
    if (sheetIndex < 0 || sheetIndex >= globals.SheetCount())
        RaiseXlsAdapterError(4);
    SeekToSheet(globals.BoundSheets.Sheets[sheetIndex]->StreamPosition);
}

bool TXlsRecordLoader::AtStreamEnd() {
    // Fewer than 4 bytes left cannot hold a header. In a stream of 100 bytes, position 96 still
    // allows one and position 97 counts as the end.
    return FFile.CurrentPosition() + 4 > FFile.StreamSize();
}

void TXlsRecordLoader::ReadRecordHeader() {
    std::uint8_t header[4];
    FFile.ReadFromStream(header, 4);
    // Both words are little-endian: the bytes 09 08 10 00 give id 0x0809 and size 16.
    FHeaderId = header[0] | header[1] << 8;
    FHeaderSize = header[2] | header[3] << 8;
}

void TXlsRecordLoader::NextHeader() {
    // A stream cut after a record closes as if an EOF followed.
    if (AtStreamEnd()) {
        // Size 0 lets this EOF be read or skipped like a real one without touching the stream, and
        // asking for another header yields EOF again.
        FHeaderId = EofRecordId;
        FHeaderSize = 0;
    } else {
        ReadRecordHeader();
    }
}

// Reads the body the stream stands on, but leaves the header fields alone: each caller must call
// NextHeader afterwards, or the id in hand would no longer match the position. The size limit is
// checked before the buffer is allocated.
TBytes TXlsRecordLoader::ReadBody(int id, int size, bool boundSheetPlain) {
    if (size > MaxReadRecordBody)
        RaiseXlsAdapterError(4);
    // Taken before the read moves the stream, because decryption depends on the offset at which
    // the body starts.
    const std::int64_t start = FFile.CurrentPosition();
    TBytes body(static_cast<std::size_t>(size));
    FFile.ReadFromStream(body.data(), size);
    // BOF and INTERFACEHDR bodies stay plain even in an encrypted file, so they bypass the engine.
    if (FEncryption.Engine && id != BofRecordId && id != InterfaceHdrRecordId && size > 0) {
        TBytes plain = FEncryption.Engine->DecryptBytes(body, 0, size, size, start);
        // The sheet positions of BOUNDSHEET8 are stored unencrypted.
        if (boundSheetPlain && id == BoundSheetRecordId)
            std::copy(body.begin(), body.begin() + std::min(size, 4), plain.begin());
        body = std::move(plain);
    }
    return body;
}

// Expects the header behind the main record to be in hand, and stops with the first header that is
// no continuation in hand. Returns null when there is none.
std::unique_ptr<TContinueRecord> TXlsRecordLoader::ReadContinueChain() {
    std::vector<std::unique_ptr<TContinueRecord>> chain;
    while (IsContinueRecordId(FHeaderId)) {
        const int id = FHeaderId, size = FHeaderSize;
        chain.push_back(std::make_unique<TContinueRecord>(id, ReadBody(id, size, true)));
        NextHeader();
    }
    // Linked from the back, because a move empties its slot. With three parts, part 1 first takes
    // part 2, then part 0 takes part 1 with its tail already attached; from the front, part 1
    // would be gone before it could take part 2.
    for (std::size_t i = chain.size(); i-- > 1;)
        chain[i - 1]->AddContinue(std::move(chain[i]));
    return chain.empty() ? nullptr : std::move(chain[0]);
}

std::unique_ptr<TxBaseRecord> TXlsRecordLoader::ReadRawRecord(TRCX *holder, bool cell) {
    // Kept in locals, since NextHeader below overwrites the header fields.
    const int id = FHeaderId, size = FHeaderSize;
    TBytes body = ReadBody(id, size, true);
    if (holder) {
        holder->Row = body.size() >= 3 ? ReadUInt16LE(body, 0) : 0;
        holder->Col = 0;
        holder->XF = 0;
        // Column and XF lie at bytes 2 and 4, so a cell body under 6 bytes leaves both at 0. With
        // a map, the XF of the file is translated to the index of the model.
        if (cell && body.size() >= 6) {
            holder->Col = ReadUInt16LE(body, 2);
            const int xf = ReadUInt16LE(body, 4);
            holder->XF = FXFMap ? FXFMap->CellXFIndexOf(xf) : xf;
        }
    }
    // The checksum covers the decrypted bodies in stream order, without their CONTINUE parts. XF
    // records passing through CopyRawRecord or SkipRecordBody are not counted.
    if (id == XFRecordIdBiff8) {
        FXFChecksum.Add(body);
        if (__builtin_add_overflow(FXFCount, 1, &FXFCount))
            throw EIntOverflow();
    }
    NextHeader();
    std::unique_ptr<TContinueRecord> chain = ReadContinueChain();
    FLastRecordId = id;
    return std::make_unique<TxBaseRecord>(id, std::move(body), chain);
}

// Unlike ReadRawRecord, this does not gather the CONTINUE records behind; each comes up as the
// next record and needs its own skip. Nothing is decrypted.
void TXlsRecordLoader::SkipRecordBody() {
    FFile.ReadFromStream(nullptr, FHeaderSize);
    NextHeader();
}

// The nesting count lets a caller find the end of a substream: from 0, the run BOF, BOF, EOF, EOF
// gives 1, 2, 1, 0.
void TXlsRecordLoader::CopyRawRecord(std::vector<std::unique_ptr<TxBaseRecord>> &list, int &nesting) {
    const int id = FHeaderId, size = FHeaderSize;
    TBytes body = ReadBody(id, size, false);
    if (id == EofRecordId)
        --nesting;
    else if (id == BofRecordId)
        ++nesting;
    list.push_back(std::make_unique<TxBaseRecord>(id, std::move(body)));
    NextHeader();
}

std::unique_ptr<TBaseRecord> TXlsRecordLoader::ReadObjOrTxoRecord() {
    const int id = FHeaderId;
    // Must be taken before ReadRawRecord moves the stream on to the following record.
    const std::int64_t at = FFile.CurrentPosition() - 4;
    std::unique_ptr<TxBaseRecord> raw = ReadRawRecord();
    if (id == ObjRecordId) {
        auto obj = TObjRecord::CreateFromBiff(raw->Data, at);
        // The parts are copied into a flat list, because raw and the chain it owns end with this
        // method.
        for (TContinueRecord *c = raw->Continue(); c; c = c->Continue())
            obj->Continues.push_back(std::make_unique<TContinueRecord>(c->Id, c->Data));
        return obj;
    }
    if (id == TxoRecordId)
        return raw;
    return nullptr;
}

std::unique_ptr<TxBaseRecord> TXlsRecordLoader::ReadBofRecord() {
    const int id = FHeaderId;
    std::unique_ptr<TxBaseRecord> raw = ReadRawRecord();
    return id == BofRecordId ? std::move(raw) : nullptr;
}

void TXlsRecordLoader::SeekToSheet(std::int64_t position) {
    // The header in hand was read from the 4 bytes before the current position.
    if (position == FFile.CurrentPosition() - 4)
        return;
    // SkipTo leaves the stream on a record start, so the header is read at once to keep the rule
    // that the next one is in hand.
    FFile.SkipTo(position);
    ReadRecordHeader();
}

namespace {

constexpr int HeaderFooterPictureRecordId = 0x0866;
constexpr std::size_t RepeatedPictureHeader = 14;

TxBaseRecord *LastInChain(TxBaseRecord &head) {
    TxBaseRecord *last = &head;
    while (last->Continue())
        last = last->Continue();
    return last;
}

} // namespace

void ReadAcrossContinueUnchecked(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position,
                                 std::uint8_t *destination, TXlsRecordLoader *loader, std::size_t count) {
    if (count == 0)
        return;
    if (!current)
        RaiseXlsAdapterError(14);
    // The callback supplies a further record once the chain is used up, and returns how many of
    // its leading bytes to pass over. The record is hooked onto the end of head's chain, so head
    // owns it and later reads find it there.
    TRecordChainReader reader(*current, position, [&](const TxBaseRecord &) -> std::optional<std::size_t> {
        if (!loader || loader->AtEnd())
            return std::nullopt;
        std::unique_ptr<TxBaseRecord> next = loader->ReadRawRecord();
        if (next->Id != head.Id)
            RaiseXlsAdapterError(14);
        LastInChain(head)->AddContinue(std::make_unique<TContinueRecord>(next->Id, std::move(next->Data)));
        return head.Id == HeaderFooterPictureRecordId ? RepeatedPictureHeader : 0;
    });
    reader.Read(destination, count);
    // Written back so that the next call resumes here. With 4 bytes left in a record, reading 10
    // ends at position 6 of the following CONTINUE. The pointer refers into head's chain and is
    // valid only while head lives.
    current = &reader.Current();
    position = reader.Position();
}

void ReadAcrossContinue(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position, TBytes &destination,
                        TXlsRecordLoader *loader, std::size_t count, std::size_t destinationOffset) {
    if (count == 0)
        return;
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. For size 10 and offset 8, a count of 3 exceeds the 2 bytes left.
    if (destination.empty() || destinationOffset > destination.size() || count > destination.size() - destinationOffset)
        throw ERangeError();
    ReadAcrossContinueUnchecked(head, current, position, destination.data() + destinationOffset, loader, count);
}

void ReadAllAcrossContinue(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position,
                           TBytes &destination) {
    // An empty destination makes the count 0, which returns without an error.
    ReadAcrossContinue(head, current, position, destination, nullptr, destination.size(), 0);
}

void OffsetWordInRange(TBytes &body, std::size_t offset, int delta, int error, int maximum) {
    if (offset + 2 > body.size())
        throw ERangeError();
    const int value = ReadUInt16LE(body, offset) + delta;
    // The body is written only after this check, so a refused shift leaves it unchanged. A word of
    // 250 with delta 10 and maximum 255 gives 260 and reports 261 and 256, both counted from 1.
    if (value < 0 || value > maximum)
        RaiseXlsAdapterError(error, {value + 1, maximum + 1});
    body[offset] = static_cast<std::uint8_t>(value);
    body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void OffsetIntInRange(std::int32_t &value, int delta, int maximum, int error) {
    // Summed in 64 bits, so that a value near the 32-bit limit fails the range check instead of
    // overflowing.
    std::int64_t result = static_cast<std::int64_t>(value) + delta;
    if (result < 0 || result > maximum)
        RaiseXlsAdapterError(error, {result + 1, static_cast<std::int64_t>(maximum) + 1});
    value = static_cast<std::int32_t>(result);
}

} // namespace sheet
