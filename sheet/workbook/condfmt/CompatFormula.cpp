/*
 * Builds, as a token list, the worksheet formula that is true for the cells a conditional-format
 * rule marks. BuildCompatFormula chooses by rule kind and feeds a TCompatBuilder, whose calls
 * append tokens in postfix order: operands first, then the operator or function, so the order of
 * the chained calls is the formula itself. An IF is stored with jumps whose targets are filled in
 * once the later tokens exist. The finished list goes to the caller's owned pointer.
 */
#include "sheet/workbook/condfmt/CompatFormula.h"

#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/OperatorTokens.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"

namespace sheet {
namespace {

// Operator codes of the token ids.
constexpr int opAdd = 0x03, opSub = 0x04, opMul = 0x05, opLt = 0x09, opLe = 0x0A, opEq = 0x0B, opGe = 0x0C,
              opGt = 0x0D, opPercent = 0x14;
// Function token classes: fixed and variable argument counts in value, reference and array class.
constexpr int fnF = 0x41, fnV = 0x42, fnVR = 0x22, fnFA = 0x61;

// Keeps plain pointers to the cache and the rule's text, so both must outlive it.
class TCompatBuilder {
public:
    TCompatBuilder(TFunctionCache *cache, const TExcelRange &range, const TParsedTokenList *text)
        : FCache(cache), FRange(range), FText(text) {}

