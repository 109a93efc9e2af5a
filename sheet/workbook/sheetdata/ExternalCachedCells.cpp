/*
 * Turns the values a file caches for cells of another workbook into cell records. ReadCrnRecord
 * walks the run of values of one row, picks a record by each value's type byte and adds it to the
 * sheet under its row and column. Numbers and texts pass through CachedNumberCell and
 * CachedTextCell, which other readers can call as well. Cells ahead of a failing value are already
 * in the sheet when the error is raised.
 */
#include "sheet/workbook/sheetdata/ExternalCachedCells.h"

#include <algorithm>
#include <cstring>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

std::unique_ptr<TCellRecord> CachedNumberCell(double value) {
    if (auto rk = TRKRecord::CreateFromDouble(value))
        return rk;
    return std::make_unique<TNumberRecord>(value);
}

// A label record's body: row, column and format (unused), then the text as a 16-bit string.
std::unique_ptr<TCellRecord> CachedTextCell(const std::u16string &text) {
    // The length field has 16 bits, so a text of 70000 characters keeps its first 65535.
    const std::size_t count = std::min<std::size_t>(text.size(), 0xFFFF);
    TBytes body(6, 0);
    body.reserve(9 + 2 * count);
    body.push_back(static_cast<std::uint8_t>(count & 0xFF));
    body.push_back(static_cast<std::uint8_t>(count >> 8));
    body.push_back(1);
    for (std::size_t i = 0; i < count; ++i) {
        body.push_back(static_cast<std::uint8_t>(text[i] & 0xFF));
        body.push_back(static_cast<std::uint8_t>(text[i] >> 8));
    }
    return std::make_unique<TLabelRecord>(std::move(body));
}

void ReadCrnRecord(TExternalSheetData &sheet, std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 4, u"CRN");
    // The last column is stored before the first; a last column below the first adds no cells.
    const int lastCol = body[0], firstCol = body[1], row = body[2] | (body[3] << 8);
    std::size_t at = 4;
    for (int col = firstCol; col <= lastCol; ++col) {
        CheckBodyHolds(body, at, 1, u"CRN");
        const int type = body[at++];
        if (type == 0x02) {
            std::u16string text;
            // A text has its own length, so the position moves by the bytes read and skips the
            // eight-byte step below.
            at += TExcelString::ReadFrom(body, at, 2, u"CRN", text);
            sheet.AddCell(row, col, CachedTextCell(text));
            continue;
        }
        // Every other value fills eight bytes, even a boolean or error that uses just the first.
        CheckBodyHolds(body, at, 8, u"CRN");
        switch (type) {
        case 0x00:
            sheet.AddCell(row, col, std::make_unique<TBlankRecord>());
            break;
        case 0x01: {
            double number;
            std::memcpy(&number, body.data() + at, 8);
            sheet.AddCell(row, col, CachedNumberCell(number));
            break;
        }
        case 0x04:
            sheet.AddCell(row, col, TBoolErrRecord::FromBoolean(body[at] != 0));
            break;
        case 0x10:
            sheet.AddCell(row, col, TBoolErrRecord::FromError(body[at]));
            break;
        default:
            RaiseInvalidFile(u"a CRN value of type " + IntToString(type));
        }
        at += 8;
    }
}

} // namespace sheet
