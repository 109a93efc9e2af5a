// DCOUNT ... DSTDEVP.
#include "sheet/functions/DatabaseTokens.h"

#include <cmath>
#include <unordered_map>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// One area of a database or criteria argument (1-based, ordered corners).
struct TDbArea {
    // Null until ReadArea has resolved the reference. ReadArea reports failure when it stays null,
    // so the helpers below use Book without a check.
    TExcelFile *Book = nullptr;
    int Sheet = 0, Top = 0, Left = 0, Bottom = 0, Right = 0;
};

// A reference of one area on one sheet with a header row and at least one row below it.
int ReadArea(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
             TDbArea &area) {
    TFormulaValue v;
    list.EvalPreviousRef(info, calcState, v, calcFlag);
    if (v.IsError())
        return ErrValue;
    // The corners may arrive in either order, so they are sorted below. A reference that spans two
    // sheets or two workbooks is refused, since one TDbArea holds one sheet.
    TAddress first, last;
    int code = ValueToSingleArea(v, first, last, ErrValue);
    if (code != NoError)
        return code;
    if (first.Workbook != last.Workbook || first.Sheet != last.Sheet)
        return ErrValue;
    area.Book = BookOf(first, info);
    area.Sheet = first.Sheet;
    area.Top = std::min(first.Row, last.Row);
    area.Bottom = std::max(first.Row, last.Row);
    area.Left = std::min(first.Col, last.Col);
    area.Right = std::max(first.Col, last.Col);
    // A header row alone is refused: A1:D1 has Top equal to Bottom and gives ErrValue. The callers
    // therefore find at least one row under the header.
    return area.Top < area.Bottom && area.Book ? NoError : ErrValue;
}

// Reads a cell through the calculation path, so a formula cell gives its value. The date system
// comes from the area's own workbook, which need not be that of the calling formula.
TFormulaValue CalcValueAt(const TDbArea &a, int row, int col, std::uint8_t calcFlag, TCalcState *calcState) {
    TFormulaValue v;
    CellValueForCalc(a.Book->ReadCellValueForCalc(a.Sheet, row, col, calcFlag, calcState, -1), a.Book->Dates1904(),
                     v);
    return v;
}

// Header text (upper case) to database column; a repeated header keeps its first column.
std::unordered_map<std::u16string, int> BuildHeaderMap(const TDbArea &db, std::uint8_t calcFlag,
                                                       TCalcState *calcState) {
    std::unordered_map<std::u16string, int> map;
    for (int col = db.Left; col <= db.Right; ++col) {
        TFormulaValue v = CalcValueAt(db, db.Top, col, calcFlag, calcState);
        // A blank header gets no entry, so it cannot be matched by a criteria header. emplace
        // leaves an existing key alone, which is what keeps the first of two equal headers.
        if (v.IsEmpty())
            continue;
        std::u16string text = ValueToText(v);
        if (!text.empty())
            map.emplace(StrToUpperInvariant(text), col);
    }
    return map;
}

// Turns the criteria rows into lists of tests for RecordMatches. The headers are resolved once
// into database columns; the cells below are then read row by row, and how a cell is read depends
// on whether its header was found.
void BuildCriteriaRows(const TDbArea &db, const TDbArea &criteria, TDbState &state, std::uint8_t calcFlag,
                       TCalcState *calcState) {
    std::unordered_map<std::u16string, int> headers = BuildHeaderMap(db, calcFlag, calcState);
    std::vector<int> columns;
    for (int col = criteria.Left; col <= criteria.Right; ++col) {
        TFormulaValue v = CalcValueAt(criteria, criteria.Top, col, calcFlag, calcState);
        auto found = v.IsEmpty() ? headers.end() : headers.find(StrToUpperInvariant(ValueToText(v)));
        // -1 marks a criteria column whose header is blank or names no database field. Its cells
        // are read as formulas or constants instead of as values to compare with a field.
        columns.push_back(found == headers.end() ? -1 : found->second);
    }
    for (int row = criteria.Top + 1; row <= criteria.Bottom; ++row) {
        std::vector<std::shared_ptr<ICriteria>> line;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            int col = criteria.Left + c;
            if (columns[c] >= 0) {
                TFormulaValue v = CalcValueAt(criteria, row, col, calcFlag, calcState);
                // A blank cell adds no test. A criteria row that is blank throughout therefore
                // yields an empty line, and every record passes it.
                if (!v.IsEmpty())
                    line.push_back(CreateValueCriteria(v, columns[c], true, criteria.Book->Dates1904()));
                continue;
            }
            // The stored cell is read here, not its calculated value, because a formula has to be
            // parsed and computed again for each record.
            TCellValue stored = criteria.Book->ReadCellOnSheet(criteria.Sheet, row, col);
            if (stored.IsEmpty())
                continue;
            if (stored.Kind == cvFormula) {
                // Rows and columns count from 1 in TDbArea, while the parser gets them less one,
                // as does the context that the TFormulaCriteria constructor builds. The two must
                // agree, or relative references would shift.
                std::unique_ptr<TParsedTokenList> tokens =
                    ParseFormulaText(criteria.Book, criteria.Sheet, stored.AsFormula().Text, row - 1, col - 1);
                line.push_back(std::make_shared<TFormulaCriteria>(std::move(tokens), criteria.Book, criteria.Sheet,
                                                                  row, col, db.Top + 1));
                continue;
            }
            TFormulaValue v;
            CellValueToFormulaValue(stored, v);
            bool b = false;
            // A constant that converts to true adds no test. Any other constant makes the whole
            // row fail, so the tests gathered so far are replaced by a single TFalseCriteria and
            // the remaining cells are skipped.
            if (!ValueToBoolean(v, b) || !b) {
                line.assign(1, std::make_shared<TFalseCriteria>());
                break;
            }
        }
        state.CriteriaRows.push_back(std::move(line));
    }
}

