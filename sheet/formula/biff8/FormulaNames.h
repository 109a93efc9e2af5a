// What the binary formula codec asks of the workbook it reads or writes for: its defined names
// (the newer functions are called through "_xlfn." names), the cells its table references stand
// for (the binary form has no tables) and, for 3-D references, whether an external-sheet entry is
// this workbook. The record layer's name list and reference table answer these.
#pragma once

#include <string>

namespace sheet {

class TStructRefToken;

// What a table reference is written as: the 0-based area on the sheet of an external-sheet entry
// of this workbook, or the error it evaluates to (ErrorCode other than 255).
struct TTableReferenceArea {
    int ExternSheet = -1;
    int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    int ErrorCode = 255;
};

class IFormulaNameList {
public:
    virtual ~IFormulaNameList() = default;
    virtual int NameCount() const = 0;
    virtual std::u16string NameText(int index) const = 0; // 0-based
    virtual bool IsMacroFunction(int index) const = 0;
    // The reader option of the workbook that owns the names: a formula with a token the reader
    // does not know loads empty (and is traced) instead of failing the load.
    virtual bool RecoverInvalidFormulas() const = 0;
    virtual std::u16string WorkbookFileName() const = 0;
    // The area of the reference in a formula at the 0-based row (-1 for a formula of no cell);
    // false when it has none this workbook can write.
    virtual bool TableReferenceArea(TStructRefToken &, int, TTableReferenceArea &) const { return false; }
};

class IExternSheetTable {
public:
    virtual ~IExternSheetTable() = default;
    virtual bool IsLocalBook(int externIndex) const = 0;
};

} // namespace sheet
