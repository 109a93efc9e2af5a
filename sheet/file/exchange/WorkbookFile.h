// A workbook file as the suite's worksheet exchange uses it: the sheets by name and the values of
// their cells, read and written through the workbook file object, so that .xls and .xlsx files
// are exchanged alike (the name's extension picks the format). What the exchange does not touch
// (formats, formulas, other sheets, pictures) stays as the file object keeps it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "sheet/file/exchange/Worksheet.h"

namespace sheet {
class TXlsFile;
}

class EWorkbookFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWorkbookFile {
public:
    // A new workbook without sheets; saving needs at least one.
    TWorkbookFile();
    ~TWorkbookFile();
    TWorkbookFile(const TWorkbookFile &) = delete;
    TWorkbookFile &operator=(const TWorkbookFile &) = delete;

    // EWorkbookFileError naming the file and what is wrong with it; the workbook is left as it was.
    void LoadFromFile(const std::string &fileName);
    static bool TryLoadFromFile(const std::string &fileName, TWorkbookFile &book, std::string &error);
    // Replaces the file whole, in the format its extension names (.xls, .xlsx, .xlsm); a failed
    // save leaves the old file as it was. EWorkbookFileError naming the file.
    void SaveToFile(const std::string &fileName);
    // The file's bytes in the format of the extension given (".xls", ".xlsx").
    std::string SaveToBytes(const std::string &extension);

    // Sheets count from 0 here.
    int SheetCount() const { return FSheetCount; }
    std::string SheetName(int index) const;
    // The sheet of exactly that name, or -1.
    int FindSheet(const std::string &name) const;
    // Appends an empty sheet; EWorkbookFileError for a name a workbook cannot hold.
    int AddSheet(const std::string &name);

    // Rows and columns count from 1. Formulas read as their last value, Booleans as 1 and 0,
    // errors as their text ("#N/A").
    TCell Cell(int index, int row, int col) const;
    TCellBlock Block(int index, int row, int col, int rows, int cols) const;
    // Text cells stay text, whatever they hold ("=1+1" is no formula). EWorksheetError for a place
    // outside the sheet; a block that does not fit changes nothing.
    void SetCell(int index, int row, int col, const TCell &cell);
    void SetBlock(int index, int row, int col, const TCellBlock &block);

    // A PNG picture lying over a sheet: its top-left corner in a cell (from 1), moved down by
    // offsetY points, at the size given in pixels.
    struct TPicture {
        std::string Png;
        int Row = 1, Col = 1;
        double OffsetY = 0;
        int Width = 0, Height = 0;
    };
    void AddPicture(int index, const TPicture &picture);

private:
    int ModelSheet(int index) const;

    std::unique_ptr<sheet::TXlsFile> FFile;
    // A new workbook holds one sheet of the file object's own before the first AddSheet names it.
    int FSheetCount = 0;
};
