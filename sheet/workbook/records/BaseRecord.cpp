// Raw records and their continue chains.
#include "sheet/workbook/records/BaseRecord.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps a record as an id and raw body bytes, with its overflow in a singly linked chain of
// continue records that the first one owns. Writing and both size methods walk that chain in a
// loop, and copying duplicates it link by link. Field access is little-endian and checks its
// bounds, throwing ERangeError rather than touching bytes outside Data. Size totals throw
// EIntOverflow instead of wrapping.
std::int64_t CheckedSum(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

} // namespace

bool IsContinueRecordId(int id) {
    switch (id) {
    case 0x003C:
    case 0x043C:
    case 0x0812:
    case 0x0875:
    case 0x087F:
    case 0x089F:
        return true;
    default:
        return false;
    }
}

int TRecordHeader::CheckedSize() const {
    if (Size > MaxReadRecordBody)
        RaiseXlsAdapterError(4);
    return Size;
}

// continueRecord is taken by reference and moved from, so the caller's pointer is null afterwards
// and the chain belongs to this record.
TxBaseRecord::TxBaseRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord)
    : Id(id), Data(std::move(data)), FContinue(std::move(continueRecord)) {}

// Copying a link copies the one behind it in turn, so the whole chain is duplicated and the two
// records share nothing. The cast relies on a continue record's NewOfSameClass returning a
// TContinueRecord.
TxBaseRecord::TxBaseRecord(const TxBaseRecord &other) : TBaseRecord(other), Id(other.Id), Data(other.Data) {
    if (other.FContinue)
        FContinue.reset(static_cast<TContinueRecord *>(other.FContinue->NewOfSameClass().release()));
}

TxBaseRecord::~TxBaseRecord() {
    // Long chains are freed one by one, not by recursion.
    std::unique_ptr<TContinueRecord> next = std::move(FContinue);
    // The move detaches the rest of the chain before the current link is deleted, so each
    // destructor finds its own FContinue empty.
    while (next)
        next = std::move(next->FContinue);
}

std::unique_ptr<TxBaseRecord> TxBaseRecord::NewOfSameClass() const {
    return std::make_unique<TxBaseRecord>(*this);
}

std::unique_ptr<TxBaseRecord> TContinueRecord::NewOfSameClass() const {
    return std::make_unique<TContinueRecord>(*this);
}

std::unique_ptr<TBaseRecord> TxBaseRecord::ShallowCopy() const {
    return NewOfSameClass();
}

std::unique_ptr<TBaseRecord> TxBaseRecord::CopyForSheet(const TSheetInfo *) const {
    return NewOfSameClass();
}

void TxBaseRecord::WriteHeaderAndData(IDataStream &stream, const TBytes &body) {
    // The size field of the header has 16 bits. The check comes before any output for this link,
    // though earlier links of a chain are already written.
    if (body.size() > 0xFFFF)
        throw ERangeError();
    // The header carries the size of what is written. BOF and INTERFACEHDR bodies stay plain in an
    // encrypted stream, wherever they stand.
    constexpr int BofId = 0x0809, InterfaceHdrId = 0x00E1;
    stream.WriteRecordHeader(static_cast<std::uint16_t>(Id), static_cast<std::uint16_t>(body.size()));
    if (Id == BofId || Id == InterfaceHdrId)
        stream.WritePlainBytes(body, static_cast<int>(body.size()));
    else
        stream.WriteBytes(body, static_cast<int>(body.size()));
}

void TxBaseRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    for (TxBaseRecord *r = this; r; r = r->FContinue.get())
        r->WriteHeaderAndData(stream, r->Data);
}

std::int64_t TxBaseRecord::FullSize() const {
    std::int64_t total = 0;
    // Each link adds 4 header bytes: bodies of 10 and 5 give 23 here and 15 in BodySize.
    for (const TxBaseRecord *r = this; r; r = r->FContinue.get())
        total = CheckedSum(total, CheckedSum(4, static_cast<std::int64_t>(r->Data.size())));
    return total;
}

std::int64_t TxBaseRecord::BodySize() const {
    std::int64_t total = 0;
    for (const TxBaseRecord *r = this; r; r = r->FContinue.get())
        total = CheckedSum(total, static_cast<std::int64_t>(r->Data.size()));
    return total;
}

std::uint16_t TxBaseRecord::UInt16At(std::size_t offset) const {
    if (offset + 2 > Data.size())
        throw ERangeError();
    // The low byte comes first: 0x34 followed by 0x12 reads as 0x1234.
    return static_cast<std::uint16_t>(Data[offset] | (Data[offset + 1] << 8));
}

void TxBaseRecord::SetUInt16At(std::size_t offset, std::uint16_t value) {
    if (offset + 2 > Data.size())
        throw ERangeError();
    Data[offset] = static_cast<std::uint8_t>(value);
    Data[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t TxBaseRecord::UInt32At(std::size_t offset) const {
    if (offset + 4 > Data.size())
        throw ERangeError();
    return ReadUInt32LE(Data, offset);
}

void TxBaseRecord::SetUInt32At(std::size_t offset, std::uint32_t value) {
    if (offset + 4 > Data.size())
        throw ERangeError();
    for (int i = 0; i < 4; ++i)
        Data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TBytes TxBaseRecord::CopyDataRange(std::size_t offset, std::size_t count) const {
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. An offset equal to the size is allowed with a count of 0 and gives an empty
    // result.
    if (offset > Data.size() || count > Data.size() - offset)
        throw ERangeError();
    return TBytes(Data.begin() + static_cast<std::ptrdiff_t>(offset),
                  Data.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

void TxBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> record) {
    // A record takes one direct continuation; further ones have to be added to the last link, or
    // the existing chain would be lost.
    if (FContinue)
        RaiseCoreError(0);
    FContinue = std::move(record);
}

} // namespace sheet
