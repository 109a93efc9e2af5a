// The file's active sheet for the length of a scope: work that reads or switches the active sheet
// (a user function, measuring an object's anchor in its sheet's rows and columns) leaves the
// caller's sheet active again, whatever happens.
#pragma once

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

class TActiveSheetScope {
public:
    // Makes the sheet active for the scope; 0 keeps the active one.
    explicit TActiveSheetScope(TExcelFile &file, int sheet = 0) : FFile(file), FKept(file.ActiveSheet()) {
        if (sheet > 0 && sheet != FKept)
            file.SetActiveSheet(sheet);
    }
    ~TActiveSheetScope() {
        try {
            if (FKept > 0 && FFile.ActiveSheet() != FKept)
                FFile.SetActiveSheet(FKept);
        } catch (...) {
            // The kept sheet was deleted meanwhile: nothing to go back to.
        }
    }
    TActiveSheetScope(const TActiveSheetScope &) = delete;
    TActiveSheetScope &operator=(const TActiveSheetScope &) = delete;

private:
    TExcelFile &FFile;
    int FKept;
};

} // namespace sheet
