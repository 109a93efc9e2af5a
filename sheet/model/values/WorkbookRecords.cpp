#include "sheet/model/values/WorkbookRecords.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TCellAddressRange TCellAddressRange::Create(const TCellAddress &topLeft, const TCellAddress &bottomRight) {
    TCellAddressRange r;
    if (topLeft.IsNull())
        RaiseCoreError(170, {u"TopLeft"});
    r.TopLeft = topLeft;
    if (bottomRight.IsNull())
        RaiseCoreError(170, {u"BottomRight"});
    r.BottomRight = bottomRight;
    return r;
}

std::vector<std::u16string> TDataValidationInfo::ExplicitListItems() const {
    if (DataType != dvtList || !ExplicitList)
        return {};
    std::u16string_view list = FirstFormula;
    if (list.size() >= 2 && list.front() == u'"' && list.back() == u'"')
        list = list.substr(1, list.size() - 2);
    return StrSplit(list, u",");
}

TDataValidationInfo TDataValidationInfo::Create(int dataType, int condition, std::u16string firstFormula,
                                                std::u16string secondFormula, bool allowBlank, bool inCellDropDown,
                                                bool explicitList, bool showErrorBox, std::u16string errorTitle,
                                                std::u16string errorMessage, bool showInputBox,
                                                std::u16string inputTitle, std::u16string inputMessage,
                                                int errorIcon) {
    return {dataType,     condition,           std::move(firstFormula), std::move(secondFormula),
            allowBlank,   inCellDropDown,      explicitList,            showErrorBox,
            std::move(errorTitle), std::move(errorMessage), showInputBox, std::move(inputTitle),
            std::move(inputMessage), errorIcon, dvimNoControl};
}

} // namespace sheet
