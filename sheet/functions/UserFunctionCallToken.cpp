// Evaluation of user-defined function calls.
#include "sheet/functions/UserFunctionCallToken.h"

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

namespace {

// Computes a call to a function defined in the workbook. The operands lie in the token list with
// the function's name first, so EvalValue reads the arguments backwards from the last one and only
// then lets CalledName take the name token in front of them. The entry found under that name
// receives the arguments and the calling cell's position.
bool IsReferenceValue(const TFormulaValue &v) {
    return v.IsCellAddress() || v.IsCellRange() || v.IsRange3D();
}

// The function's name from the name token under the arguments; empty when it holds none.
std::u16string CalledName(TParsedTokenList &list, TExcelFile *book) {
    if (list.GetPosition() <= 0)
        return u"";
    auto *name = dynamic_cast<TNameToken *>(list.GetItem(list.GetPosition() - 1));
    // Stepped over even when the token proves unusable, so the list position ends in front of the
    // whole call.
    list.SkipPrevious();
    if (!name || !book || name->NameIndex < 1 || name->NameIndex > book->NamedRangeCount())
        return u"";
    // NameIndex counts from 1, the lookup from 0.
    return book->NamedRangeName(name->NameIndex - 1);
}

} // namespace

void TUserFunctionCallToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                       std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<TFormulaValue> parameters(std::max(ArgCount - 1, 0));
    for (std::size_t i = parameters.size(); i-- > 0;) {
        int start = list.GetPosition();
        list.EvalPreviousRef(info, calcState, parameters[i], calcFlag);
        if (!IsReferenceValue(parameters[i])) {
            // Not a reference: go back and evaluate the same operand again, now as a value.
            list.SetPosition(start);
            list.EvalPrevious(info, calcState, parameters[i], calcFlag);
        }
    }
    TExcelFile *book = info ? info->File : nullptr;
    std::u16string name = CalledName(list, book);
    TUserFunctionEntry entry;
    if (!name.empty()) {
        entry = book->FindUserFunctionByDisplayName(name);
        if (!entry)
            entry = book->FindUserFunctionByStoredName(name);
    }
    // Without a workbook the name is empty, so this return also keeps a null book or info from
    // being used below.
    if (!entry) {
        result = ErrorValue(ErrName);
        return;
    }
    TUdfEventArgs arguments(book, info->Sheet, info->Row + 1, info->Col + 1);
    result = entry->Function().Compute(arguments, parameters);
}

void RegisterUserFunctionCallToken() {
    RegisterFunctionToken(FnUserDefined, MakeFunctionToken<TUserFunctionCallToken>);
}

} // namespace sheet
