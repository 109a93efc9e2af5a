// Conditions and formulas whose operands may be report tags: "<#Orders.Amount> > 1000" is parsed
// by the formula engine with every tag as one operand token, and evaluated at each output place.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TBand;
class TDebugStack;
class TExcelFile;
class TOneCellValue;
class TParsedTokenList;
class TStackData;
class TTagWorkbookInfo;
class TZoduVerReport;

class TRPNExpression {
public:
    // A "=" is put in front of a text without one; formula and tag parser errors pass.
    TRPNExpression(const std::u16string &text, TStackData *stack, TZoduVerReport *report, TBand *band,
                   TExcelFile *workbook);
    ~TRPNExpression();
    TRPNExpression(const TRPNExpression &) = delete;
    TRPNExpression &operator=(const TRPNExpression &) = delete;

    // True only for the boolean TRUE (or a one-by-one array holding it).
    bool EvaluateCondition(int row, int col, int rowOffset, int colOffset, TDebugStack *trace, int expansionColumn);
    TFormulaValue Evaluate(int row, int col, int rowOffset, int colOffset, TDebugStack *trace, int expansionColumn);
    // The last tag value of the formula that reads a table field, or none.
    TOneCellValue *FindDataFieldValue();
    const std::u16string &Text() const { return FText; }

private:
    std::u16string FText;
    std::unique_ptr<TParsedTokenList> FTokens;
    std::unique_ptr<TTagWorkbookInfo> FInfo;
};

// The tag that starts the text (which begins with "<#"), parsed like a cell text; length is set
// to the characters it takes up to and including its closing ">".
std::unique_ptr<TOneCellValue> ParseOperandTag(const std::u16string &text, int &length, TStackData *stack,
                                               TZoduVerReport *report, TBand *band, TExcelFile *workbook);

} // namespace sheet
