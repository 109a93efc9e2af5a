// TEXTJOIN, CONCAT and FORMULATEXT.
#include "sheet/functions/TextJoinTokens.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/TextRoutines.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Joins cells, arrays and single values into one text with delimiters that repeat in a cycle, and
// returns the formulas of cells as text. The token reads the ignore flag and the delimiters first,
// then evaluates the data arguments with an aggregate that reduces ranges and arrays to text. That
// aggregate holds the place in the delimiter cycle, so the cycle runs on from inside one argument
// to the next. Results over the length limit become #VALUE!, and errors met in the data normally
// end the join.
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// A text of exactly MaxTextResultLength passes. The length counts UTF-16 units, so a character
// outside the basic plane counts as two.
TFormulaValue JoinedText(const std::u16string &text) {
    return text.size() > MaxTextResultLength ? Err(ErrValue) : TFormulaValue::FromString(text);
}

std::u16string PieceText(const TFormulaValue &v) {
    return v.IsEmpty() ? std::u16string() : ValueToText(v);
}

} // namespace

TTextJoinAggregate::TTextJoinAggregate(std::vector<std::u16string> delimiters, bool ignoreEmpty)
    : Delimiters(std::move(delimiters)), IgnoreEmpty(ignoreEmpty) {
    // Tests the member, since the parameter has been moved from. With no delimiters, or only empty
    // ones, an empty cell would add nothing to the text, so visiting the stored cells is enough.
    SkipEmptyCells = IgnoreEmpty || std::all_of(Delimiters.begin(), Delimiters.end(),
                                                [](const std::u16string &d) { return d.empty(); });
}

std::u16string TTextJoinAggregate::NextDelimiter() {
    if (Delimiters.empty())
        return {};
    // The index moves before it is read and wraps at the end: with two delimiters, index 1 is
    // followed by 0.
    DelimiterIndex = (DelimiterIndex + 1) % static_cast<int>(Delimiters.size());
    return Delimiters[DelimiterIndex];
}

void TTextJoinAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                  TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TExcelFile *file = info->File;
    bool ignoreErrors = calcState && calcState->IgnoreErrorValues;
    bool skipHidden = calcState && calcState->IgnoreHiddenRows;
    std::u16string text;
    // Stays empty while all is well. Once it holds an error, the loops end and it becomes the
    // result.
    TFormulaValue stop;
    auto cellText = [&](int sheet, int row, int col, std::u16string &piece) {
        TFormulaValue v, p;
        CellValueToFormulaValue(file->ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1), v);
        PrepareLookupValue(v, Date1904(info), p);
        if (p.IsError()) {
            // An ignored error yields no piece but leaves stop empty, so the join goes on; other
            // errors end it.
            if (ignoreErrors)
                return false;
            stop = p;
            return false;
        }
        piece = PieceText(p);
        return true;
    };
    auto tooLong = [&] {
        if (text.size() <= MaxTextResultLength)
            return false;
        stop = Err(ErrValue);
        return true;
    };
    if (SkipEmptyCells) {
        // Only the stored cells take part, in reading order.
        for (int sheet = sheet1; sheet <= sheet2 && stop.IsEmpty(); ++sheet) {
            // Rows below the last one of the sheet store nothing, so whole-column ranges stay
            // cheap.
            int last = std::min(row2, file->RowCountOnSheet(sheet));
            for (int row = row1; row <= last && stop.IsEmpty(); ++row) {
                if (skipHidden && file->RowHiddenOnSheet(sheet, row))
                    continue;
                std::vector<int> cols;
                WalkStoredCells(file, sheet, sheet, row, row, col1, col2, nullptr, [&](int, int, int col) {
                    cols.push_back(col);
                    return true;
                });
                // The walk hands out a row's columns from right to left, so they are gathered
                // first and gone through backwards.
                for (auto c = cols.rbegin(); c != cols.rend() && stop.IsEmpty(); ++c) {
                    std::u16string piece;
                    // A stored cell can still be empty text, for example from a formula; it is
                    // dropped before a delimiter is drawn for it.
                    if (!cellText(sheet, row, *c, piece) || (IgnoreEmpty && piece.empty()))
                        continue;
                    if (!text.empty())
                        text += NextDelimiter();
                    text += piece;
                    // Tested after each piece, so the text never grows by more than one piece and
                    // its delimiter beyond the limit.
                    tooLong();
                }
            }
        }
    } else {
        // Every position is a piece: empty cells still take their delimiters.
        if (static_cast<std::int64_t>(sheet2 - sheet1 + 1) * (row2 - row1 + 1) * (col2 - col1 + 1) > MaxArrayCells) {
            result = Err(ErrValue);
            return;
        }
        for (int sheet = sheet1; sheet <= sheet2 && stop.IsEmpty(); ++sheet) {
            if (sheet > sheet1)
                text += NextDelimiter();
            for (int row = row1; row <= row2 && stop.IsEmpty(); ++row) {
                if (skipHidden && file->RowHiddenOnSheet(sheet, row))
                    continue;
                for (int col = col1; col <= col2 && stop.IsEmpty(); ++col) {
                    std::u16string piece;
                    if (cellText(sheet, row, col, piece))
                        text += piece;
                    // Delimiters stand between cells, between rows and between sheets, in one
                    // cycle. A two by two range with a, nothing, c, d and a comma gives "a,,c,d".
                    if (col < col2)
                        text += NextDelimiter();
                }
                if (row < row2)
                    text += NextDelimiter();
                tooLong();
            }
        }
    }
    result = stop.IsEmpty() ? JoinedText(text) : stop;
}

