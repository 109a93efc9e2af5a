// The active sheet of a file while a sheet's object anchors are measured in its rows and columns.
#pragma once

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

// Sets the file's active sheet for measuring anchors, and puts the kept one back.
class TActiveSheetScope {
public:
    TActiveSheetScope(TExcelFile &file, int sheet) : FFile(file), FKept(file.ActiveSheet()) {
        if (sheet != FKept)
            file.SetActiveSheet(sheet);
    }
    ~TActiveSheetScope() {
        if (FFile.ActiveSheet() != FKept && FKept > 0)
            FFile.SetActiveSheet(FKept);
    }
    TActiveSheetScope(const TActiveSheetScope &) = delete;
    TActiveSheetScope &operator=(const TActiveSheetScope &) = delete;

private:
    TExcelFile &FFile;
    int FKept;
};

} // namespace sheet
