/*
 * Converts the record grid to and from a block of sheet cells, and writes or reads that block in a
 * workbook file. Export covers the whole grid from A1, while import covers only the data from B2,
 * so the two directions differ by one row and one column. Date-time columns are brought to one
 * text form both ways, but an unreadable value stops an export and merely empties the cell on
 * import.
 */
#include "reporthelpers/recordeditor/GridWorkbook.h"

#include "sheet/file/exchange/WorkbookFile.h"

#include <filesystem>

namespace recordeditor {

TCellBlock GridToSheet(const TGridCells &grid, const std::vector<TColInfo> &columns) {
    TCellBlock block;
    for (size_t i = 0; i < grid.size(); ++i) {
        TCellRow row;
        // The width follows columns: a short grid row is filled up with empty cells, and surplus
        // cells are left out.
        for (size_t j = 0; j < columns.size(); ++j) {
            std::string text = j < grid[i].size() ? grid[i][j] : std::string();
            // The caption row is exempt, since the caption of a date-time column is not itself a
            // date-time.
            if (i > 0 && columns[j].bDateTime && !text.empty()) {
                TDateTime t;
                if (!TryTextToDateTime(text, t))
                    throw EGridSheetError("\"" + text + "\" は日時ではありません");
                text = DateTimeToText(t);
            }
            // Text cells: a leading "=" or "$" stays text and never becomes a formula.
            row.push_back(TCell(text));
        }
        block.push_back(std::move(row));
    }
    return block;
}

void SheetToGrid(const TCellBlock &data, const std::vector<TColInfo> &columns, TGridCells &grid) {
    // Grid cell (1, 1) takes data[0][0], the sheet's B2. Grid rows beyond the data stay as they
    // are.
    for (size_t r = 1; r < grid.size() && r - 1 < data.size(); ++r)
        for (size_t c = 1; c < columns.size() && c < grid[r].size(); ++c) {
            // Within a row that exists, a missing cell counts as empty and clears the grid's cell.
            const TCell cell = c - 1 < data[r - 1].size() ? data[r - 1][c - 1] : TCell();
            std::string text = cell.AsText();
            if (columns[c].bDateTime && !text.empty()) {
                TDateTime t;
                // A numeric cell is taken directly as a date-time, in days with the time as the
                // fraction: .5 is noon.
                if (cell.IsNumber())
                    text = DateTimeToText(cell.Number());
                else
                    text = TryTextToDateTime(text, t) ? DateTimeToText(t) : std::string();
            }
            grid[r][c] = text;
        }
}

void WriteGridSheet(const std::string &fileName, const TCellBlock &block) {
    TWorkbookFile book;
    int sheet;
    if (std::filesystem::exists(fileName)) {
        // Loaded first so that saving writes the other sheets back too.
        book.LoadFromFile(fileName);
        // A damaged workbook can load and still fail on its sheet names.
        try {
            sheet = book.FindSheet(GridSheetName);
        } catch (const std::exception &e) {
            throw EGridSheetError(fileName + ": " + e.what());
        }
        if (sheet < 0)
            throw EGridSheetError(std::string("ワークシート ") + GridSheetName + " がありません");
    } else
        sheet = book.AddSheet(GridSheetName);
    book.SetBlock(sheet, 1, 1, block);
    book.SaveToFile(fileName);
}

bool ReadGridSheet(const std::string &fileName, int rows, int cols, TCellBlock &block) {
    TWorkbookFile book;
    std::string error;
    if (!TWorkbookFile::TryLoadFromFile(fileName, book, error)) {
        // Existence is tested only after loading has failed, to tell a missing file from a damaged
        // one.
        if (!std::filesystem::exists(fileName))
            return false;
        throw EGridSheetError(error);
    }
    // A damaged workbook can load and still fail on its sheet names or cells.
    try {
        const int sheet = book.FindSheet(GridSheetName);
        if (sheet < 0)
            return false;
        // A grid without data rows or columns gives an empty block and still counts as read.
        block = rows > 0 && cols > 0 ? book.Block(sheet, 2, 2, rows, cols) : TCellBlock();
    } catch (const std::exception &e) {
        throw EGridSheetError(fileName + ": " + e.what());
    }
    return true;
}

} // namespace recordeditor