// Stops at the first failing test of a line and at the first line that passes. With the lines
// {A>5, B=1} and {C=2}, a record with A=3 and C=2 fails the first line at A and passes on the
// second.
bool RecordMatches(const TDbArea &db, const TDbState &state, int row, std::uint8_t calcFlag, TCalcState *calcState) {
    for (const auto &line : state.CriteriaRows) {
        bool all = true;
        for (const auto &criterion : line)
            if (!criterion->MatchesRow(db.Book, calcState, row, db.Sheet, calcFlag)) {
                all = false;
                break;
            }
        if (all)
            return true;
    }
    return false;
}

} // namespace

// Takes ownership of the parsed formula and builds the context in which it is evaluated, placed at
// the criteria cell. firstDataRow is the row for which the formula's relative references were
// written.
TFormulaCriteria::TFormulaCriteria(std::unique_ptr<TParsedTokenList> tokens, TExcelFile *workbook, int sheet, int row,
                                   int col, int firstDataRow)
    : TokenList(std::move(tokens)),
      Context(std::make_unique<TWorkbookInfo>(workbook, sheet, row - 1, col - 1, 1, 1, 0, 0, false)),
      FirstDataRow(firstDataRow) {}

// Defaulted here, where the token list and workbook info headers are included, because unique_ptr
// needs the complete types to delete its objects.
TFormulaCriteria::~TFormulaCriteria() = default;

bool TFormulaCriteria::MatchesRow(TExcelFile *, TCalcState *calcState, int row, int, std::uint8_t calcFlag) {
    // With the header in row 1, FirstDataRow is 2 and the record in row 5 gives an offset of 3, so
    // a relative reference to row 2 reads row 5. The offset is kept in the shared Context and must
    // be set before each evaluation.
    Context->RowOffset = row - FirstDataRow;
    TFormulaValue v;
    TokenList->EvalFormula(Context.get(), calcState, v, calcFlag);
    bool b = false;
    // A result that does not convert to a boolean counts as no match and does not end the scan.
    return ValueToBoolean(v, b) && b;
}

