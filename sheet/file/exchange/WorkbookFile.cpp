// The exchange's workbook over the workbook file object: sheets found and added by name, cell
// values turned into the exchange's cells and back, pictures placed by cell and size.
#include "sheet/file/exchange/WorkbookFile.h"

#include <algorithm>
#include <cctype>

#include "platform/system/CodePage.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/records/BoundSheets.h"

namespace {

using sheet::TCellValue;

// The limits of the .xls format, which CheckFitsFormat holds each sheet against.
constexpr int XlsRows = 65536, XlsColumns = 256;

// Only the text is lowered, so the ending must be given in lower case: "REPORT.XLS" matches
// ".xls". The cast keeps bytes above 127 from reaching tolower as negative numbers, which it does
// not allow.
bool EndsWithNoCase(const std::string &text, std::string_view ending) {
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A bare extension passes too, as ".xlsx" ends in itself; SaveToBytes relies on that. The order of
// the tests does not matter, since no name ends in two of these.
int FormatOfName(const std::string &fileName) {
    if (EndsWithNoCase(fileName, ".xls"))
        return sheet::ffXls;
    if (EndsWithNoCase(fileName, ".xlsx"))
        return sheet::ffXlsx;
    if (EndsWithNoCase(fileName, ".xlsm"))
        return sheet::ffXlsm;
    throw EWorkbookFileError("\"" + fileName + "\": the file name ends neither in .xls, .xlsx nor .xlsm");
}

TCell FromValue(const TCellValue &value) {
    switch (value.Kind) {
    case sheet::cvNumber:
    // Dates cross over as their plain number, without a sign that they were dates.
    case sheet::cvDateTime:
        return TCell(value.Number);
    case sheet::cvString:
        return TCell(Utf16ToUtf8(value.RichText.Text));
    case sheet::cvBoolean:
        return TCell(value.Number != 0 ? 1.0 : 0.0);
    case sheet::cvError:
        return TCell(Utf16ToUtf8(value.ToString()));
    case sheet::cvFormula: {
        // The stored result is reduced to a single value and converted by the same rules. A result
        // that is again a formula becomes an empty cell, which also keeps the recursion to one
        // step.
        const TCellValue result = sheet::SingleFormulaValueToCellValue(value.FormulaResult);
        return result.Kind == sheet::cvFormula ? TCell() : FromValue(result);
    }
    default:
        return TCell();
    }
}

// Text becomes a text value directly and is not interpreted, so "12%" stays those three
// characters.
TCellValue ToValue(const TCell &cell) {
    if (cell.IsNumber())
        return TCellValue::FromNumber(cell.Number());
    if (cell.IsText())
        return TCellValue::FromText(Utf8ToUtf16(cell.Text()));
    return TCellValue::Empty();
}

// An .xls file holds fewer rows and columns than a package; the save says so rather than cut.
void CheckFitsFormat(const std::string &fileName, int format, const TWorkbookFile &book, sheet::TXlsFile &file) {
    if (format != sheet::ffXls)
        return;
    // The file object counts sheets from 1 and SheetName from 0, hence the i - 1. A sheet with
    // exactly 65536 rows passes, one with 65537 raises, and this happens before anything is
    // written.
    for (int i = 1; i <= book.SheetCount(); ++i)
        if (file.RowCountOnSheet(i) > XlsRows || file.ColCountOnSheet(i, false) > XlsColumns)
            throw EWorkbookFileError("\"" + fileName + "\": sheet \"" + book.SheetName(i - 1) +
                                     "\" holds more rows or columns than an .xls file can");
}

// The file object's errors carry their own text; the exchange's name the file.
template <class F> void Naming(const std::string &fileName, F &&action) {
    // EWorkbookFileError is itself a std::exception, so its handler must come first; otherwise a
    // message that is already complete would get the file name put in front again.
    try {
        action();
    } catch (const EWorkbookFileError &) {
        throw;
    } catch (const std::exception &error) {
        throw EWorkbookFileError("\"" + fileName + "\": " + error.what());
    }
}

std::unique_ptr<sheet::TXlsFile> NewFile() {
    // The one sheet made here is not counted in FSheetCount until the first AddSheet gives it a
    // name.
    auto file = std::make_unique<sheet::TXlsFile>(true);
    file->CreateEmptyWorkbook(1, sheet::TExcelFileFormat::v2007);
    return file;
}

} // namespace

TWorkbookFile::TWorkbookFile() : FFile(NewFile()) {}

TWorkbookFile::~TWorkbookFile() = default;

void TWorkbookFile::LoadFromFile(const std::string &fileName) {
    // Called for its exception only: a name with an unknown ending is refused before any reading
    // starts.
    FormatOfName(fileName);
    // Reads into a fresh object and swaps it in only after success, so a failed load leaves both
    // the old workbook and its sheet count in place.
    auto file = std::make_unique<sheet::TXlsFile>(true);
    Naming(fileName, [&] { file->ReadWorkbookFile(Utf8ToUtf16(fileName)); });
    FFile = std::move(file);
    FSheetCount = FFile->SheetCount();
}

// Turns only EWorkbookFileError into a false result; other exceptions still reach the caller. The
// error text is left alone on success.
bool TWorkbookFile::TryLoadFromFile(const std::string &fileName, TWorkbookFile &book, std::string &error) {
    try {
        book.LoadFromFile(fileName);
        return true;
    } catch (const EWorkbookFileError &e) {
        error = e.what();
        return false;
    }
}

void TWorkbookFile::SaveToFile(const std::string &fileName) {
    const int format = FormatOfName(fileName);
    // The file object still holds its own uncounted sheet at this point, so without this test a
    // sheet that SheetCount does not report would be saved.
    if (FSheetCount == 0)
        throw EWorkbookFileError("\"" + fileName + "\": a workbook without sheets cannot be saved");
    CheckFitsFormat(fileName, format, *this, *FFile);
    Naming(fileName, [&] { FFile->WriteWorkbookFile(Utf8ToUtf16(fileName), format); });
}

std::string TWorkbookFile::SaveToBytes(const std::string &extension) {
    // The extension stands in for the file name here, in the checks as well as in the error
    // messages.
    const int format = FormatOfName(extension);
    if (FSheetCount == 0)
        throw EWorkbookFileError("a workbook without sheets cannot be saved");
    CheckFitsFormat(extension, format, *this, *FFile);
    sheet::TMemoryStream stream;
    Naming(extension, [&] { FFile->WriteWorkbookStream(stream, format); });
    const sheet::TBytes &bytes = stream.Data();
    return std::string(bytes.begin(), bytes.end());
}

std::string TWorkbookFile::SheetName(int index) const {
    return Utf16ToUtf8(FFile->SheetNameAt(ModelSheet(index)));
}

// Compares the names unit by unit, so case counts: "sheet1" does not find "Sheet1".
int TWorkbookFile::FindSheet(const std::string &name) const {
    const std::u16string wanted = Utf8ToUtf16(name);
    for (int i = 0; i < FSheetCount; ++i)
        if (FFile->SheetNameAt(i + 1) == wanted)
            return i;
    return -1;
}

int TWorkbookFile::AddSheet(const std::string &name) {
    // The file formats' rules, and no apostrophe first either, as the spreadsheet program has it.
    const std::u16string wanted = Utf8ToUtf16(name);
    // A name is valid when MakeValidSheetName has nothing to change in it.
    if (sheet::MakeValidSheetName(wanted) != wanted || wanted.front() == u'\'')
        throw EWorkbookFileError("\"" + name + "\" cannot name a sheet");
    // Renaming works on the active sheet, so the new sheet must be made active for a while; the
    // earlier choice is put back on success and on failure.
    const int keepActive = FFile->ActiveSheet();
    try {
        if (FSheetCount == 0) {
            FFile->SetActiveSheet(1);
            FFile->RenameActiveSheet(wanted);
        } else {
            // The new sheet goes behind the last one: with two sheets it becomes the file object's
            // sheet 3.
            FFile->InsertSheetCopies(0, FSheetCount + 1, 1);
            FFile->SetActiveSheet(FSheetCount + 1);
            try {
                FFile->RenameActiveSheet(wanted);
            } catch (...) {
                // Takes the inserted sheet out again, so that the file object's sheets still agree
                // with FSheetCount; the outer handler then restores the active sheet and names the
                // error.
                FFile->RemoveSheets(FSheetCount + 1, 1);
                throw;
            }
        }
    } catch (const std::exception &error) {
        FFile->SetActiveSheet(keepActive);
        throw EWorkbookFileError("\"" + name + "\" cannot name a sheet: " + error.what());
    }
    FFile->SetActiveSheet(keepActive);
    // Returns the count before the increase, which is the new sheet's index from 0.
    return FSheetCount++;
}

TCell TWorkbookFile::Cell(int index, int row, int col) const {
    const int sheet = ModelSheet(index);
    CheckSheetPlace(row, col);
    return FromValue(FFile->ReadCellOnSheet(sheet, row, col));
}

TCellBlock TWorkbookFile::Block(int index, int row, int col, int rows, int cols) const {
    const int sheet = ModelSheet(index);
    // Cuts rows and cols in place, so the block below has the size that fits the sheet, not always
    // the size asked for.
    if (!FitBlockRead(row, col, rows, cols))
        return {};
    TCellBlock block(static_cast<std::size_t>(rows), TCellRow(static_cast<std::size_t>(cols)));
    // Only the rows the sheet uses are read, so a large block over a small sheet stays cheap.
    const int lastRow = std::min(row + rows - 1, FFile->RowCountOnSheet(sheet));
    const int lastCol = std::min(col + cols - 1, FFile->ColCountOnSheet(sheet, false));
    // Cells beyond the used area keep the empty value they were built with. Ten rows from row 5 of
    // a sheet using 8 give lastRow 8: block rows 0 to 3 are filled and 4 to 9 stay empty.
    for (int r = row; r <= lastRow; ++r)
        for (int c = col; c <= lastCol; ++c)
            block[static_cast<std::size_t>(r - row)][static_cast<std::size_t>(c - col)] =
                FromValue(FFile->ReadCellOnSheet(sheet, r, c));
    return block;
}

void TWorkbookFile::SetCell(int index, int row, int col, const TCell &cell) {
    // Goes through a block of one cell, so a single write gets the same checks and conversion.
    SetBlock(index, row, col, {{cell}});
}

void TWorkbookFile::SetBlock(int index, int row, int col, const TCellBlock &block) {
    const int sheet = ModelSheet(index);
    // Checked first, so that a block that does not fit changes nothing.
    CheckBlockWrite(row, col, block);
    // Rows may differ in length: cells to the right of a shorter row are not touched, while an
    // empty cell inside a row overwrites what was there.
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c)
            FFile->WriteCellValueOnSheet(sheet, row + static_cast<int>(r), col + static_cast<int>(c), -1,
                                         ToValue(block[r][c]));
}