    // Zero row and column offsets, both relative: the cell being formatted, whichever it is.
    TCompatBuilder &C() { return Add(new TRefNToken(0x4C, 0, 0, false, false, 2)); }
    // The format's first range with absolute rows and columns, so it stays put for every cell. The
    // array class is for functions that must work through it cell by cell.
    TCompatBuilder &R(bool arrayClass = false) {
        return Add(new TAreaToken(arrayClass ? 0x65 : 0x25, FRange.R1, FRange.R2, FRange.C1, FRange.C2, true, true,
                                  true, true));
    }
    // Copies the tokens, since the rule keeps its own list and some formulas need the text twice.
    // Without a text nothing is added.
    TCompatBuilder &T() {
        if (FText)
            for (TBaseParsedToken *t : FText->Tokens())
                Add(t->CopyForList());
        return *this;
    }
    TCompatBuilder &Int(int n) { return Add(new TIntDataToken(n)); }
    TCompatBuilder &Num(double x) { return Add(new TNumDataToken(x)); }
    TCompatBuilder &E() { return Add(new TStrDataToken(u"")); }
    TCompatBuilder &Op(int code) { return Add(OperatorToken(code)); }
    TCompatBuilder &Paren() { return Add(ParenToken()); }
    TCompatBuilder &S() { return Add(FCache->GetAttrSpaceToken(0, 1, false)); }
    TCompatBuilder &Vol() { return Add(AttrVolatileToken()); }
    // The name must be one FindFunctionByName knows, as the result is dereferenced at once.
    TCompatBuilder &Fn(const char16_t *name, int cls, int argCount) {
        return Add(FunctionTokenFor(cls, *FindFunctionByName(name), argCount, FCache));
    }
    // The jump after an IF condition; its target is set by Else.
    int IfJump() {
        // Returns the index of the token just added, so that its target can be set later.
        Add(new TAttrOptIfToken(0));
        return FB.Count() - 1;
    }
    // A GOTO whose target is set by EndIf.
    int Goto() {
        Add(new TAttrGotoToken(0));
        return FB.Count() - 1;
    }
    // The false branch starts at the next token.
    void Else(int ifJump) { static_cast<TAttrGotoToken *>(FB.Item(ifJump))->JumpTarget = FB.Count(); }
    // Adds the IF call; both GOTOs point past it.
    void EndIf(int goto1, int goto2, int cls) {
        // The call is added first, so Count is then the index right after it.
        Fn(u"IF", cls, 3);
        static_cast<TAttrGotoToken *>(FB.Item(goto1))->JumpTarget = FB.Count();
        static_cast<TAttrGotoToken *>(FB.Item(goto2))->JumpTarget = FB.Count();
    }
    std::unique_ptr<TParsedTokenList> Take() { return std::unique_ptr<TParsedTokenList>(FB.ToTokenList()); }

private:
    TCompatBuilder &Add(TBaseParsedToken *token) {
        FB.Add(token);
        return *this;
    }
    TFunctionCache *FCache;
    TExcelRange FRange;
    const TParsedTokenList *FText;
    TParsedTokenListBuilder FB{32};
};

// Compares the cell with the value at the given rank. MIN(rank, COUNT) keeps the rank within the
// range: rank 10 among 4 numbers asks for the 4th, where LARGE would otherwise give an error.
void TopTen(TCompatBuilder &b, const TConditionalFormatRuleDXF &rule) {
    const char16_t *pick = rule.Bottom ? u"SMALL" : u"LARGE";
    if (!rule.Percent) {
        b.R().Paren().S().Int(rule.Rank).R().Fn(u"COUNT", fnV, 1).Fn(u"MIN", fnV, 2).Fn(pick, fnF, 2);
    } else {
        // INT(COUNT * rank%) is the number of cells to mark: 10% of 25 numbers gives 2, so the
        // second largest is the limit. With 5 numbers it gives 0, and the false branch takes MAX
        // or MIN so that one value still qualifies.
        b.R().Fn(u"COUNT", fnV, 1).Int(rule.Rank).Op(opPercent).Op(opMul).Fn(u"INT", fnF, 1).Int(0).Op(opGt);
        const int jump = b.IfJump();
        b.R().R().Fn(u"COUNT", fnV, 1).Int(rule.Rank).Op(opPercent).Op(opMul).Fn(u"INT", fnF, 1).Fn(pick, fnF, 2);
        const int g1 = b.Goto();
        b.Else(jump);
        b.S().R().Fn(rule.Bottom ? u"MIN" : u"MAX", fnV, 1);
        const int g2 = b.Goto();
        b.EndIf(g1, g2, fnV);
    }
    // The limit is the left operand, so the comparison looks reversed: top rules test limit <=
    // cell.
    b.C().Op(rule.Bottom ? opGe : opLe);
}

void AboveAverage(TCompatBuilder &b, const TConditionalFormatRuleDXF &rule) {
    if (rule.StdDevCount > 0) {
        // Tests cell - AVERAGE against STDEVP * count. The negative count for Below is a double
        // because the integer token holds only unsigned 16-bit values. With average 50, deviation
        // 10 and count 2, Below marks cells up to 30.
        b.C().R().Fn(u"AVERAGE", fnV, 1).Op(opSub).Paren().R().Fn(u"STDEVP", fnV, 1);
        if (rule.Below)
            b.Num(-static_cast<double>(rule.StdDevCount));
        else
            b.Int(rule.StdDevCount);
        b.Paren().Op(opMul).Op(rule.Below ? opLe : opGe);
        return;
    }
    // The average runs over IF(ISERROR(range), text, IF(ISBLANK(range), text, range)). AVERAGE
    // passes over text in an array, so one error cell does not spoil the result.
    b.C().R(true).Fn(u"ISERROR", fnFA, 1);
    const int outer = b.IfJump();
    b.S().E();
    const int og1 = b.Goto();
    b.Else(outer);
    b.R(true).Fn(u"ISBLANK", fnFA, 1);
    const int inner = b.IfJump();
    b.S().E();
    const int ig1 = b.Goto();
    b.Else(inner);
    b.S().R(true).S();
    const int ig2 = b.Goto();
    // The inner IF must be complete before the outer GOTO is added, since it is the outer IF's
    // whole false branch.
    b.EndIf(ig1, ig2, fnVR);
    b.S();
    const int og2 = b.Goto();
    b.EndIf(og1, og2, fnVR);
    b.Fn(u"AVERAGE", fnV, 1);
    b.Op(rule.Below ? (rule.EqualAverage ? opLe : opLt) : (rule.EqualAverage ? opGe : opGt));
}

// The whole day of the cell and of today, for the day and week periods.
void Floor(TCompatBuilder &b) {
    b.C().Int(1).Fn(u"FLOOR", fnF, 2);
}
void RoundDown(TCompatBuilder &b) {
    b.C().Int(0).Fn(u"ROUNDDOWN", fnF, 2);
}
void Today(TCompatBuilder &b) {
    b.Fn(u"TODAY", fnF, 0);
}
// WEEKDAY without a second argument counts Sunday as 1 and Saturday as 7, so the week rules run
// from Sunday to Saturday.
void Weekday(TCompatBuilder &b) {
    Today(b);
    b.Fn(u"WEEKDAY", fnVR, 1);
}
// Leaves two values, the cell's part and today's. An Int and operator added next shift today's
// part before the comparison.
void MonthYear(TCompatBuilder &b, const char16_t *part) {
    b.C().Fn(part, fnF, 1);
    Today(b);
    b.Fn(part, fnF, 1);
}

bool TimePeriod(TCompatBuilder &b, int period) {
    if (period < tpToday || period > tpNextWeek)
        return false;
    // TODAY changes without any cell changing, so the formula is marked volatile.
    b.Vol();
    switch (period) {
    case tpToday:
        Floor(b), Today(b), b.Op(opEq);
        break;
    case tpYesterday:
    case tpTomorrow:
        Floor(b), Today(b), b.Int(1).Op(period == tpYesterday ? opSub : opAdd).Op(opEq);
        break;
    case tpLast7Days:
        // Today and the six days before it; the second test shuts out future dates.
        Today(b), Floor(b), b.Op(opSub).Int(6).Op(opLe);
        Floor(b), Today(b), b.Op(opLe).Fn(u"AND", fnV, 2);
        break;
    case tpThisMonth:
        MonthYear(b, u"MONTH"), b.Op(opEq), MonthYear(b, u"YEAR"), b.Op(opEq).Fn(u"AND", fnV, 2);
        break;
    case tpLastMonth:
    case tpNextMonth: {
        const bool last = period == tpLastMonth;
        const int step = last ? opSub : opAdd;
        MonthYear(b, u"MONTH"), b.Int(1).Op(step).Op(opEq);
        MonthYear(b, u"YEAR"), b.Op(opEq).Fn(u"AND", fnV, 2);
        // Second arm for the turn of the year. In January the first arm looks for month 0 and
        // cannot match, so December of the year before is tested here; next month mirrors this,
        // with January after December.
        b.C().Fn(u"MONTH", fnF, 1).Int(last ? 12 : 1).Op(opEq);
        Today(b), b.Fn(u"MONTH", fnF, 1).Int(last ? 1 : 12).Op(opEq);
        MonthYear(b, u"YEAR"), b.Int(1).Op(step).Op(opEq).Fn(u"AND", fnV, 3).Fn(u"OR", fnV, 2);
        break;
    }
    case tpThisWeek:
        // On a Wednesday, weekday 4, this allows up to 3 days back and 3 days ahead.
        Today(b), RoundDown(b), b.Op(opSub), Weekday(b), b.Int(1).Op(opSub).Op(opLe);
        RoundDown(b), Today(b), b.Op(opSub).Int(7), Weekday(b), b.Op(opSub).Op(opLe).Fn(u"AND", fnV, 2);
        break;
    case tpLastWeek:
        // On a Wednesday: at least 4 and fewer than 11 days back, the Sunday to Saturday before.
        Today(b), RoundDown(b), b.Op(opSub), Weekday(b), b.Paren().Op(opGe);
        Today(b), RoundDown(b), b.Op(opSub), Weekday(b), b.Int(7).Op(opAdd).Paren().Op(opLt).Fn(u"AND", fnV, 2);
        break;
    case tpNextWeek:
        // On a Wednesday: more than 3 and fewer than 11 days ahead.
        RoundDown(b), Today(b), b.Op(opSub).Int(7), Weekday(b), b.Op(opSub).Paren().Op(opGt);
        RoundDown(b), Today(b), b.Op(opSub).Int(15), Weekday(b), b.Op(opSub).Paren().Op(opLt).Fn(u"AND", fnV, 2);
        break;
    }
    return true;
}

} // namespace

const TParsedTokenList *BuildCompatFormula(const TConditionalFormatRuleDXF &rule, TFunctionCache *cache,
                                           const TExcelRange &firstRange,
                                           std::unique_ptr<TParsedTokenList> &owned) {
    // Cleared first, so that a null or borrowed result never leaves an earlier list behind.
    owned.reset();
    switch (rule.Kind) {
    case cfkExpression:
        return rule.Formula1.get();
    case cfkCellIs:
    case cfkColorScale:
    case cfkDataBar:
    case cfkIconSet:
        return nullptr;
    default:
        break;
    }
    TFunctionCache local;
    TCompatBuilder b(cache ? cache : &local, firstRange, rule.Formula1.get());
    switch (rule.Kind) {
    case cfkTopN:
        TopTen(b, rule);
        break;
    case cfkUniqueValues:
    case cfkDuplicateValues:
        // The ISBLANK test keeps empty cells from being marked.
        b.R().S().C().Fn(u"COUNTIF", fnF, 2).Int(1).Op(rule.Kind == cfkUniqueValues ? opEq : opGt);
        b.C().Fn(u"ISBLANK", fnF, 1).Fn(u"NOT", fnF, 1).Fn(u"AND", fnV, 2);
        break;
    case cfkContainsText:
    case cfkNotContainsText:
        // SEARCH gives an error when the text does not occur, so ISERROR alone means "does not
        // contain".
        b.T().C().Fn(u"SEARCH", fnV, 2).Fn(u"ISERROR", fnF, 1);
        if (rule.Kind == cfkContainsText)
            b.Fn(u"NOT", fnF, 1);
        break;
    case cfkBeginsWith:
    case cfkEndsWith:
        // Cuts as many characters off the cell as the text has: for "ab" it tests LEFT(cell, 2) =
        // "ab".
        b.C().T().Fn(u"LEN", fnF, 1).Fn(rule.Kind == cfkBeginsWith ? u"LEFT" : u"RIGHT", fnV, 2).T().Op(opEq);
        break;
    case cfkContainsBlanks:
    case cfkNotContainsBlanks:
        // TRIM makes a cell of nothing but spaces count as blank.
        b.C().Fn(u"TRIM", fnF, 1).Fn(u"LEN", fnF, 1).Int(0).Op(rule.Kind == cfkContainsBlanks ? opEq : opGt);
        break;
    case cfkContainsErrors:
    case cfkNotContainsErrors:
        b.C().Fn(u"ISERROR", fnF, 1);
        if (rule.Kind == cfkNotContainsErrors)
            b.Fn(u"NOT", fnF, 1);
        break;
    case cfkTimePeriod:
        if (!TimePeriod(b, rule.TimePeriod))
            return nullptr;
        break;
    case cfkAboveAverage:
        AboveAverage(b, rule);
        break;
    default:
        return nullptr;
    }
    // The returned pointer is only valid while owned keeps the list.
    owned = b.Take();
    return owned.get();
}

} // namespace sheet