// Evaluates the arguments from last to first: criteria, field, database. On an early error it
// steps over the arguments not yet evaluated, so that the list position still ends up in front of
// the whole call.
void TDatabaseBaseToken::ComputeDatabase(TParsedTokenList &list, TDbState &state, TFormulaValue &result,
                                         std::uint8_t calcFlag, TCalcState *calcState, TWorkbookInfo *info) {
    // An empty result on return is the signal for a completed scan, so whatever the caller left in
    // it has to go first.
    result = TFormulaValue();
    TDbArea criteria, db;
    int code = ReadArea(list, info, calcState, calcFlag, criteria);
    if (code != NoError) {
        // The field and the database arguments are still unread.
        StepOverArgs(list, 2);
        result = ErrorValue(code);
        return;
    }
    TFormulaValue field;
    list.EvalPreviousWithAgg(info, ArrayValueAggregate, field, calcFlag, calcState);
    if (field.IsArray())
        UnboxFirst(field, field);
    if (field.IsError()) {
        StepOverArgs(list, 1);
        result = field;
        return;
    }
    code = ReadArea(list, info, calcState, calcFlag, db);
    if (code != NoError) {
        result = ErrorValue(code);
        return;
    }
    int index = 0;
    if (field.IsString()) {
        std::u16string name = ValueToText(field);
        // The index counts from 1 at the left edge of the database and doubles as the loop's stop
        // flag: 0 means not found yet, so the leftmost equal header wins.
        for (int col = db.Left; col <= db.Right && index == 0; ++col)
            if (StrEqualsByMode(db.Book->ReadCellValueForCalc(db.Sheet, db.Top, col, calcFlag, calcState, -1).ToString(),
                                name, 3))
                index = col - db.Left + 1;
    } else {
        double x = 0;
        if (!ValueToDouble(field, x, Date1904(info))) {
            result = ErrorValue(ErrValue);
            return;
        }
        // A fraction is dropped, so 2.9 selects field 2. The clamp comes before the cast because
        // converting a double beyond the range of int is undefined.
        index = static_cast<int>(std::clamp(std::floor(x), -1.0, 1e6));
    }
    // Rejects a name that was not found (index 0) as well as numbers outside the database. In a
    // database over columns 2 to 5, index 3 passes and becomes column 2 + 3 - 1 = 4.
    if (index < 1 || index > db.Right - db.Left + 1) {
        result = ErrorValue(ErrValue);
        return;
    }
    // The variance tokens call this twice with the same state. Without the clear, the second pass
    // would append the criteria rows to those of the first.
    state.CriteriaRows.clear();
    BuildCriteriaRows(db, criteria, state, calcFlag, calcState);
    int fieldColumn = db.Left + index - 1;
    for (int row = db.Top + 1; row <= db.Bottom; ++row) {
        // A stopped calculation gives #N/A, not a statistic over part of the records.
        if (calcState && calcState->ShouldStop()) {
            result = ErrorValue(ErrNA);
            return;
        }
        if (!RecordMatches(db, state, row, calcFlag, calcState))
            continue;
        TFormulaValue stop;
        AccumulateMatch(CalcValueAt(db, row, fieldColumn, calcFlag, calcState), state, stop);
        // The accumulator ended the scan, with an error value or, for TDGetToken, a second match.
        // All three arguments have been read by now, so there is nothing to step over.
        if (!stop.IsEmpty()) {
            result = stop;
            return;
        }
    }
}

void TDatabaseBaseToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                   std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // The state lives for one evaluation and is not kept in the token, so a repeated evaluation
    // starts from zero again.
    TDbState state;
    ComputeDatabase(list, state, result, calcFlag, calcState, info);
    if (result.IsEmpty())
        result = Finish(state);
}

void TDCountToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &) {
    // Text, blanks and errors are passed over; an error in the field does not end the scan here,
    // unlike in the sum and average.
    if (value.IsNumber())
        ++state.MatchCount;
}

TFormulaValue TDCountToken::Finish(const TDbState &state) {
    return FiniteNumber(state.MatchCount);
}

void TDCountAToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &) {
    // Anything but an empty value counts, error values included.
    if (!value.IsEmpty())
        ++state.MatchCount;
}

TFormulaValue TDCountAToken::Finish(const TDbState &state) {
    return FiniteNumber(state.MatchCount);
}

void TDSumToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber())
        state.Accumulator += value.ToSingle().Number;
}

TFormulaValue TDSumToken::Finish(const TDbState &state) {
    return FiniteNumber(state.Accumulator);
}

void TDAverageToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber()) {
        ++state.MatchCount;
        state.Accumulator += value.ToSingle().Number;
    }
}

TFormulaValue TDAverageToken::Finish(const TDbState &state) {
    // Without a matched number the count is 0, and the division is replaced by #DIV/0!.
    return state.MatchCount == 0 ? ErrorValue(ErrDiv0) : FiniteNumber(state.Accumulator / state.MatchCount);
}

void TDMinToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber()) {
        double x = value.ToSingle().Number;
        // Accumulator starts at 0, so the first number must be taken unconditionally: for 5 and 3
        // a plain comparison would keep 0 instead of 3. Without any number, Finish returns that
        // initial 0.
        if (state.NoValueYet || x < state.Accumulator)
            state.Accumulator = x;
        state.NoValueYet = false;
    }
}

TFormulaValue TDMinToken::Finish(const TDbState &state) {
    return FiniteNumber(state.Accumulator);
}

void TDMaxToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber()) {
        double x = value.ToSingle().Number;
        // The same rule as for the minimum: for -4 and -2 the initial 0 would otherwise win over
        // -2.
        if (state.NoValueYet || x > state.Accumulator)
            state.Accumulator = x;
        state.NoValueYet = false;
    }
}