void TTextJoinAggregate::AggPair(const TFormulaValue &rightValue, const TFormulaValue &leftValue,
                                 TFormulaValue &result, bool) {
    if (leftValue.IsError() || rightValue.IsError()) {
        // With errors on both sides the left one is the result, as it comes first in reading
        // order.
        result = leftValue.IsError() ? leftValue : rightValue;
        return;
    }
    std::u16string left = PieceText(leftValue), right = PieceText(rightValue);
    // The piece that is not empty stands alone, and no delimiter is drawn, so the cycle stays
    // where it was.
    if (IgnoreEmpty && (left.empty() || right.empty()))
        result = JoinedText(left.empty() ? right : left);
    else
        result = JoinedText(left + NextDelimiter() + right);
}

void TTextJoinAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    std::u16string text;
    bool first = true;
    for (int i = 0; i < RowsOf(array); ++i)
        for (int j = 0; j < ColsOf(array); ++j) {
            const TSingleFormulaValue &e = (*array)[i][j];
            if (e.IsError()) {
                result = TFormulaValue::FromSingle(e);
                return;
            }
            std::u16string piece = PieceText(TFormulaValue::FromSingle(e));
            // A skipped element takes no delimiter, also when it comes first.
            if (IgnoreEmpty && piece.empty())
                continue;
            // Tests a flag and not the text, because a first element that is empty but kept must
            // still be followed by a delimiter: "" and "a" give ",a".
            if (!first)
                text += NextDelimiter();
            first = false;
            text += piece;
            if (text.size() > MaxTextResultLength) {
                result = Err(ErrValue);
                return;
            }
        }
    result = TFormulaValue::FromString(text);
}

