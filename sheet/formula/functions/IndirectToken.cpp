// INDIRECT: texts to references.
#include "sheet/formula/functions/IndirectToken.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

namespace {

// A name text to a reference; an empty result when nothing is named.
void IndirectNameValue(TWorkbookInfo *info, TExcelFile *&book, std::u16string text, TFormulaValue &result) {
    // Clearing the result first gives the early returns below one meaning, nothing named, which
    // IndirectReference turns into ErrRef.
    result = TFormulaValue();
    if (!text.empty() && text[0] == u'[') {
        // For "[Book2]Rates" the bracket is found at 6: "Book2" selects the linked workbook and
        // "Rates" is what remains to look up there. An unknown workbook leaves book null, and the
        // caller does not read it after this.
        std::size_t close = text.rfind(u']');
        if (close == std::u16string::npos)
            return;
        book = book->LinkedWorkbookByName(text.substr(1, close - 1));
        if (!book)
            return;
        text = text.substr(close + 1);
    }
    std::u16string name = text;
    int scope = -1;
    bool workbookOnly = false;
    std::size_t bang = text.rfind(u'!');
    if (bang != std::u16string::npos) {
        std::u16string qualifier = text.substr(0, bang);
        std::u16string unquoted;
        int end = 0;
        if (UnquoteSheetName(qualifier + u"!", unquoted, end))
            qualifier = unquoted;
        name = text.substr(bang + 1);
        // A qualifier is tried as a sheet first and as a linked workbook second, so a sheet wins
        // when both carry the text. After a workbook match only names of workbook scope are looked
        // up.
        int sheet = book->SheetIndexByName(qualifier, false);
        if (sheet > 0)
            scope = sheet;
        else if (TExcelFile *other = book->LinkedWorkbookByName(qualifier)) {
            book = other;
            workbookOnly = true;
        } else
            return;
    }
    TXls3DRange range;
    // The scope the name is found in: a sheet, 0 for the workbook, -1 when none has it.
    int nameSheet = -1;
    // Without a qualifier, a name on the formula's own sheet hides a workbook name of the same
    // text. That sheet is tried only while book is still info->File, because info->Sheet numbers
    // the sheets of that file and would point at an unrelated sheet elsewhere.
    if (scope > 0) {
        if (book->GetNamedRange(name, scope, range))
            nameSheet = scope;
    } else if (!workbookOnly && book == info->File && book->GetNamedRange(name, info->Sheet, range))
        nameSheet = info->Sheet;
    else if (book->GetNamedRange(name, 0, range))
        nameSheet = 0;
    if (nameSheet >= 0) {
        // The name is computed as a reference from the formula's cell, so that its relative parts
        // follow that cell as where the name is used directly.
        const int index = book->FindNamedRangeIndex(name, nameSheet, nameSheet > 0);
        std::unique_ptr<TWorkbookInfo> copy;
        TWorkbookInfo *there = info;
        if (book != info->File) {
            // The file is switched on a copy, so the caller's info keeps its own workbook. The
            // copy is declared outside this block because there still points at it during EvalRef.
            copy = info->CopyInfo();
            copy->SetFile(book);
            there = copy.get();
        }
        TFormulaValue reference;
        if (index > 0) {
            TNameToken token(tkName, index);
            TParsedTokenList none;
            TCalcState state;
            token.EvalRef(none, there, reference, 0, &state);
        }
        TAddress first, last;
        // A defined name that does not yield one single area ends here as ErrRef; the table lookup
        // below is only for texts that matched no name.
        result = ValueToSingleArea(reference, first, last, ErrRef) == NoError ? reference
                                                                               : TFormulaValue::FromError(ErrRef);
        return;
    }
    // "Sales[Qty]" has its bracket at 5 and 10 characters, so the table is "Sales" and the
    // specifier is the 10 - 5 - 2 = 3 characters from 6, "Qty". A bare "Sales" gives an empty
    // specifier.
    std::size_t open = name.find(u'[');
    std::u16string table = open == std::u16string::npos ? name : name.substr(0, open);
    std::u16string specifier =
        open == std::u16string::npos || name.size() < open + 2 ? u"" : name.substr(open + 1, name.size() - open - 2);
    if (!book->TableExists(table))
        return;
    TStructRefToken token(book, false, 0, name, specifier, table, -1);
    TCalcState state;
    std::unique_ptr<TWorkbookInfo> copy = info->CopyInfo();
    copy->SetFile(book);
    TParsedTokenList empty;
    TFormulaValue ref;
    token.EvalRef(empty, copy.get(), ref, 0, &state);
    // Other kinds of value are dropped, leaving the result empty for the caller to report as
    // ErrRef.
    if (ref.IsError() || ref.ValueKind() == fvCellRange)
        result = ref;
}

TFormulaValue MakeReference(TCoreExcelFile *book, int sheet1, int row1, int col1, int sheet2, int row2, int col2) {
    // Both corners are checked before an address is built, so a text pointing outside the sheet
    // becomes ErrRef.
    if (!IsValidSheetCell(sheet1, row1, col1) || !IsValidSheetCell(sheet2, row2, col2))
        return TFormulaValue::FromError(ErrRef);
    // Equal corners collapse to a plain cell address, so "B2" and "B2:B2" give the same kind of
    // value.
    if (sheet1 == sheet2 && row1 == row2 && col1 == col2)
        return TFormulaValue::FromAddress(TAddress::Create(book, sheet1, row1, col1));
    return TFormulaValue::FromRange(TAddress::Create(book, sheet1, row1, col1),
                                    TAddress::Create(book, sheet2, row2, col2), true);
}

} // namespace

