/*
 * Builds a new worksheet by placing hand-made binary records into the sheet's slots, as if they
 * had been read from a file. Small helpers append little-endian values to a byte buffer, and Keep
 * wraps each finished body in a raw record with its id. The format code picks between two sets of
 * defaults, and the later set also has records the older one lacks. Once all records are placed,
 * the sheet is completed, stripped of printer data and returned unselected to the caller, who owns
 * it.
 */
#include "sheet/workbook/document/SheetTemplates.h"

#include <cstring>

#include "sheet/workbook/records/SheetSettingRecords.h"

namespace sheet {

namespace {

// Low byte first: 0x04C1 is stored as C1 04.
void Put16(TBytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low word first, so 0x00004400 becomes 00 44 00 00.
void Put32(TBytes &b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

TBytes Word(std::uint16_t v) {
    TBytes b;
    Put16(b, v);
    return b;
}

TBytes Number(double v) {
    TBytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// The 12-byte header of the records added after BIFF8: the record's own id and no flags.
TBytes FutureHeader(std::uint16_t id) {
    // Two bytes of id, then ten zero bytes from the resize.
    TBytes b;
    Put16(b, id);
    b.resize(12, 0);
    return b;
}

// Eight words, two 8-byte margins and the copy count make 34 bytes; the order is fixed by the
// record layout.
TBytes SetupBody() {
    TBytes b;
    // A4, 100 %, first page 1, fit 1 x 1, portrait, 600 dpi, 0.5 inch header and footer margins,
    // one copy.
    for (std::uint16_t v : {9, 100, 1, 1, 1, 0x0002, 600, 600})
        Put16(b, v);
    const TBytes margin = Number(0.5);
    b.insert(b.end(), margin.begin(), margin.end());
    b.insert(b.end(), margin.begin(), margin.end());
    Put16(b, 1);
    return b;
}

// The active cell is A1 and the selection is one range, A1 alone. The range's rows take two bytes
// each but its columns only one, hence the two single bytes at the end; 15 bytes in all.
TBytes SelectionBody() {
    TBytes b = {3};
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 0);
    Put16(b, 0);
    b.push_back(0);
    b.push_back(0);
    return b;
}

TBytes Window2Body() {
    return {0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The sheet takes ownership of the record. The body is taken by value, so a named buffer passed in
// is copied and a temporary is moved.
void Keep(TSheet &sheet, TSheetSlot slot, int id, TBytes body) {
    sheet.Place(slot, std::make_unique<TxBaseRecord>(id, std::move(body)));
}

} // namespace

std::unique_ptr<TWorkSheet> CreateNewWorksheet(TWorkbookGlobals *globals, int formatCode) {
    const bool later = formatCode >= 1 && formatCode <= 5;
    auto sheet = std::make_unique<TWorkSheet>(globals, NewGuid());
    Keep(*sheet, ssPrintHeaders, 0x002A, Word(0));
    Keep(*sheet, ssPrintGridLines, 0x002B, Word(0));
    Keep(*sheet, ssGridSet, 0x0082, Word(1));
    sheet->Place(ssGuts, std::make_unique<TGutsRecord>());
    auto rowHeight = std::make_unique<TDefaultRowHeightRecord>();
    // Heights are in twentieths of a point: 285 is 14.25 points, 255 is 12.75.
    rowHeight->SetHeight(later ? 285 : 255);
    sheet->Place(ssDefaultRowHeight, std::move(rowHeight));
    // Automatic page breaks, summary rows below and columns right, outline symbols shown.
    Keep(*sheet, ssWsBool, 0x0081, Word(0x04C1));
    Keep(*sheet, ssHCenter, 0x0083, Word(0));
    Keep(*sheet, ssVCenter, 0x0084, Word(0));
    if (later) {
        Keep(*sheet, ssLeftMargin, 0x0026, Number(0.7));
        Keep(*sheet, ssRightMargin, 0x0027, Number(0.7));
        Keep(*sheet, ssTopMargin, 0x0028, Number(0.75));
        Keep(*sheet, ssBottomMargin, 0x0029, Number(0.75));
    }
    Keep(*sheet, ssSetup, 0x00A1, SetupBody());
    if (later) {
        // Scaled with the document and aligned with the margins; no view of its own.
        TBytes headerFooter = FutureHeader(0x089C);
        // The resizes fill the unused fields with zeros and fix the offsets: the flags word must
        // start at byte 28, and the body must end at 38.
        headerFooter.resize(28, 0);
        Put16(headerFooter, 0x000C);
        headerFooter.resize(38, 0);
        Keep(*sheet, ssHeaderFooter, 0x089C, headerFooter);
    }
    Keep(*sheet, ssDefColWidth, 0x0055, Word(later ? 8 : 10));
    Keep(*sheet, ssWindow2, 0x023E, Window2Body());
    Keep(*sheet, ssSelection, 0x001D, SelectionBody());
    if (later) {
        TBytes plv = FutureHeader(0x088B);
        Put16(plv, 100);
        Put16(plv, 0);
        Keep(*sheet, ssPlv, 0x088B, plv);
        // Sheet protection settings: locked and unlocked cells may be selected.
        TBytes protection = FutureHeader(0x0867);
        // After the 12-byte header come 2, 1, 4 and 4 bytes, 23 in all.
        Put16(protection, 2);
        protection.push_back(1);
        Put32(protection, 0xFFFFFFFF);
        Put32(protection, 0x00004400);
        Keep(*sheet, ssProtectionFeatures, 0x0867, protection);
    }
    // These calls follow the last Place, so they work on the full set of records.
    sheet->CompleteAfterLoad();
    sheet->DropPrinterData();
    sheet->SetSelected(false);
    return sheet;
}

} // namespace sheet
