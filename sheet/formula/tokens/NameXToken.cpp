// External names.
#include "sheet/formula/tokens/NameXToken.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

void TNameXToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t,
                            TCalcState *calcState, TBaseAggregate *) {
    // Called as a function, an add-in name gives the name of the function it stands for.
    if (calcState && calcState->EvaluatingUdfName && info && info->File) {
        const std::u16string name = info->File->AddInFunctionName(ExternSheet, NameIndex);
        if (!name.empty()) {
            std::u16string registered;
            int location = 0;
            if (info->File->FindUserFunctionByStoredName(name, registered, location)) {
                result = TFormulaValue::FromString(name);
                return;
            }
            info->File->AddUnsupportedFormula(1, name);
            result = TFormulaValue::FromError(ErrName);
            return;
        }
    }
    if (info)
        info->ReportUnsupported(0, u"");
    result = TFormulaValue::FromError(ErrNA);
}

bool TNameXToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TNameXToken *>(other);
    return o->TokenId == TokenId && o->ExternSheet == ExternSheet && o->NameIndex == NameIndex;
}

} // namespace sheet
