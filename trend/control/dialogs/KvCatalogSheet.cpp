// Writing the trend catalog model to a worksheet block and reading it back.
#include "trend/control/dialogs/KvCatalogSheet.h"

#include "platform/system/DateTime.h"

#include <charconv>

namespace {

// The order is shared by hand with the row built in CatalogToSheet and the cell indexes read in
// CatalogFromSheet, so a column must move in all three together.
const char *const Headers[CatalogSheetColumns] = {"TABNAME",     "TABDISPNAME", "TABXCOL", "COLNAME",
                                                  "COLDISPNAME", "UNIT",        "COMMENT", "CANSELECT",
                                                  "MINVALUE",    "MAX_VALUE",   "TAG",     "ZEROP"};

// The result is a view into the caller's characters, so the text passed in must outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A text cell must be a number from end to end once trimmed: " 1.5 " gives 1.5, while "1.5x" or
// blanks raise the error. row and col count from one and serve only the cell name in the message.
double SheetNumber(const TCell &cell, int row, int col) {
    if (cell.IsNumber())
        return cell.Number();
    std::string_view text = Trimmed(cell.Text());
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw EConvertError(std::string(CatalogSheetName) + "!" + CellName(row, col) + ": '" + cell.Text() +
                            "' is not a valid floating point value");
    return value;
}

// Decimal places as the sheet shows them; 0 for anything that is not a whole number.
int SheetInteger(const TCell &cell) {
    // "2.5" stops at the point, so end falls short and the result is 0; " 3 " gives 3, and a value
    // too large for int gives 0.
    std::string text = cell.AsText();
    std::string_view digits = Trimmed(text);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

} // namespace

TCellBlock CatalogToSheet(const TInfoList &model) {
    TCellBlock block;
    block.emplace_back(std::begin(Headers), std::end(Headers));
    for (const TTabList &tab : model)
        for (const TColList &c : tab.Cols)
            block.push_back({tab.tabName, tab.tabDispName, tab.tabXCol, c.colName, c.colDispName, c.strUnit,
                             c.strComment, c.canSelect ? 1 : 0, c.minvalue, c.maxvalue, c.tagName, c.zerop});
    return block;
}

int CatalogSheetRows(const TInfoList &model) {
    int columns = 0;
    for (const TTabList &tab : model)
        columns += static_cast<int>(tab.Cols.size());
    return 2 + columns;
}

void CatalogFromSheet(TInfoList &model, const TCellBlock &block) {
    // All changes go into a copy, so an error from SheetNumber halfway down leaves the model
    // untouched.
    TInfoList taken = model;
    TTabList *table = nullptr;
    std::string tableName;
    bool haveTable = false;
    for (std::size_t r = 1; r < block.size(); ++r) {
        TCellRow cells = block[r];
        // Short rows are padded to the full width, which keeps the fixed indexes up to 11 valid.
        cells.resize(CatalogSheetColumns);
        const int row = static_cast<int>(r) + 1;
        std::string name = cells[0].AsText();
        if (name.empty())
            continue;
        // The table is looked up once per run of rows with the same name, so its display name and
        // time column come from the first row of the run. An unknown name leaves table null and
        // the whole run is skipped.
        if (!haveTable || name != tableName) {
            haveTable = true;
            tableName = name;
            table = nullptr;
            for (TTabList &t : taken)
                if (t.tabName == name)
                    table = &t;
            if (table) {
                table->tabDispName = cells[1].AsText();
                table->tabXCol = cells[2].AsText();
            }
        }
        if (!table)
            continue;
        TColList *c = table->Find(cells[3].AsText());
        if (!c)
            continue;
        c->colDispName = cells[4].AsText();
        c->strUnit = cells[5].AsText();
        c->strComment = cells[6].AsText();
        c->canSelect = cells[7].AsText() == "1";
        // The cell index counts from zero but the column number for the error message from one,
        // hence 8 and 9.
        c->minvalue = SheetNumber(cells[8], row, 9);
        c->maxvalue = SheetNumber(cells[9], row, 10);
        c->tagName = cells[10].AsText();
        c->zerop = SheetInteger(cells[11]);
    }
    model = std::move(taken);
}
