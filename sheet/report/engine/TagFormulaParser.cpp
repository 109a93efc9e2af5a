// The formula parser with report tags as operands, the tag operand token, and the expression
// object that conditions and formula arguments of tags hold.
#include <exception>
#include <memory>
#include <utility>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/report/engine/OneCellValue.h"
#include "sheet/report/engine/TagConditions.h"

namespace sheet {

// The evaluation context: the formula's workbook and sheet, plus where the tags are evaluated.
class TTagWorkbookInfo : public TWorkbookInfo {
public:
    TTagWorkbookInfo(TExcelFile *file, int sheet) : TWorkbookInfo(file, sheet, 0, 0, 1, 1, 0, 0, false) {}
    TDebugStack *Trace = nullptr;
    int ExpansionColumn = 0;
    // The first error of a tag operand: the formula engine turns what a token raises into an error
    // value, but what a tag raises passes through the formula as it is. Copies of the context
    // share it.
    std::shared_ptr<std::exception_ptr> TagError = std::make_shared<std::exception_ptr>();
    // Overriding this keeps a copied context a TTagWorkbookInfo. TTagToken::EvalValue casts to
    // that type; with a plain TWorkbookInfo it would lose the trace and expansion column and let
    // tag errors escape into the formula engine.
    std::unique_ptr<TWorkbookInfo> CopyInfo() const override { return std::make_unique<TTagWorkbookInfo>(*this); }
};

namespace {

// One parsed tag as an operand. Copies share the value; only the token that parsed it frees it.
class TTagToken : public TBaseParsedToken {
public:
    TTagToken(TOneCellValue *value, bool ownsValue) : FValue(value), FOwnsValue(ownsValue) {}
    ~TTagToken() override {
        if (FOwnsValue)
            delete FValue;
    }
    // The copy points at the same TOneCellValue and never deletes it, so it must not outlive the
    // token that the parser created.
    TBaseParsedToken *CopyToken() const override { return new TTagToken(FValue, false); }
    int GetId() const override { return 255; }
    bool SameToken(const TBaseParsedToken *) const override { return false; }
    // Evaluates the tag at the position held by the formula's context and turns the outcome into a
    // formula value. Under a context that is not a TTagWorkbookInfo, the trace and expansion
    // column keep their defaults and errors go straight to the caller.
    void EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *,
                   TBaseAggregate *) override {
        TValueAndXF context;
        context.Workbook = info->File;
        if (auto *tagInfo = dynamic_cast<TTagWorkbookInfo *>(info)) {
            context.ExpansionColumn = tagInfo->ExpansionColumn;
            context.Trace = tagInfo->Trace;
        }
        try {
            FValue->Evaluate(info->Row, info->Col, info->RowOffset, info->ColOffset, context);
        } catch (const Exception &) {
            auto *tagInfo = dynamic_cast<TTagWorkbookInfo *>(info);
            if (!tagInfo)
                throw;
            if (!*tagInfo->TagError)
                *tagInfo->TagError = std::current_exception();
            // The #N/A only lets the engine carry on; TRPNExpression::Evaluate finds TagError set
            // and throws it again instead of returning a result.
            result = TFormulaValue::FromError(ErrNA);
            return;
        }
        // The formula sees a fixed marker text in place of an image or array. The image is tested
        // first, so it wins if both are set.
        if (context.Value.Image)
            result = TFormulaValue::FromString(u"##ByteArray##");
        else if (context.Value.Array)
            result = TFormulaValue::FromString(u"##ValueArray##");
        else
            result = CellValueToFormulaValue(context.Value.Value);
    }
    TOneCellValue *Value() const { return FValue; }

private:
    TOneCellValue *FValue;
    bool FOwnsValue;
};

class TFormulaConvertTextWithTagsToInternal : public TFormulaConvertTextToInternal {
public:
    TFormulaConvertTextWithTagsToInternal(TExcelFile *workbook, TStackData *stack, TZoduVerReport *report, TBand *band,
                                          const std::u16string &text)
        : TFormulaConvertTextToInternal(workbook, workbook ? workbook->ActiveSheet() : 1, text), FStack(stack),
          FReport(report), FBand(band) {
        SetAcceptUndefinedNames(true); // an unknown name is #NAME? when evaluated, as in a cell
    }

protected:
    bool HandleExtraChar(char16_t) override {
        const std::u16string rest = RemainingText();
        // The shortest tag taken has four characters, such as <#a>; a bare <#> is declined, as is
        // text that does not begin with a tag opening.
        if (rest.size() <= 3 || rest.compare(0, 2, u"<#") != 0)
            return false;
        int length = 0;
        std::unique_ptr<TOneCellValue> value = ParseOperandTag(rest, length, FStack, FReport, FBand, FWorkbook);
        for (int i = 0; i < length; ++i)
            SkipChar();
        EmitPendingWhitespace();
        // Ownership passes from the unique_ptr to this token, the one place where ownsValue is
        // true.
        AddToken(new TTagToken(value.release(), true));
        return true;
    }

private:
    TStackData *FStack;
    TZoduVerReport *FReport;
    TBand *FBand;
};

} // namespace

