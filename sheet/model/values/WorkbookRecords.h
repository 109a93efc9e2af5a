// Small value records of the workbook API: a cell range by its corners, an extra SVG attribute,
// the settings of a data validation, a sheet's view settings and a calculation-stack entry.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TCalcState;

struct TCellAddressRange {
    TCellAddress TopLeft;
    TCellAddress BottomRight;

    // Core error 170 naming the corner that holds no cell.
    static TCellAddressRange Create(const TCellAddress &topLeft, const TCellAddress &bottomRight);
    bool IsNull() const { return TopLeft.IsNull() && BottomRight.IsNull(); }
    bool HasValue() const { return !IsNull(); }
    void Clear() { *this = {}; }
    bool operator==(const TCellAddressRange &) const = default;
};

struct TSVGAttribute {
    std::u16string Name;
    std::u16string Value;
    std::u16string Extra; // left empty by the two-value form

    static TSVGAttribute Create(std::u16string name, std::u16string value) {
        return {std::move(name), std::move(value), u""};
    }
    void Clear() { *this = {}; }
    bool operator==(const TSVGAttribute &) const = default;
};

enum TDataValidationDataType : int {
    dvtAnyValue = 0,
    dvtWholeNumber = 1,
    dvtDecimal = 2,
    dvtList = 3,
    dvtDate = 4,
    dvtTime = 5,
    dvtTextLength = 6,
    dvtCustom = 7,
};

enum TDataValidationConditionType : int {
    dvcBetween = 0,
    dvcNotBetween = 1,
    dvcEqual = 2,
    dvcNotEqual = 3,
    dvcGreaterThan = 4,
    dvcLessThan = 5,
    dvcGreaterThanOrEqual = 6,
    dvcLessThanOrEqual = 7,
};

enum TDataValidationIcon : int { dviStop = 0, dviWarning = 1, dviInformation = 2 };

enum TDataValidationImeMode : int {
    dvimNoControl = 0,
    dvimOff = 1,
    dvimOn = 2,
    dvimDisabled = 3,
    dvimHiragana = 4,
    dvimFullKatakana = 5,
    dvimHalfKatakana = 6,
    dvimFullAlpha = 7,
    dvimHalfAlpha = 8,
    dvimFullHangul = 9,
    dvimHalfHangul = 10,
};

struct TDataValidationInfo {
    int DataType = dvtAnyValue;
    int Condition = dvcBetween;
    std::u16string FirstFormula;
    std::u16string SecondFormula;
    bool AllowBlank = false;
    bool InCellDropDown = false;
    bool ExplicitList = false; // a list given as a quoted literal
    bool ShowErrorBox = false;
    std::u16string ErrorTitle;
    std::u16string ErrorMessage;
    bool ShowInputBox = false;
    std::u16string InputTitle;
    std::u16string InputMessage;
    int ErrorIcon = dviStop;
    int ImeMode = dvimNoControl;

    static TDataValidationInfo Create(int dataType, int condition, std::u16string firstFormula,
                                      std::u16string secondFormula, bool allowBlank, bool inCellDropDown,
                                      bool explicitList, bool showErrorBox, std::u16string errorTitle,
                                      std::u16string errorMessage, bool showInputBox, std::u16string inputTitle,
                                      std::u16string inputMessage, int errorIcon);
    static TDataValidationInfo Default() { return {}; }
    bool IsEmpty() const { return FirstFormula.empty(); }
    // The items of a list given as a quoted literal, separated by commas; none for other rules.
    std::vector<std::u16string> ExplicitListItems() const;
    void Clear() { *this = {}; }
    bool operator==(const TDataValidationInfo &) const = default;
};

enum TSheetViewType : int { svtNormal = 0, svtPageLayout = 1, svtPageBreakPreview = 2 };

struct TSheetView {
    int ViewType = svtNormal;
    bool ShowWhiteSpace = false;
    bool ShowRuler = false;
    int NormalZoom = 0; // percent; 0: the default
    int PageLayoutZoom = 0;
    int PageBreakPreviewZoom = 0;

    static TSheetView Create(int viewType, bool showWhiteSpace, bool showRuler, int normalZoom, int pageLayoutZoom,
                             int pageBreakPreviewZoom) {
        return {viewType, showWhiteSpace, showRuler, normalZoom, pageLayoutZoom, pageBreakPreviewZoom};
    }
    void Clear() { *this = {}; }
    bool operator==(const TSheetView &) const = default;
};

struct TCalcStateAndStack {
    TCalcState *CalcState = nullptr; // not owned
    bool Flag = false;

    static TCalcStateAndStack Create(TCalcState *calcState, bool flag) { return {calcState, flag}; }
    void Clear() { *this = {}; }
};

} // namespace sheet
