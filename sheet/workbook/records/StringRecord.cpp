// STRING records read with their continuations and built in chunks.
#include "sheet/workbook/records/StringRecord.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ContinueId = 0x003C;
// A full CONTINUE chunk is thus again MaxChunk bytes long: 5 + 8218 = 8223.
constexpr int StringStep = TStringRecordData::MaxChunk - 5; // a CONTINUE's header and option byte

// The chunk must already have room for the header in its first 4 bytes, because the size counts
// only what follows them: a chunk of 20 bytes gets size 16, low byte first.
void PutHeader(TBytes &chunk, int id) {
    const std::size_t size = chunk.size() - 4;
    chunk[0] = static_cast<std::uint8_t>(id);
    chunk[1] = static_cast<std::uint8_t>(id >> 8);
    chunk[2] = static_cast<std::uint8_t>(size);
    chunk[3] = static_cast<std::uint8_t>(size >> 8);
}

} // namespace

std::unique_ptr<TStringRecord> TStringRecord::CreateFromBiff(int recordId, TBytes body,
                                                             std::unique_ptr<TContinueRecord> &continuation) {
    return std::make_unique<TStringRecord>(recordId, std::move(body), continuation);
}

std::unique_ptr<TStringRecord> TStringRecord::CreateFromText(const std::u16string &text) {
    TExcelString s;
    s.Init(text, 2);
    return std::make_unique<TStringRecord>(Id, s.ToBytes());
}

std::u16string StringRecordText(const TxBaseRecord &record) {
    std::span<const std::uint8_t> body(record.Data);
    CheckBodyHolds(body, 0, 3, u"STRING");
    const std::size_t count = ReadUInt16LE(body, 0);
    bool wide = body[2] & 1;
    std::size_t offset = 3;
    std::u16string text;
    text.reserve(count);
    const TxBaseRecord *part = &record;
    // The count is in characters, not bytes, so progress is measured by the text built so far; a
    // count of 0 ends at once without looking at any CONTINUE.
    while (text.size() < count) {
        if (offset >= part->Data.size()) {
            part = part->Continue();
            if (!part)
                RaiseInvalidFile(u"STRING record: " + IntToString(static_cast<std::int64_t>(count)) +
                                 u" characters declared, " + IntToString(static_cast<std::int64_t>(text.size())) +
                                 u" present");
            body = std::span<const std::uint8_t>(part->Data);
            CheckBodyHolds(body, 0, 1, u"CONTINUE of STRING");
            // The width may change between parts: of 5 characters, 2 can come from 4 wide bytes in
            // the STRING and 3 from single bytes after this one.
            wide = body[0] & 1;
            offset = 1;
            // Back to the loop's tests, since this part may hold nothing but its width byte and
            // the next one is then needed.
            continue;
        }
        if (wide) {
            // Both bytes of a wide character must lie in the same part; they are not put together
            // across a CONTINUE.
            CheckBodyHolds(body, offset, 2, part == &record ? u"STRING" : u"CONTINUE of STRING");
            text.push_back(static_cast<char16_t>(body[offset] | (body[offset + 1] << 8)));
            offset += 2;
        } else {
            text.push_back(static_cast<char16_t>(body[offset++]));
        }
    }
    return text;
}

TStringRecordData::TStringRecordData(std::u16string text) : FText(std::move(text)) {
    TExcelString s;
    s.Init(FText, 2);
    // Laid out as one record first, with 4 bytes left free in front for the header, and cut up
    // afterwards if too long. 5000 wide characters make 4 + 3 + 10000 = 10007 bytes: a first chunk
    // of 8223 and a CONTINUE of 5 + 1784.
    TBytes all(4 + static_cast<std::size_t>(s.TotalSize()));
    s.WriteTo(all, 4);
    const std::size_t length = all.size();
    std::size_t expected = 1;
    if (length > MaxChunk)
        for (std::size_t at = MaxChunk; at < length; at += StringStep)
            ++expected;
    if (length <= MaxChunk) {
        PutHeader(all, TStringRecord::Id);
        FChunks.push_back(std::move(all));
    } else {
        TBytes first(all.begin(), all.begin() + MaxChunk);
        PutHeader(first, TStringRecord::Id);
        FChunks.push_back(std::move(first));
        // Offset 6 is the option byte, behind the header and the character count. Every CONTINUE
        // repeats it, since a reader takes the width anew from each part.
        const std::uint8_t options = all[6];
        for (std::size_t at = MaxChunk; at < length; at += StringStep) {
            const std::size_t take = std::min<std::size_t>(StringStep, length - at);
            TBytes chunk(5 + take);
            chunk[4] = options;
            std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(at), take, chunk.begin() + 5);
            PutHeader(chunk, ContinueId);
            FChunks.push_back(std::move(chunk));
        }
    }
    if (FChunks.size() != expected)
        throw Exception(u"Both calculated length and real length must be the same (_UXlsBaseRecords.TStringRecordData)");
}

void TStringRecordData::WriteBiff(IDataStream &stream) const {
    for (const TBytes &chunk : FChunks) {
        // The header comes from the chunk's own first 4 bytes, so the body is written from offset
        // 4 on.
        stream.WriteRecordHeader(ReadUInt16LE(chunk, 0), ReadUInt16LE(chunk, 2));
        stream.WriteBytesRange(chunk, 4, static_cast<int>(chunk.size()) - 4);
    }
}

void TStringRecordData::WritePocket(TPxlStream &stream) const {
    if (FChunks.size() != 1)
        return;
    stream.WriteByte(7);
    stream.WriteLongString(FText);
}

std::int64_t TStringRecordData::TotalSize() const {
    std::int64_t total = 0;
    // The chunks contain their headers, so the sum is the full size in the file.
    for (const TBytes &chunk : FChunks)
        total += static_cast<std::int64_t>(chunk.size());
    return total;
}

} // namespace sheet
