// A light, copy-free view of one stored cell, as bulk walks over large areas hand it to the
// functions that fold them (criteria, SUMPRODUCT, the range aggregates), and the conversions those
// functions need to read it as they would read the full cell value.
#pragma once

#include <string>

#include "sheet/model/values/CellValue.h"

namespace sheet {

struct TCellView {
    int Row = 0, Col = 0;
    // cvEmpty, cvNumber, cvDateTime (Number unconverted), cvString, cvBoolean (1/0), cvError (Number
    // the code). cvFormula marks a value the view cannot carry: read that cell in full instead.
    int Kind = cvEmpty;
    double Number = 0;
    const std::u16string *Text = nullptr; // cvString only; valid during the visit
};

// Gets the cells of a walk in runs, in walk order; false ends the walk.
class ICellVisitor {
public:
    virtual bool Visit(const TCellView *cells, int count) = 0;

protected:
    ~ICellVisitor() = default;
};

// The view of a full cell value; text points into value, which must outlive the visit.
inline void CellValueToView(const TCellValue &value, TCellView &view) {
    view.Text = nullptr;
    view.Number = value.Number;
    switch (value.Kind) {
    case cvEmpty:
    case cvNumber:
    case cvDateTime:
    case cvBoolean:
    case cvError:
        view.Kind = value.Kind;
        break;
    case cvString:
        view.Kind = cvString;
        view.Text = &value.RichText.Text;
        break;
    default:
        view.Kind = cvFormula;
        break;
    }
}

// As CellValueToFormulaValue of the cell's full value (not for cvFormula views).
inline void CellViewToFormulaValue(const TCellView &view, TFormulaValue &value) {
    switch (view.Kind) {
    case cvNumber:
        value = TFormulaValue::FromNumber(view.Number);
        break;
    case cvDateTime:
        value = TFormulaValue::FromDateTime(view.Number);
        break;
    case cvString:
        value = TFormulaValue::FromString(*view.Text);
        break;
    case cvBoolean:
        value = TFormulaValue::FromBoolean(view.Number != 0);
        break;
    case cvError:
        value = TFormulaValue::FromError(static_cast<int>(view.Number));
        break;
    default:
        value = TFormulaValue();
        break;
    }
}

// The number and kind as ReadCellNumberForCalc gives them (not for cvFormula views).
inline double CellViewNumber(const TCellView &view, int &errCode, int &kind) {
    errCode = 255; // none
    switch (view.Kind) {
    case cvNumber:
    case cvDateTime:
        kind = 1;
        return view.Number;
    case cvString:
        kind = 3;
        return view.Text->empty() ? 0 : 1;
    case cvBoolean:
        kind = 4;
        return view.Number;
    case cvError:
        kind = 5;
        errCode = static_cast<int>(view.Number);
        return 0;
    default:
        kind = 0;
        return 0;
    }
}

} // namespace sheet