// Visits the arguments out of order by moving the list position: the flag first, then the
// delimiters, then the data. An error in the flag therefore wins over one in the delimiters.
void TTextJoinAndConcatToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                        std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<int> ends;
    bool failed = false;
    CollectArgStarts(list, ends, failed);
    if (failed || (!IsConcat && ArgCount < 3)) {
        result = Err(ErrNA);
        return;
    }
    // The position to leave the list at; the exits below put it back before they return.
    const int end = list.GetPosition();
    // Takes k counted from the first argument as written, while ends is filled from the last one.
    // With four arguments, k = 1 is ends[2].
    auto at = [&](int k) { list.SetPosition(ends[ArgCount - 1 - k]); };
    std::vector<std::u16string> delimiters;
    // Remains true for CONCAT and for a flag that is empty or left out.
    bool ignoreEmpty = true;
    TFormulaValueArray2 ignoreArray;
    if (!IsConcat) {
        at(1);
        TFormulaValue v;
        list.EvalPrevious(info, calcState, v, calcFlag);
        if (v.IsError()) {
            list.SetPosition(end);
            result = v;
            return;
        }
        // A one-by-one array counts as a single value. A larger one asks for a separate result per
        // element, made at the end.
        if (v.IsArray() && !(v.DimLength(0) == 1 && v.DimLength(1) == 1))
            ignoreArray = v.AsArray();
        else if (!v.IsEmpty() && !v.IsMissingArg()) {
            TFormulaValue u;
            UnboxSingleArray(v, u);
            if (!ValueToBoolean(u, ignoreEmpty)) {
                list.SetPosition(end);
                result = Err(ErrValue);
                return;
            }
        }
        at(0);
        TFormulaValueArray2 array;
        TAddress first, last;
        int code = EvaluateRangeOrArray(list, info, calcState, false, true, true, ErrValue, array, first, last,
                                        calcFlag);
        if (code != NoError) {
            list.SetPosition(end);
            result = Err(code);
            return;
        }
        if (array) {
            // The delimiters are used in reading order: an array of "," and ";" joins a, b, c, d
            // as "a,b;c,d".
            for (int i = 0; i < RowsOf(array); ++i)
                for (int j = 0; j < ColsOf(array); ++j)
                    delimiters.push_back(PieceText(TFormulaValue::FromSingle((*array)[i][j])));
        } else if (!IsValidSheetCell(first.Sheet, first.Row, first.Col) ||
                   !IsValidSheetCell(last.Sheet, last.Row, last.Col)) {
            list.SetPosition(end);
            result = Err(ErrNA);
            return;
        } else if (first.Workbook && first.Workbook != info->File) {
            list.SetPosition(end);
            result = Err(ErrRef);
            return;
        } else {
            // The corners may come in any order, and the loops below need them ascending.
            int s1 = first.Sheet, s2 = last.Sheet, r1 = first.Row, r2 = last.Row, c1 = first.Col, c2 = last.Col;
            OrderRange(s1, s2, r1, c2, r2, c1);
            TExcelFile *book = BookOf(first, info);
            if (static_cast<std::int64_t>(s2 - s1 + 1) * (r2 - r1 + 1) * (c2 - c1 + 1) > MaxArrayCells) {
                list.SetPosition(end);
                result = Err(ErrValue);
                return;
            }
            // Blank cells are added too, so they take their turn in the cycle.
            for (int s = s1; s <= s2; ++s)
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        delimiters.push_back(
                            CellValueToText(book->ReadCellValueForCalc(s, r, c, calcFlag, calcState, -1)));
        }
    }
    if (!ignoreArray) {
        result = JoinArguments(list, info, calcFlag, calcState, ends, delimiters, ignoreEmpty);
    } else {
        // The data arguments are evaluated anew for each usable flag, which is why their positions
        // were collected beforehand.
        TFormulaValueArray2 out = NewValueArray(RowsOf(ignoreArray), ColsOf(ignoreArray));
        for (int i = 0; i < RowsOf(ignoreArray); ++i)
            for (int j = 0; j < ColsOf(ignoreArray); ++j) {
                const TSingleFormulaValue &e = (*ignoreArray)[i][j];
                bool flag = false;
                // An error or an unusable flag affects only its own element, not the whole array.
                if (e.IsError())
                    (*out)[i][j] = e;
                else if (!ValueToBoolean(TFormulaValue::FromSingle(e), flag))
                    (*out)[i][j] = TSingleFormulaValue::FromError(ErrValue);
                else {
                    TFormulaValue joined = JoinArguments(list, info, calcFlag, calcState, ends, delimiters, flag);
                    (*out)[i][j] = joined.IsArray() ? TSingleFormulaValue::FromError(ErrValue) : joined.ToSingle();
                }
            }
        result = TFormulaValue::FromArray(out);
    }
    list.SetPosition(end);
}