void TWorkbookFile::AddPicture(int index, const TPicture &picture) {
    const int sheet = ModelSheet(index);
    const int keepActive = FFile->ActiveSheet();
    // The picture is placed on the active sheet, so the target is made active first and the
    // earlier sheet restored on both ways out.
    FFile->SetActiveSheet(sheet);
    try {
        sheet::TImageProperties properties;
        // The offset turns from points into pixels at 96 to the inch: 12 points become 16 pixels.
        // Height and width are pixels already.
        properties.Anchor =
            sheet::TClientAnchor::CreateFromSize(sheet::atMoveAndResize, picture.Row, picture.OffsetY * 96 / 72,
                                                 picture.Col, 0, picture.Height, picture.Width, FFile.get());
        FFile->PlaceImage(sheet::TBytes(picture.Png.begin(), picture.Png.end()), sheet::xitPng, properties);
    } catch (...) {
        FFile->SetActiveSheet(keepActive);
        throw;
    }
    FFile->SetActiveSheet(keepActive);
}

// Turns the exchange's index from 0 into the file object's from 1; the message counts from 1 too.
// In a new workbook each index is refused, which keeps the file object's own unnamed sheet out of
// reach.
int TWorkbookFile::ModelSheet(int index) const {
    if (index < 0 || index >= FSheetCount)
        throw EWorksheetError("the workbook has no sheet " + std::to_string(index + 1));
    return index + 1;
}
