// An XLSX workbook file as the worksheet exchange uses it: the sheets by name and the values of
// their cells. Reading takes what LibreOffice, openpyxl and the spreadsheet program write (shared
// and inline strings, numbers, booleans as 1 and 0, formula results). Saving a workbook read
// from a file keeps every part it did not change byte for byte; a changed sheet gets new cell
// data (values only) inside its own part. Failures raise EXlsxError, or EZipError for the container.
#pragma once

#include "platform/office/ZipArchive.h"
#include "sheet/xls/file/exchange/Worksheet.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class EXlsxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXlsxWorkbook {
public:
    // A new workbook without sheets; saving needs at least one.
    TXlsxWorkbook() = default;

    void LoadFromBytes(std::string bytes);
    void LoadFromFile(const std::string &fileName);
    // The error text names the file and what is wrong with it.
    static bool TryLoadFromFile(const std::string &fileName, TXlsxWorkbook &book, std::string &error);
    std::string SaveToBytes() const;
    // Replaces the file whole: a failed save leaves the old file as it was.
    void SaveToFile(const std::string &fileName) const;

    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    const std::string &SheetName(int index) const { return FSheets.at(static_cast<std::size_t>(index)).Name; }
    const TSheetCells &Cells(int index) const { return FSheets.at(static_cast<std::size_t>(index)).Cells; }
    // The cells for changing; the sheet is written anew on saving.
    TSheetCells &EditCells(int index);
    // The last sheet of that name, or -1.
    int FindSheet(const std::string &name) const;
    // Appends an empty sheet; raises EXlsxError for a name a workbook cannot hold.
    int AddSheet(const std::string &name);

    // A PNG picture lying over a sheet: its top-left corner in a cell (from 1), moved down by
    // offsetY points, at its own size in pixels. Only a new workbook (not one loaded from a
    // file) takes pictures; saving a loaded one that has any raises EXlsxError.
    struct TPicture {
        std::string Png;
        int Row = 1, Col = 1;
        double OffsetY = 0;
        int Width = 0, Height = 0;
    };
    void AddPicture(int index, TPicture picture);

private:
    struct TSheet {
        std::string Name;
        TSheetCells Cells;
        std::string Part; // path in the package; empty for a sheet added since loading
        bool Changed = false;
        // Cell formats of the part as read, kept for the cells written back.
        std::map<TSheetCells::TKey, std::string> Styles;
        std::vector<TPicture> Pictures;
    };
    std::string NewPackage() const;
    std::string UpdatedPackage() const;
    static std::string SheetData(const TSheet &sheet);
    static std::string DrawingXml(const TSheet &sheet, int firstImage);

    std::vector<TSheet> FSheets;
    TZipReader FPackage;
    bool FFromPackage = false;
    std::string FWorkbookPart;
    std::string FWorkbookRels;
};
