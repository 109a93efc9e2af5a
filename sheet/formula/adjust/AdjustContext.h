// What the reference adjustment reads and changes outside the token list: the sheets and
// workbooks of the change (the record layer's sheet info), their external-sheet tables, name
// lists and tables, and the bounds of the cells a formula touches.
#pragma once

#include <string>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

// Sheets, rows and columns a formula's references touch (0-based, -1 while empty). A first sheet
// of -2 marks a formula that must always be adjusted.
struct TFormulaBounds {
    int FirstSheet = -1, LastSheet = -1, FirstRow = -1, LastRow = -1, FirstCol = -1, LastCol = -1;
    void AddSheet(int sheet) { Widen(FirstSheet, LastSheet, sheet); }
    void AddRow(int row) { Widen(FirstRow, LastRow, row); }
    void AddCol(int col) { Widen(FirstCol, LastCol, col); }
    void AddSheetRange(int first, int last) {
        for (int s = first; s <= last; ++s)
            AddSheet(s);
    }
    void Clear() { *this = TFormulaBounds(); }
    // True when inserting (or moving) at the 0-based range on the changed sheet cannot touch the
    // references, so their update can be skipped.
    bool OutBounds(int top, int left, int bottom, int right, int changedSheet, int formulaSheet, int insertedColumns,
                   int insertedRows) const {
        if (FirstSheet == -2)
            return false;
        if (changedSheet != formulaSheet && (FirstSheet == -1 || changedSheet < FirstSheet || changedSheet > LastSheet))
            return true;
        if (insertedColumns == 0)
            return LastRow < top || LastCol < left || right < FirstCol;
        if (insertedRows == 0)
            return LastCol < left || LastRow < top || bottom < FirstRow;
        return false;
    }

private:
    static void Widen(int &first, int &last, int value) {
        if (first == -1 || last == -1) {
            first = last = value;
            return;
        }
        first = std::min(first, value);
        last = std::max(last, value);
    }
};

struct TTokenSheetInfo;

// A workbook's external-sheet table (0-based sheets).
class IExternSheetReferences {
public:
    virtual ~IExternSheetReferences() = default;
    // The sheet when the entry names exactly one sheet of this workbook, else -1.
    virtual int GetLocalSheet(int externIndex) = 0;
    // First and last sheet of an entry of this workbook; (0, -1) for other books.
    virtual void GetSheetRange(int externIndex, int &first, int &last) = 0;
    virtual int AddLocalSheet(int sheet) = 0;
    virtual bool IsLocalBook(int externIndex) = 0;
    // The index in this (destination) table for an entry of the source table; -1 when its sheets
    // are missing here.
    virtual int TranslateExternSheet(int sourceIndex, const TTokenSheetInfo &info) = 0;
    // Copies an external name into this table; nameIndex (1-based) follows.
    virtual int TranslateExternName(int sourceIndex, int &nameIndex, const TTokenSheetInfo &info) = 0;
};

// A workbook's defined names (0-based indexes; sheet -1 for workbook-wide names).
class IAdjustNameList {
public:
    virtual ~IAdjustNameList() = default;
    virtual int Count() = 0;
    virtual std::u16string NameText(int index) = 0;
    virtual int NameSheet(int index) = 0;
    virtual bool IsMacroFunction(int index) = 0;
    virtual bool HasEmptyFormula(int index) = 0;
    virtual int FindName(int sheet, const std::u16string &text) = 0;
    // A name without formula of that text and sheet, appended when missing (then true).
    virtual bool AddIfMissing(const std::u16string &text, int sheet, int &index) = 0;
    // Replaces the placeholder at destIndex by a copy of the source name, local to sheet, its
    // formula moved by the offsets.
    virtual void ReplaceWithCopy(int destIndex, IAdjustNameList &source, int sourceIndex, int sheet, int rowOffset,
                                 int colOffset, const TTokenSheetInfo &info) = 0;
    // The macro-function name of that text (compared ignoring case), appended when missing.
    virtual int EnsureAddInName(const std::u16string &text) = 0;
};

// The tables of a sheet, for structured references into copied tables.
class IAdjustTables {
public:
    virtual ~IAdjustTables() = default;
    virtual std::u16string NameOfCopy(const std::u16string &text) = 0;
    virtual std::u16string NameOfCopyInRange(const std::u16string &text, const TXlsCellRange &range) = 0;
};

class IAdjustGlobals {
public:
    virtual ~IAdjustGlobals() = default;
    virtual IExternSheetReferences *References() = 0;
    virtual IAdjustNameList *Names() = 0;
};

// The bookkeeping of a deletion of unused names: per name of the workbook whether a formula uses
// it and how many names before it go. Run over every formula once to mark (Updating false), then,
// after the unused names are deleted, once more to renumber.
class IDeletedRanges {
public:
    virtual ~IDeletedRanges() = default;
    virtual bool Updating() = 0;
    // The number of names the map holds.
    virtual int MapCount() = 0;
    virtual bool IsReferenced(int index) = 0;
    virtual void MarkReferenced(int index) = 0;
    // How many places the name at index moves down.
    virtual int ShiftOf(int index) const = 0;
    virtual IExternSheetReferences *ExternReferences() = 0;
    virtual IAdjustNameList *NameList() = 0;
    // Walks the formula of the name at index the same way, so that names used by names count.
    virtual void MarkUsedNames(int index) = 0;
    virtual bool TableExists(const std::u16string &name) = 0;
};

// The sheets and workbooks of one change (0-based sheets); not owned.
struct TTokenSheetInfo {
    int InsSheet = -1;           // where cells are inserted, deleted or moved; the new sheet of a copy
    int SourceFormulaSheet = -1; // the formula's sheet before
    int DestFormulaSheet = -1;   // and after
    IAdjustTables *SourceSheet = nullptr;
    IAdjustTables *DestSheet = nullptr;
    IAdjustGlobals *SourceGlobals = nullptr;
    IAdjustGlobals *DestGlobals = nullptr;
    bool AbsoluteRefsFollowBlock = false;
};

} // namespace sheet