// Reads the text as an address first, then as a name or table, and gives ErrRef when neither fits.
// An error value passes through unchanged.
void IndirectReference(TWorkbookInfo *info, bool a1, const TFormulaValue &value, TFormulaValue &result) {
    if (value.IsError()) {
        result = value;
        return;
    }
    try {
        TFormulaValue prepared;
        PrepareLookupValue(value, info->Date1904, prepared);
        std::u16string text = ValueToText(prepared);
        TRangeTextResult parsed;
        // The formula's cell is passed column before row, each raised by 1: Col 2 with ColOffset 0
        // goes in as 3. A relative R1C1 text such as "R[-1]C" has no meaning without this cell.
        if (!text.empty() && ParseRangeText(info->File, text, info->Sheet, info->Col + 1 + info->ColOffset,
                                            info->Row + 1 + info->RowOffset, !a1, parsed)) {
            result = MakeReference(parsed.Workbook, parsed.FirstSheet, parsed.Top, parsed.Left, parsed.LastSheet,
                                   parsed.Bottom, parsed.Right);
            return;
        }
        if (text.empty()) {
            result = TFormulaValue::FromError(ErrRef);
            return;
        }
        TExcelFile *book = info->File;
        TFormulaValue named;
        IndirectNameValue(info, book, text, named);
        if (named.IsError()) {
            result = named;
            return;
        }
        TAddress first, last;
        // The named value must come down to one area on a real sheet; ErrRef covers the rest,
        // including the empty value for a text that names nothing.
        if (named.IsEmpty() || ValueToSingleArea(named, first, last, ErrRef) != NoError || first.Sheet <= 0) {
            result = TFormulaValue::FromError(ErrRef);
            return;
        }
        // Building the reference anew gives named areas the same corner check and the same
        // single-cell form as parsed addresses. The workbook comes from the area itself, since the
        // name may refer to a different one than book.
        result = MakeReference(first.Workbook, first.Sheet, first.Row, first.Col, last.Sheet, last.Row, last.Col);
    } catch (const std::exception &) {
        result = TFormulaValue::FromError(ErrRef);
    }
}

// Arguments come off the list from last to first, so the optional a1 flag is evaluated before the
// text.
void TIndirectToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState) {
    bool a1 = true;
    // An error in the flag is held here instead of returned at once: the text argument must still
    // be taken off the list, or the enclosing formula would read it as its own operand.
    TFormulaValue pending;
    if (ArgCount >= 2) {
        TFormulaValue flag;
        list.EvalPrevious(info, calcState, flag, calcFlag);
        if (flag.IsError())
            pending = flag;
        else if (!flag.IsArray() && !ValueToBoolean(flag, a1))
            pending = TFormulaValue::FromError(ErrValue);
        else if (flag.IsArray()) {
            // An array as the flag counts by its first element only, which sets one address style
            // for all texts.
            TFormulaValue first;
            UnboxFirst(flag, first);
            if (!ValueToBoolean(first, a1))
                pending = TFormulaValue::FromError(ErrValue);
        }
    }
    TFormulaValue text;
    list.EvalPrevious(info, calcState, text, calcFlag);
    // When both arguments fail, the flag's error is the one reported.
    if (text.IsError()) {
        result = pending.IsEmpty() ? text : pending;
        return;
    }
    // An array of references is produced only for a caller that has set AcceptRefArrays, as
    // FoldArguments does. Otherwise an array of texts goes to IndirectReference as one value.
    if (info->IsArrayFormula && calcState && calcState->AcceptRefArrays && text.IsArray()) {
        TFormulaValueArray2 in = text.AsArray();
        TFormulaValueArray2 out = NewValueArray(RowsOf(in), ColsOf(in));
        for (int i = 0; i < RowsOf(in); ++i)
            for (int j = 0; j < ColsOf(in); ++j) {
                TFormulaValue element;
                if (!pending.IsEmpty())
                    element = pending;
                else
                    IndirectReference(info, a1, TFormulaValue::FromSingle((*in)[i][j]), element);
                (*out)[i][j] = element.ToSingle();
            }
        result = TFormulaValue::FromArray(out);
        // FoldArguments clears this mark before each argument and reads it afterwards; without it
        // the array would be reduced as plain values.
        calcState->RefArrayReturned = true;
        return;
    }
    if (!pending.IsEmpty()) {
        result = pending;
        return;
    }
    IndirectReference(info, a1, text, result);
}

void TIndirectToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                               std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate) {
    TFormulaValue ref;
    EvalRef(list, info, ref, calcFlag, calcState);
    // An array is handed on untouched, its elements still being references, because each has to be
    // aggregated separately by the receiver. A single reference is reduced below.
    if (ref.IsArray()) {
        result = ref;
        return;
    }
    if (ref.IsError()) {
        result = ref;
        return;
    }
    AggregateReferenceValue(info, aggregate, calcState, result, ref, calcFlag);
}

} // namespace sheet
