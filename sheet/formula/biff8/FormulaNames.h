// What the binary formula codec asks of the workbook it reads or writes for: its defined names
// (the newer functions are called through "_xlfn." names) and, for 3-D references, whether an
// external-sheet entry is this workbook. The record layer's name list and reference table
// answer these.
#pragma once

#include <string>

namespace sheet {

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
};

class IExternSheetTable {
public:
    virtual ~IExternSheetTable() = default;
    virtual bool IsLocalBook(int externIndex) const = 0;
};

} // namespace sheet
