// External names.
#include "sheet/formula/tokens/NameXToken.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

TNameToken *TNameXToken::LocalName(TWorkbookInfo *info) {
    bool isExternal = false;
    std::u16string file, first, last;
    if (!info || !info->File || !info->File->ExternalBookInfo(ExternSheet, isExternal, file, first, last) ||
        isExternal || first.empty())
        return nullptr;
    const int id = TokenId - tkNameX + tkName;
    if (!FLocalName)
        FLocalName = std::make_unique<TNameToken>(id, NameIndex);
    FLocalName->TokenId = id;
    FLocalName->NameIndex = NameIndex;
    return FLocalName.get();
}

void TNameXToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState) {
    if (TNameToken *name = LocalName(info))
        return name->EvalRef(list, info, result, calcFlag, calcState);
    TBaseParsedToken::EvalRef(list, info, result, calcFlag, calcState);
}

void TNameXToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *aggregate) {
    if (TNameToken *name = LocalName(info))
        return name->EvalValue(list, info, result, calcFlag, calcState, aggregate);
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
            calcState->MetUnknownFunction(name);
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