TFormulaValue TDMaxToken::Finish(const TDbState &state) {
    return FiniteNumber(state.Accumulator);
}

void TDProductToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber()) {
        // The first number is multiplied by 1, because the initial Accumulator of 0 would make
        // every product 0.
        state.Accumulator = (state.NoValueYet ? 1 : state.Accumulator) * value.ToSingle().Number;
        state.NoValueYet = false;
    }
}

TFormulaValue TDProductToken::Finish(const TDbState &state) {
    return state.NoValueYet ? FiniteNumber(0) : FiniteNumber(state.Accumulator);
}

void TDGetToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    // A second matching record gives #NUM! even when its value equals the first. The value itself
    // is not inspected, so a blank or an error in the field also counts as the one match.
    if (state.MatchCount > 0) {
        stop = ErrorValue(ErrNum);
        return;
    }
    state.MatchCount = 1;
    state.FoundValue = value;
}

TFormulaValue TDGetToken::Finish(const TDbState &state) {
    return state.MatchCount == 1 ? state.FoundValue : ErrorValue(ErrValue);
}

void TDVarStDevToken::AccumulateMatch(const TFormulaValue &value, TDbState &state, TFormulaValue &stop) {
    if (value.IsError())
        stop = value;
    else if (value.IsNumber()) {
        double x = value.ToSingle().Number;
        // The first pass collects count and sum; the second adds squared deviations from Mean.
        // MatchCount must stay as the first pass left it, since Finish divides by it.
        if (state.FirstPass) {
            ++state.MatchCount;
            state.Accumulator += x;
        } else
            state.SumSquares += (x - state.Mean) * (x - state.Mean);
    }
}

TFormulaValue TDVarStDevToken::Finish(const TDbState &state) {
    // For 2, 4 and 6 the mean is 4 and SumSquares is 8: the sample variance is 8 / (3 - 1) = 4
    // with deviation 2, the population variance 8 / 3. EvalValue has already ruled out a divisor
    // of 0 or less.
    TFormulaValue variance = FiniteNumber(state.SumSquares / (state.MatchCount - CountCorrection));
    return Root && variance.IsNumber() ? FiniteNumber(std::sqrt(variance.ToSingle().Number)) : variance;
}

void TDVarStDevToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TDbState state;
    // Remembered so that the second pass can evaluate the same arguments again.
    int start = list.GetPosition();
    ComputeDatabase(list, state, result, calcFlag, calcState, info);
    if (!result.IsEmpty())
        return;
    // The sample forms need two numbers (1 - 1 = 0 fails), the population forms one (0 - 0 = 0
    // fails).
    if (state.MatchCount - CountCorrection <= 0) {
        result = ErrorValue(ErrDiv0);
        return;
    }
    // These three must be set between the passes: AccumulateMatch reads Mean and FirstPass during
    // the second one.
    state.Mean = state.Accumulator / state.MatchCount;
    state.SumSquares = 0;
    state.FirstPass = false;
    int end = list.GetPosition();
    list.SetPosition(start);
    ComputeDatabase(list, state, result, calcFlag, calcState, info);
    // Puts the list where the first pass left it, whichever way the second pass ended.
    list.SetPosition(end);
    if (result.IsEmpty())
        result = Finish(state);
}

void RegisterDatabaseTokens() {
    RegisterFunctionToken(40, MakeFunctionToken<TDCountToken>);
    RegisterFunctionToken(41, MakeFunctionToken<TDSumToken>);
    RegisterFunctionToken(42, MakeFunctionToken<TDAverageToken>);
    RegisterFunctionToken(43, MakeFunctionToken<TDMinToken>);
    RegisterFunctionToken(44, MakeFunctionToken<TDMaxToken>);
    // Ids 45 and 195 share a class, as do 47 and 196. The TDVarStDevToken constructor tells them
    // apart by id, with 45 and 47 as the sample forms, so a changed id must be changed there too.
    RegisterFunctionToken(45, MakeFunctionToken<TDStDevToken>);
    RegisterFunctionToken(47, MakeFunctionToken<TDVarToken>);
    RegisterFunctionToken(189, MakeFunctionToken<TDProductToken>);
    RegisterFunctionToken(195, MakeFunctionToken<TDStDevToken>);
    RegisterFunctionToken(196, MakeFunctionToken<TDVarToken>);
    RegisterFunctionToken(199, MakeFunctionToken<TDCountAToken>);
    RegisterFunctionToken(235, MakeFunctionToken<TDGetToken>);
}

} // namespace sheet