TFormulaValue TTextJoinAndConcatToken::JoinArguments(TParsedTokenList &list, TWorkbookInfo *info,
                                                     std::uint8_t calcFlag, TCalcState *calcState,
                                                     const std::vector<int> &ends,
                                                     const std::vector<std::u16string> &delimiters, bool ignoreEmpty) {
    // A new aggregate per call, so that each join starts the delimiter cycle from the beginning.
    TTextJoinAggregate aggregate(delimiters, ignoreEmpty);
    const int firstData = IsConcat ? 0 : 2;
    const int saved = list.GetPosition();
    std::u16string text, delimiter;
    bool taken = false;
    std::size_t lengthAtTake = 0;
    TFormulaValue result;
    for (int k = firstData; k < ArgCount; ++k) {
        // The delimiter is drawn before the argument is evaluated, because a range in it draws its
        // own from the same cycle. One that was not used is kept: for "a", "" and "b" with empties
        // ignored, the text is still one long at "b", so the delimiter drawn for "" goes before
        // "b".
        if (k > firstData && (!taken || text.size() != lengthAtTake)) {
            delimiter = aggregate.NextDelimiter();
            taken = true;
            lengthAtTake = text.size();
        }
        list.SetPosition(ends[ArgCount - 1 - k]);
        TFormulaValue v;
        list.EvalPreviousWithAgg(info, &aggregate, v, calcFlag, calcState);
        // Arrays that come back unreduced are joined here, with the same aggregate and thus the
        // same cycle.
        if (v.IsArray() && !(v.DimLength(0) == 1 && v.DimLength(1) == 1))
            aggregate.ReduceArray(v.AsArray(), v);
        TFormulaValue u;
        UnboxSingleArray(v, u);
        if (u.IsError()) {
            result = u;
            break;
        }
        std::u16string piece = PieceText(u);
        // When empties are ignored, a delimiter needs text on both sides; otherwise it is added
        // even next to an empty piece.
        if (k > firstData && ((!text.empty() && !piece.empty()) || !ignoreEmpty))
            text += delimiter;
        text += piece;
        if (text.size() > MaxTextResultLength) {
            result = Err(ErrValue);
            break;
        }
    }
    // Also reached after a break, so the caller finds the list where it was.
    list.SetPosition(saved);
    return result.IsEmpty() ? TFormulaValue::FromString(text) : result;
}

void TFormulaTextToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                  std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue value;
    // Evaluated as a reference, since the formula of the cell is wanted and not its value.
    list.EvalPreviousRef(info, calcState, value, calcFlag);
    std::vector<TAddress> areas;
    // Accepts one area on one sheet, given by its two corners. An error in the argument itself is
    // passed on unchanged.
    if (ValueToRefList(value, areas, ErrValue) != NoError || areas.size() != 2 ||
        areas[0].Workbook != areas[1].Workbook || areas[0].Sheet != areas[1].Sheet) {
        result = value.IsError() ? value : Err(ErrValue);
        return;
    }
    TExcelFile *book = BookOf(areas[0], info);
    auto formulaText = [&](int row, int col) {
        if (!book)
            return TSingleFormulaValue::FromError(ErrNA);
        TCellValue cell = book->ReadCellOnSheet(areas[0].Sheet, row, col);
        if (cell.Kind != cvFormula)
            return TSingleFormulaValue::FromError(ErrNA);
        const std::u16string &text = cell.AsFormula().Text;
        // The stored text may lack the equals sign, so it is added only where missing: A1+1
        // becomes =A1+1.
        return TSingleFormulaValue::FromString(!text.empty() && text[0] == u'=' ? text : u"=" + text);
    };
    result = ValuesOfArea(std::min(areas[0].Row, areas[1].Row), std::min(areas[0].Col, areas[1].Col),
                          std::max(areas[0].Row, areas[1].Row), std::max(areas[0].Col, areas[1].Col), formulaText);
}

void RegisterTextJoinTokens() {
    RegisterFunctionToken(572, MakeFunctionToken<TFormulaTextToken>);
    // Both ids make the same class; the last argument sets IsConcat, which leaves out the
    // delimiter and flag arguments.
    RegisterFunctionToken(598, [](int id, const TFunctionTokenSource &source, int argCount) -> TBaseFunctionToken * {
        return new TTextJoinAndConcatToken(id, source, argCount, false);
    });
    RegisterFunctionToken(599, [](int id, const TFunctionTokenSource &source, int argCount) -> TBaseFunctionToken * {
        return new TTextJoinAndConcatToken(id, source, argCount, true);
    });
}

} // namespace sheet
