// Information function tokens.
#include "sheet/functions/InfoTokens.h"

#include <cmath>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

namespace {

TSingleFormulaValue Bool(bool b) {
    return TSingleFormulaValue::FromBoolean(b);
}

// Numbers the errors as ERROR.TYPE reports them. 0 means the error has no number, which
// TErrorTypeToken turns into #N/A.
int ErrorTypeCode(int error) {
    switch (error) {
    case ErrNull:
        return 1;
    case ErrDiv0:
        return 2;
    case ErrValue:
        return 3;
    case ErrRef:
        return 4;
    case ErrName:
        return 5;
    case ErrNum:
        return 6;
    case ErrNA:
        return 7;
    case ErrGettingData:
        return 8;
    default:
        return 0;
    }
}

// Workbooks are compared by pointer, so two addresses without a workbook count as being in the
// same one.
bool SameBookAndSheet(const TAddress &a, const TAddress &b) {
    return a.Workbook == b.Workbook && a.Sheet == b.Sheet;
}

// Accepts both kinds of slash, so "books/a.xlsx" gives "a.xlsx". A name without folders comes back
// whole.
std::u16string WithoutFolders(const std::u16string &path) {
    std::size_t p = path.find_last_of(u"/\\");
    return p == std::u16string::npos ? path : path.substr(p + 1);
}

} // namespace

// The shared evaluation of the one-argument tests: subclasses supply only TestOneValue. An error
// in the argument is not passed on as the result but handed to the test like any other value,
// which is what lets ISERROR and its kin answer TRUE or FALSE.
void TLogicalToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    if (v.IsArray()) {
        // An array is tested element by element into a new array of the same shape, and a 1 by 1
        // result becomes a plain value.
        TFormulaValueArray2 a = v.AsArray(), out = NewValueArray(RowsOf(a), ColsOf(a));
        for (int i = 0; i < RowsOf(a); ++i)
            for (int j = 0; j < ColsOf(a); ++j)
                TestOneValue((*a)[i][j], (*out)[i][j]);
        result = ArrayOrScalar(out);
        return;
    }
    TSingleFormulaValue r;
    TestOneValue(v.ToSingle(), r);
    result = TFormulaValue::FromSingle(r);
}

void TErrorTypeToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    // An error value carries its code in Number. A value that is no error gets code 0, and so
    // #N/A, just like an error without a number.
    int code = v.IsError() ? ErrorTypeCode(static_cast<int>(v.Number)) : 0;
    result = code ? TSingleFormulaValue::FromNumber(code) : TSingleFormulaValue::FromError(ErrNA);
}
void TIsNAToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsError() && static_cast<int>(v.Number) == ErrNA);
}
void TIsErrorToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsError());
}
void TIsErrToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    // Every error except #N/A, so no value satisfies both this test and TIsNAToken.
    result = Bool(v.IsError() && static_cast<int>(v.Number) != ErrNA);
}
void TIsTextToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsString());
}
void TIsNumberToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsNumber());
}
void TIsBlankToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsEmpty());
}
void TIsNonTextToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    // The exact opposite of TIsTextToken, so blanks and errors give TRUE as well.
    result = Bool(!v.IsString());
}
void TIsLogicalToken::TestOneValue(const TSingleFormulaValue &v, TSingleFormulaValue &result) {
    result = Bool(v.IsBoolean());
}

void TIsRefToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    // Asks for the argument as a reference instead of its contents, since only the kind of the
    // argument matters here.
    list.EvalPreviousRef(info, calcState, v, calcFlag);
    bool isRef = false;
    if (v.IsCellAddress() || v.IsCellRange()) {
        const std::vector<TAddress> &a = v.ToSingle().Addresses;
        // Each pair of corners must share workbook and sheet; a union of such areas is a reference too.
        isRef = !a.empty() && (a.size() == 1 || a.size() % 2 == 0);
        // A single address needs no partner and skips this loop. For pairs, the loop ends at the
        // first one whose corners lie on different sheets or in different workbooks.
        for (std::size_t k = 0; isRef && a.size() > 1 && k + 1 < a.size(); k += 2)
            isRef = SameBookAndSheet(a[k], a[k + 1]);
    }
    result = TFormulaValue::FromBoolean(isRef);
}

void TTypeToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue v;
    list.EvalPrevious(info, calcState, v, calcFlag);
    // Arrays are answered first, before the value is reduced to a single kind below.
    if (v.IsArray()) {
        result = TFormulaValue::FromNumber(64);
        return;
    }
    TFormulaValue p;
    PrepareLookupValue(v, Date1904(info), p);
    // An empty value counts as a number. Errors, and whatever else is left, fall through to 16.
    int code = p.IsNumber() || p.IsEmpty() ? 1 : (p.IsString() ? 2 : (p.IsBoolean() ? 4 : 16));
    result = TFormulaValue::FromNumber(code);
}

void TNaToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                         TBaseAggregate *) {
    result = TFormulaValue::FromError(ErrNA);
}

// The reference is the last argument and so is read before the kind of information wanted. Where
// it spans several cells, only its first corner is reported on.
void TCellToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                           TCalcState *calcState, TBaseAggregate *) {
    if (ArgCount < 2) {
        // Steps over whatever arguments there are, so the list is left in the right place even
        // though none was evaluated.
        StepOverArgs(list, ArgCount);
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    TFormulaValueArray2 array;
    TAddress first, last;
    int code = EvaluateRangeOrArray(list, info, calcState, false, false, false, ErrRef, array, first, last, calcFlag);
    // An array, or corners on different sheets or in different workbooks, cannot name one cell and
    // gives #VALUE!, unless the evaluation reported an error of its own.
    if (code != NoError || array || !SameBookAndSheet(first, last) || first.Sheet < 1 || first.Sheet > 65531) {
        // The kind argument is still unread at this point.
        StepOverArgs(list, 1);
        result = TFormulaValue::FromError(code != NoError ? code : ErrValue);
        return;
    }
    TFormulaValue kindValue;
    list.EvalPrevious(info, calcState, kindValue, calcFlag);
    if (kindValue.IsError()) {
        result = kindValue;
        return;
    }
    // Lower case makes the kind independent of how it was typed; the names compared below must
    // therefore be written in lower case.
    std::u16string kind = StrToLowerByMode(ValueToText(kindValue), 2);
    auto *book = dynamic_cast<TExcelFile *>(first.Workbook);
    if (!book)
        book = info->File;
    // Reading the cell is put off until a kind needs its value. Only contents, type and prefix
    // call this, so row, col or width do not touch the value at all.
    auto readValue = [&] {
        return book->ReadCellValueForCalc(first.Sheet, first.Row, first.Col, calcFlag, calcState, -1);
    };
    // A kind matched by none of these branches ends in #VALUE!.
    if (kind == u"row") {
        result = TFormulaValue::FromNumber(first.Row);
    } else if (kind == u"col") {
        result = TFormulaValue::FromNumber(first.Col);
    } else if (kind == u"contents") {
        CellValueToFormulaValue(readValue(), result);
    } else if (kind == u"type") {
        TCellValue cell = readValue();
        // Blank gives "b", text gives "l" for label, and everything else, errors and logicals
        // included, gives "v" for value.
        result = TFormulaValue::FromString(cell.IsEmpty() ? u"b" : (cell.Kind == cvString ? u"l" : u"v"));
    } else if (kind == u"filename") {
        // The form is "[a.xlsx]Sheet1", without the folder.
        result = TFormulaValue::FromString(u"[" + WithoutFolders(book->CurrentFileName()) + u"]" +
                                           book->SheetNameAt(first.Sheet));
    } else if (kind == u"address") {
        std::u16string sheet;
        // The workbook is named only when it differs from the formula's own and has a file name.
        if (book != info->File && !book->CurrentFileName().empty())
            sheet = u"[" + WithoutFolders(book->CurrentFileName()) + u"]";
        // The sheet is left out when the cell is on the formula's own sheet. A different workbook
        // always brings the sheet name with it, even if the sheet numbers are the same.
        if (book != info->File || first.Sheet != info->Sheet)
            sheet += book->SheetNameAt(first.Sheet);
        TCellAddress at(sheet, first.Row, first.Col, true, true);
        // The reference style comes from the formula's workbook, not from the one the cell lies
        // in. In R1C1 style the text is put together here, so row 3, column 2 gives "R3C2", with a
        // quoted sheet name and "!" in front when one is needed.
        if (info->File->R1C1ReferenceMode() == rsR1C1) {
            std::u16string prefix = sheet.empty() ? u"" : QuoteSheetName(sheet) + u"!";
            result = TFormulaValue::FromString(prefix + u"R" + IntToString(first.Row) + u"C" + IntToString(first.Col));
        } else
            result = TFormulaValue::FromString(at.ToString());
    } else if (kind == u"prefix") {
        TCellValue cell = readValue();
        std::u16string prefix;
        // Only text has a prefix character; blanks, numbers and other values give an empty string
        // whatever their alignment.
        if (cell.Kind == cvString) {
            switch (book->FormatByIndex(book->CellFormatIndex(first.Sheet, first.Row, first.Col)).HAlignment) {
            case haCenter:
            case haCenterContinuous:
                prefix = u"^";
                break;
            case haRight:
                prefix = u"\"";
                break;
            case haFill:
                prefix = u"\\";
                break;
            // Every alignment not listed above, not just left, is reported with an apostrophe.
            default:
                prefix = u"'";
            }
        }
        result = TFormulaValue::FromString(prefix);
    } else if (kind == u"protect") {
        // Taken from the cell's format alone; whether the sheet is actually protected plays no
        // part.
        bool locked = book->FormatByIndex(book->CellFormatIndex(first.Sheet, first.Row, first.Col)).Locked;
        result = TFormulaValue::FromNumber(locked ? 1 : 0);
    } else if (kind == u"width") {
        // Halves round to even; a hidden column (width 0) gives 0.
        double chars = std::nearbyint(book->ColumnWidth(first.Sheet, first.Col) / 256.0 - 0.75);
        // Widths are stored in 1/256 of a character. 2340 gives 9.14 - 0.75 = 8.39, so 8; 832
        // gives exactly 2.5, so 2; and 0 gives -0.75, which rounds to -1 and is raised to 0 here.
        result = TFormulaValue::FromNumber(chars < 0 ? 0 : chars);
    } else
        result = TFormulaValue::FromError(ErrValue);
}

// Ties each function id to the class that evaluates it. TLogicalToken is not registered itself, as
// it only serves as a base for the tests.
void RegisterInfoTokens() {
    RegisterFunctionToken(261, MakeFunctionToken<TErrorTypeToken>);
    RegisterFunctionToken(2, MakeFunctionToken<TIsNAToken>);
    RegisterFunctionToken(3, MakeFunctionToken<TIsErrorToken>);
    RegisterFunctionToken(126, MakeFunctionToken<TIsErrToken>);
    RegisterFunctionToken(127, MakeFunctionToken<TIsTextToken>);
    RegisterFunctionToken(128, MakeFunctionToken<TIsNumberToken>);
    RegisterFunctionToken(129, MakeFunctionToken<TIsBlankToken>);
    RegisterFunctionToken(190, MakeFunctionToken<TIsNonTextToken>);
    RegisterFunctionToken(198, MakeFunctionToken<TIsLogicalToken>);
    RegisterFunctionToken(105, MakeFunctionToken<TIsRefToken>);
    RegisterFunctionToken(86, MakeFunctionToken<TTypeToken>);
    RegisterFunctionToken(10, MakeFunctionToken<TNaToken>);
    RegisterFunctionToken(125, MakeFunctionToken<TCellToken>);
}

} // namespace sheet
