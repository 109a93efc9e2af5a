// Deferred sheet changes: tags that delete rows, columns or ranges, or format a range, record a
// waiting range while their cell is written; the band filler applies them bottom-right first once
// the cells around them are written, with coordinates that map template places to the output.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/ConfigFormat.h"

namespace sheet {

class TExcelFile;
class TOneCellValue;

// How a template position maps to the output when a waiting range is applied.
struct TWaitingCoords {
    int RowOffset = 0, ColOffset = 0;
    int RowsInserted = 0, ColsInserted = 0; // added as well past LastRow, LastCol
    int LastRow = 0, LastCol = 0;           // the grown band's last template row and column

    int Row(int row) const {
        row += RowOffset;
        return row > LastRow ? row + RowsInserted : row;
    }
    int Col(int col) const {
        col += ColOffset;
        return col > LastCol ? col + ColsInserted : col;
    }
};

// Kinds 2 to 5 are the workbook's insert modes (whole rows, whole columns, cells moved down or right).
class TWaitingRange : public ITopLeft {
public:
    TWaitingRange(int kind, int row, int col, int tagRow, int tagCol)
        : Kind(kind), Row(row), Col(col), TagRow(tagRow), TagCol(tagCol) {}
    int Kind;
    int Row, Col;       // 1-based template place
    int TagRow, TagCol; // 1-based template cell of the tag; dynamic values are evaluated there

    int Top() const override { return Row; }
    int Left() const override { return Col; }
    virtual std::unique_ptr<TWaitingRange> Clone() const = 0;
    virtual void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) = 0;
};

class TRangeWaitingRange : public TWaitingRange {
public:
    // A constant range value is resolved at once, one built from tags at every Execute.
    TRangeWaitingRange(int kind, int tagRow, int tagCol, TOneCellValue *rangeValue, TExcelFile *workbook);
    int LastRow = 0, LastCol = 0;
    int FirstSheet = -1, LastSheet = -1; // -1: the active sheet
    bool FirstRowAbsolute = false, FirstColAbsolute = false, LastRowAbsolute = false, LastColAbsolute = false;
    TOneCellValue *RangeValue; // borrowed
    bool ResolveEachTime = true;

    // Core error 26 for a text that is neither a name nor one or two cell references.
    void Resolve(TExcelFile &workbook);
    // First row, last column, last row, first column in output coordinates.
    void ShiftedBounds(const TWaitingCoords &coords, int &firstRow, int &lastCol, int &lastRow, int &firstCol) const;
};

class TDeleteRangeWaitingRange : public TRangeWaitingRange {
public:
    using TRangeWaitingRange::TRangeWaitingRange;
    std::unique_ptr<TWaitingRange> Clone() const override { return std::make_unique<TDeleteRangeWaitingRange>(*this); }
    void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) override;
};

class TDeleteRowWaitingRange : public TWaitingRange {
public:
    TDeleteRowWaitingRange(int row, int firstCol, int lastCol, bool wholeRows, int tagCol)
        : TWaitingRange(4, row, firstCol, row, tagCol), LastCol(lastCol), WholeRows(wholeRows) {}
    int LastCol;
    bool WholeRows;
    std::unique_ptr<TWaitingRange> Clone() const override { return std::make_unique<TDeleteRowWaitingRange>(*this); }
    void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) override;
};

class TDeleteColWaitingRange : public TWaitingRange {
public:
    TDeleteColWaitingRange(int col, int firstRow, int lastRow, bool wholeColumns, int tagRow)
        : TWaitingRange(5, firstRow, col, tagRow, col), LastRow(lastRow), WholeColumns(wholeColumns) {}
    int LastRow;
    bool WholeColumns;
    std::unique_ptr<TWaitingRange> Clone() const override { return std::make_unique<TDeleteColWaitingRange>(*this); }
    void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) override;
};

class TFormatRange : public TRangeWaitingRange {
public:
    // The format name and parameters are borrowed from the section that made the range.
    TFormatRange(int tagRow, int tagCol, TOneCellValue *rangeValue, TExcelFile *workbook, TAllFormatList formats,
                 TOneCellValue *formatName, std::vector<TOneCellValue *> parameters)
        : TRangeWaitingRange(1000, tagRow, tagCol, rangeValue, workbook), Formats(formats), FormatName(formatName),
          Parameters(std::move(parameters)) {}
    TAllFormatList Formats;
    TOneCellValue *FormatName;
    std::vector<TOneCellValue *> Parameters;
    std::unique_ptr<TWaitingRange> Clone() const override { return std::make_unique<TFormatRange>(*this); }
    void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) override;
};

class TWaitingRangeList {
public:
    void Add(std::unique_ptr<TWaitingRange> range) { FItems.push_back(std::move(range)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TWaitingRange *Items(int i) const { return FItems.at(i).get(); }

private:
    std::vector<std::unique_ptr<TWaitingRange>> FItems;
};

class TFormatRangeList {
public:
    int FixedCount = 0;
    int Count() const { return static_cast<int>(FItems.size()); }
    TFormatRange *Items(int i) const { return FItems.at(i).get(); }
    void Add(const TFormatRange &range) { FItems.push_back(std::make_unique<TFormatRange>(range)); }
    // A FORMAT CELL formats exactly the cell that held it: the entries since the last call get that place.
    void FixNewEntries(int row, int col);

private:
    std::vector<std::unique_ptr<TFormatRange>> FItems;
};

// Rows (columns) First to Last that the page breaks keep together, from a KEEPROWS_ or
// KEEPCOLUMNS_ named range and its level.
struct TKeepTogether {
    int First = 0, Level = 0, Last = 0;
};

// Executes a format range with coordinates that carry only the two offsets.
void ApplyFormatRange(TFormatRange &range, TExcelFile &workbook, int rowOffset, int colOffset);

} // namespace sheet
