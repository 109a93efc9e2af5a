/*
 * Turns a stream in one of three layouts older than BIFF8 into a filled TWorkbook. Each opener
 * copies the stream into memory for its loader, lets the loader fill the workbook, in full or
 * virtually when a TVirtualReader is given, and ends with CheckFormulaTexts. The two openers that
 * take a plain TStream test the format first and put the position back on a mismatch, so the
 * caller can try another format on the same stream. The formula check comes last, so when it
 * throws, book already holds what was loaded.
 */
#include "sheet/xls/oldformats/OldFormatOpen.h"

#include <algorithm>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/xls/oldformats/PxlRecordLoader.h"
#include "sheet/xls/oldformats/Xls2_4RecordLoader.h"
#include "sheet/xls/oldformats/Xls95RecordLoader.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/xls/biff8/VirtualLoad.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The buffer is sized for the whole stream, so the stream must stand at its start;
// IsBiff5BookStream seeks back to 0 after its look at the head.
TBytes ReadSelectedStream(TOle2File &file) {
    TBytes bytes(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

TBytes ReadRest(TStream &stream) {
    // A position behind the end gives an empty buffer; without the clamp the negative difference
    // would become a huge size_t.
    TBytes bytes(static_cast<std::size_t>(std::max<std::int64_t>(stream.Size() - stream.Position(), 0)));
    if (stream.Read(bytes.data(), static_cast<std::int64_t>(bytes.size())) != static_cast<std::int64_t>(bytes.size()))
        throw EReadError(u"Stream read error");
    return bytes;
}

// The folder goes first, so a dot in a folder name is not taken for the extension. Only the last
// dot counts: "C:\data\plan.v2.xls" gives "plan.v2", while ".xls" leaves nothing and takes the
// fallback.
std::u16string SheetNameOfFile(const std::u16string &fileName) {
    std::u16string name = fileName.substr(fileName.find_last_of(u"/\\") == std::u16string::npos
                                              ? 0
                                              : fileName.find_last_of(u"/\\") + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    return MakeValidSheetName(name.empty() ? u"Sheet" : name);
}

// The old formats' formula tokens are rebuilt as BIFF8 ones; a rebuilt formula that cannot be
// written as text would throw later, when the cell or name is read, and one of no tokens has no
// text (an .xls save of it reads back as its value), so the file is refused at open.
void CheckFormulaTexts(const TWorkbook &book) {
    const TNameRecordList &names = book.Globals().Names;
    for (int index = 0; index < names.Count(); ++index) {
        const TNameRecord &name = *names.ItemAt(index);
        if (!name.HasFormula())
            continue;
        // Only an exception refuses a name; the length of the text is tested for cells alone.
        try {
            FormulaToText(*name.Formula, TFormulaTextOptions());
        } catch (const Exception &) {
            RaiseInvalidFile(u"the formula of the name " + name.Text + u" cannot be read");
        }
    }
    for (int s = 0; s < book.Sheets().Count(); ++s) {
        const TCellList &cells = book.Sheets().Item(s).Cells();
        for (int row = 0; row < cells.RowCount(); ++row) {
            const TCellAndRowRecordList *records = cells.CellRow(row);
            // CellRow may give null for a row, which the loop condition passes over.
            for (int index = 0; records && index < records->Count(); ++index) {
                TFormulaRecord *formula = records->ItemAt(index).FormulaRecord();
                if (!formula)
                    continue;
                bool readable = false;
                try {
                    TFormulaTextOptions options;
                    // Relative references are written from the cell that holds the formula, so the
                    // text needs its position.
                    options.CellRow = formula->Row();
                    options.CellCol = formula->Col();
                    // A text of one character or none counts as unreadable, as does an exception,
                    // which leaves readable false.
                    readable = FormulaToText(*formula->Tokens(), options).size() > 1;
                } catch (const Exception &) {
                }
                if (!readable) {
                    // Rows, columns and sheets are counted from 0 here and from 1 in the message:
                    // row 0, column 2 of sheet 0 is reported as C1 on sheet 1.
                    const TCellAddress cell(formula->Row() + 1, formula->Col() + 1);
                    RaiseInvalidFile(u"the formula of cell " + cell.ToString() + u" on sheet " +
                                     IntToString(s + 1) + u" cannot be read");
                }
            }
        }
    }
}

} // namespace

bool IsBiff5BookStream(TOle2File &file) {
    // A stream too short for a whole BOF head goes to the BIFF5 loader, not the BIFF8 one.
    if (file.StreamSize() < 8)
        return true;
    std::uint8_t head[8];
    file.ReadFromStream(head, 8);
    file.SeekTo(0);
    const auto word = [&](int at) { return head[at] | head[at + 1] << 8; };
    // The head is record id, length, version and substream type, two bytes each, low byte first.
    // The length at 2 is not compared; all three others must match for the stream to count as
    // BIFF8.
    return !(word(0) == BofRecordId && word(4) == Biff8Version && word(6) == GlobalsSubstream);
}

void LoadBiff5Workbook(TOle2File &file, TWorkbook &book, const TEncoding *encoding, TOldFormatContent *content,
                       TVirtualReader *reader) {
    TXls95RecordLoader loader(ReadSelectedStream(file), book.Globals(), encoding);
    // A record header in this format carries the length of its body, so the step callback can pass
    // a record without reading it.
    if (reader)
        LoadBiffVirtually(book, loader, &loader.Dispatcher(), [&loader] { loader.SkipRecordBody(); }, *reader);
    else
        book.LoadBiff(loader);
    // This has to precede the formula check: a formula that names another sheet can be written as
    // text only once the references are in the globals.
    loader.FinishWorkbookLoad(book.Globals());
    CheckFormulaTexts(book);
    // Copied, because the loader and the content it owns end with this function.
    if (content)
        *content = loader.Content();
}

bool LoadBiff2To4Worksheet(TStream &stream, TWorkbook &book, const std::u16string &fileName,
                           const TEncoding *encoding, TOldFormatContent *content, TVirtualReader *reader) {
    const std::int64_t start = stream.Position();
    TXls2_4RecordLoader loader(ReadRest(stream), book.Globals(), encoding);
    if (!loader.DetectFormat()) {
        // ReadRest has moved the stream to its end, so the start is restored from the position
        // taken before it.
        stream.Seek(start, 0);
        return false;
    }
    loader.LoadWorksheet(book, SheetNameOfFile(fileName), reader);
    CheckFormulaTexts(book);
    if (content)
        *content = loader.Content();
    return true;
}

bool LoadPocketExcelWorkbook(TStream &stream, TWorkbook &book, double pixelToWidth, TVirtualReader *reader) {
    const std::int64_t start = stream.Position();
    TPxlRecordLoader loader(ReadRest(stream), book.Globals(), pixelToWidth);
    if (!loader.CheckSignature()) {
        stream.Seek(start, 0);
        return false;
    }
    // Records say nothing of their length: one is stepped over by reading it.
    if (reader)
        LoadBiffVirtually(book, loader, &loader.Dispatcher(), [&loader] { loader.LoadRecord(false); }, *reader,
                          nullptr, false);
    else
        book.LoadBiff(loader);
    // As for BIFF5, the sheet references go into the globals before the formulas are tried as
    // text.
    loader.FinishWorkbookLoad(book.Globals());
    CheckFormulaTexts(book);
    return true;
}

} // namespace sheet
