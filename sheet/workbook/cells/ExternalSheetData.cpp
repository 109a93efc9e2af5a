// Cached external sheet data.
#include "sheet/workbook/cells/ExternalSheetData.h"

#include <algorithm>
#include <cstring>

#include "sheet/biff/DataStream.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

// Keeps the cached cells of external sheets in maps ordered by position and turns them into XCT
// and CRN records. Sheets come into being on request through SupBookSheetData and SheetData, so
// skipped indexes hold null and readers have to test for it. BiffSize and WriteBiff both walk
// ForEachCrnBlock, so the announced size matches the written bytes provided that no cell changes
// between the two calls.
const TCellRecord *TExternalSheetData::CellAt(int row, int col) const {
    auto it = FCells.find({row, col});
    return it == FCells.end() ? nullptr : it->second.get();
}

TExternalSheetData *TSheetVozoFeeder::SheetData(int sheetIndex) {
    if (sheetIndex < 0 || sheetIndex > MaxSheetIndex)
        return nullptr;
    // Asking an empty set for sheet 3 makes four slots, of which only the last gets an object.
    // Growing moves the owning pointers, not the objects, so data handed out earlier stays valid.
    if (sheetIndex >= Count())
        FSheets.resize(static_cast<std::size_t>(sheetIndex) + 1);
    auto &data = FSheets[static_cast<std::size_t>(sheetIndex)];
    if (!data)
        data = std::make_unique<TExternalSheetData>();
    return data.get();
}

// The set is created even when n turns out to be out of range and the result is null. The cast
// relies on the book holding no other kind of cache.
TExternalSheetData *SupBookSheetData(TSupBookRecord &book, int n) {
    if (!book.SheetData)
        book.SheetData = std::make_unique<TSheetVozoFeeder>();
    return static_cast<TSheetVozoFeeder *>(book.SheetData.get())->SheetData(n);
}

const TSheetVozoFeeder *SupBookSheetDataSet(const TSupBookRecord &book) {
    return static_cast<const TSheetVozoFeeder *>(book.SheetData.get());
}

namespace {

constexpr std::uint16_t XctRecordId = 0x0059;
constexpr std::uint16_t CrnRecordId = 0x005A;
constexpr int MaxCrnCount = 0x7FFF; // an XCT counts its CRN records in a signed 16-bit field
constexpr int LastBiffRow = 65535, LastBiffCol = 255;
constexpr std::size_t MaxCachedText = 255;

void Put16(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One cached value as a CRN holds it: a type byte and eight bytes, or a text.
TBytes CrnValue(const TCellRecord &cell) {
    const TCellValue value = cell.CellValue();
    TBytes b;
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime: {
        b.push_back(0x01);
        const double number = value.AsNumber();
        std::uint8_t raw[8];
        std::memcpy(raw, &number, 8);
        b.insert(b.end(), raw, raw + 8);
        return b;
    }
    case cvString: {
        b.push_back(0x02);
        TExcelString s;
        s.Init(value.AsText().substr(0, MaxCachedText), 2);
        // Resizing keeps the type byte at index 0, and the string goes in behind it.
        b.resize(1 + static_cast<std::size_t>(s.TotalSize()));
        s.WriteTo(b, 1);
        return b;
    }
    case cvBoolean:
        b.push_back(0x04);
        b.push_back(value.AsNumber() != 0 ? 1 : 0);
        break;
    case cvError:
        b.push_back(0x10);
        b.push_back(static_cast<std::uint8_t>(value.Number));
        break;
    default:
        b.push_back(0x00);
        b.push_back(0);
        break;
    }
    // These kinds have two bytes so far, and seven zeros bring them to the nine of a number.
    b.insert(b.end(), 7, 0);
    return b;
}

// The CRN bodies of a sheet: each run of adjacent cells of a row, split where a body would grow
// past the largest record.
std::vector<TBytes> CrnBodies(const TExternalSheetData &sheet) {
    std::vector<TBytes> bodies;
    // No cell with a non-negative row matches these start values, so the first one opens a body
    // before bodies.back() is ever evaluated.
    int row = -1, lastCol = -2;
    for (const auto &[position, cell] : sheet.Cells()) {
        // A skipped cell also ends the run, because lastCol stays behind: columns 3 and 5 around a
        // null cell at 4 give two bodies.
        if (!cell || position.first > LastBiffRow || position.second > LastBiffCol)
            continue;
        const TBytes value = CrnValue(*cell);
        if (position.first != row || position.second != lastCol + 1 ||
            bodies.back().size() + value.size() > static_cast<std::size_t>(MaxRecordBody)) {
            bodies.emplace_back();
            TBytes &b = bodies.back();
            b.push_back(static_cast<std::uint8_t>(position.second));
            b.push_back(static_cast<std::uint8_t>(position.second));
            Put16(b, position.first);
        }
        TBytes &b = bodies.back();
        // The first byte is the run's last column and moves with each value. Row 1, columns 1 to 3
        // end up as 3, 1, 1, 0 and then three values.
        b[0] = static_cast<std::uint8_t>(position.second);
        b.insert(b.end(), value.begin(), value.end());
        row = position.first;
        lastCol = position.second;
    }
    return bodies;
}

template <class F> void ForEachCrnBlock(const TSheetVozoFeeder &cache, F &&block) {
    for (int n = 0; n < cache.Count(); ++n)
        if (const TExternalSheetData *sheet = cache.SheetAt(n); sheet && sheet->Count() > 0) {
            const std::vector<TBytes> bodies = CrnBodies(*sheet);
            // 40000 bodies give two blocks of 32767 and 7233 with the same sheet index. A sheet
            // with all its cells outside the grid has no bodies and so gets no XCT.
            for (std::size_t first = 0; first < bodies.size(); first += MaxCrnCount)
                block(n, std::span<const TBytes>(bodies).subspan(
                             first, std::min<std::size_t>(MaxCrnCount, bodies.size() - first)));
        }
}

} // namespace

std::int64_t TSheetVozoFeeder::BiffSize() const {
    std::int64_t size = 0;
    ForEachCrnBlock(*this, [&](int, std::span<const TBytes> bodies) {
        // Four bytes of record header and four of XCT body, as WriteBiff writes them.
        size += 4 + 4;
        for (const TBytes &b : bodies)
            size += 4 + static_cast<std::int64_t>(b.size());
    });
    return size;
}

void TSheetVozoFeeder::WriteBiff(IDataStream &stream) const {
    ForEachCrnBlock(*this, [&](int n, std::span<const TBytes> bodies) {
        stream.WriteRecordHeader(XctRecordId, 4);
        stream.WriteUInt16(static_cast<std::uint16_t>(bodies.size()));
        stream.WriteUInt16(static_cast<std::uint16_t>(n));
        for (const TBytes &b : bodies) {
            stream.WriteRecordHeader(CrnRecordId, static_cast<std::uint16_t>(b.size()));
            stream.WriteBytes(b, static_cast<int>(b.size()));
        }
    });
}

} // namespace sheet
