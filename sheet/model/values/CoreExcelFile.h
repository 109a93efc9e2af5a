// Root of the workbook classes. The workbook API class derives from it and answers the few sheet
// and workspace questions that range texts need, so the value records here can resolve sheet
// names without knowing the workbook model.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TCoreExcelFile : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TCoreExcelFile"; }
    // The workbook of the same workspace with that full file name, or failing that that file name
    // without folder; null when there is none.
    virtual TCoreExcelFile *GetLinkedWorkbook(std::u16string_view fileName) = 0;
    // 1-based index of the sheet; -1 when absent and !raiseIfMissing (else core error 9).
    virtual int GetSheetIndex(std::u16string_view sheetName, bool raiseIfMissing) = 0;
    virtual std::u16string GetSheetName(int sheetIndex) = 0;
};

} // namespace sheet
