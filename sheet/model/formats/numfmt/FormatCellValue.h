// The value of a cell as the number-format renderer receives it: empty, number, calendar date-time,
// rich text, boolean, error code, or a formula with its last value.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/values/CellValueKind.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

struct TFormatCellValue {
    TCellValueKind Kind = cvEmpty;
    double Number = 0; // the number, the date-time, 1 or 0 for a boolean, the error code
    TRichString Text;  // string values; the formula text of a formula
    std::shared_ptr<const TFormatCellValue> LastValue; // a formula's last result

    static TFormatCellValue Empty() { return {}; }
    static TFormatCellValue FromNumber(double x) { return {cvNumber, x, {}, nullptr}; }
    static TFormatCellValue FromDateTime(double dateTime) { return {cvDateTime, dateTime, {}, nullptr}; }
    static TFormatCellValue FromString(std::u16string text) { return {cvString, 0, {std::move(text), {}}, nullptr}; }
    static TFormatCellValue FromRichString(TRichString text) { return {cvString, 0, std::move(text), nullptr}; }
    static TFormatCellValue FromBoolean(bool b) { return {cvBoolean, b ? 1.0 : 0.0, {}, nullptr}; }
    static TFormatCellValue FromError(int code) { return {cvError, static_cast<double>(code), {}, nullptr}; }
    static TFormatCellValue FromFormula(std::u16string formulaText, TFormatCellValue lastValue) {
        return {
            cvFormula, 0, {std::move(formulaText), {}}, std::make_shared<const TFormatCellValue>(std::move(lastValue))};
    }

    bool IsNumber() const { return Kind == cvNumber; }
    int ErrorCode() const { return static_cast<int>(Number); }
    // A formula gives its last value; every other value itself.
    const TFormatCellValue &Resolved() const;
    // The display text of any kind with the given settings.
    std::u16string ToString(const TFormatSettingsRecord &settings) const;
    std::u16string ToString() const { return ToString(CurrentFormatSettings().Settings()); }
};

} // namespace sheet
