// External names.
#include "sheet/formula/tokens/NameXToken.h"

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

void TNameXToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *,
                            TBaseAggregate *) {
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