TRPNExpression::TRPNExpression(const std::u16string &text, TStackData *stack, TZoduVerReport *report, TBand *band,
                               TExcelFile *workbook)
    : FText(text) {
    // The parser gets text with a leading equals sign: 1+2 becomes =1+2, =A1 stays as it is and an
    // empty text becomes a lone =. FText keeps the text as given.
    const std::u16string formula = !text.empty() && text.front() == u'=' ? text : u"=" + text;
    TFormulaConvertTextWithTagsToInternal parser(workbook, stack, report, band, formula);
    parser.Parse();
    FTokens = parser.DetachResult();
    FInfo = std::make_unique<TTagWorkbookInfo>(workbook, workbook ? workbook->ActiveSheet() : 1);
}

TRPNExpression::~TRPNExpression() = default;

// One context object serves all calls, so each call sets every position field and clears the error
// slot before the tokens run. Two evaluations of the same expression must therefore not overlap.
TFormulaValue TRPNExpression::Evaluate(int row, int col, int rowOffset, int colOffset, TDebugStack *trace,
                                       int expansionColumn) {
    FInfo->Row = row;
    FInfo->Col = col;
    FInfo->RowOffset = rowOffset;
    FInfo->ColOffset = colOffset;
    FInfo->Trace = trace;
    FInfo->ExpansionColumn = expansionColumn;
    TCalcState state;
    TFormulaValue result;
    *FInfo->TagError = nullptr;
    FTokens->EvalFormula(FInfo.get(), &state, result, 0);
    if (*FInfo->TagError)
        std::rethrow_exception(std::exchange(*FInfo->TagError, nullptr));
    return result;
}

// Only a Boolean TRUE holds: the number 1 or a text counts as false. Errors raised by tags still
// come through from Evaluate.
bool TRPNExpression::EvaluateCondition(int row, int col, int rowOffset, int colOffset, TDebugStack *trace,
                                       int expansionColumn) {
    TFormulaValue result = Evaluate(row, col, rowOffset, colOffset, trace, expansionColumn);
    if (result.IsArray()) {
        // A 1 by 1 array counts as its single element; a 1 by 2 array is false whatever it
        // contains.
        if (result.DimLength(0) != 1 || result.DimLength(1) != 1)
            return false;
        const TSingleFormulaValue element = result.GetElement(0, 0);
        return element.IsBoolean() && element.AsBoolean();
    }
    return result.IsBoolean() && result.AsBoolean();
}

TOneCellValue *TRPNExpression::FindDataFieldValue() {
    const auto &tokens = FTokens->Tokens();
    // Searching from the last token back returns the later of two matching tags. The value stays
    // owned by its token, and null means that no tag has a section with ValueType 1.
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        auto *tag = dynamic_cast<TTagToken *>(*it);
        if (!tag)
            continue;
        for (const auto &section : tag->Value()->Sections)
            if (section->ValueType == 1)
                return tag->Value();
    }
    return nullptr;
}

} // namespace sheet
