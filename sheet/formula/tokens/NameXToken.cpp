// External names.
#include "sheet/formula/tokens/NameXToken.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Evaluates a name held by external-sheet entry and name index, trying its possible meanings in a
// fixed order. EvalValue and EvalRef both ask LocalName first and hand over to the bare name token
// if the entry leads to a sheet of this workbook, then try EvaluateInOtherBook, which runs the
// name's formula with a copy of the workbook info pointed at the other book. Between the two,
// EvalValue also answers for add-in names while a function name is being evaluated. FInUse stops a
// name that reaches itself through this token.
TNameToken *TNameXToken::LocalName(TWorkbookInfo *info) {
    bool isExternal = false;
    std::u16string file, first, last;
    if (!info || !info->File || !info->File->ExternalBookInfo(ExternSheet, isExternal, file, first, last) ||
        isExternal || first.empty())
        return nullptr;
    // Moves the id from one token family to the other with its offset kept: tkNameX + 32 becomes
    // tkName + 32.
    const int id = TokenId - tkNameX + tkName;
    if (!FLocalName)
        FLocalName = std::make_unique<TNameToken>(id, NameIndex);
    // SetId or WithId may have changed this token since the last call, so the kept name token is
    // brought up to date rather than replaced.
    FLocalName->TokenId = id;
    FLocalName->NameIndex = NameIndex;
    return FLocalName.get();
}

template <class F>
bool TNameXToken::EvaluateInOtherBook(TWorkbookInfo *info, TCalcState *calcState, TFormulaValue &result, F evaluate) {
    bool isExternal = false;
    std::u16string file, first, last;
    if (!info || !info->File || !info->File->ExternalBookInfo(ExternSheet, isExternal, file, first, last) ||
        !isExternal || !info->File->AddInFunctionName(ExternSheet, NameIndex).empty())
        return false;
    TExcelFile *book = info->File->LinkedWorkbookByName(file);
    TParsedTokenList *tokens = nullptr;
    std::unique_ptr<TParsedTokenList> cachedTokens;
    if (!book) {
        // A closed book: the name's formula as the link lists it reads the cells the link caches,
        // as the book gave them when the link was last updated.
        info->File->AddUnsupportedFormula(4, file);
        book = info->File->CachedLinkedWorkbook(file);
        const std::u16string formula = info->File->ExternalNameFormula(ExternSheet, NameIndex);
        if (book && !formula.empty()) {
            try {
                // A formula that does not parse leaves cachedTokens null and ends like a missing
                // one.
                cachedTokens = ParseFormulaText(book, 1, u"=" + formula);
            } catch (const EZoduVerException &) {
            }
        }
        if (!cachedTokens) {
            // Nothing to read it from: the formula keeps the result its file stored.
            if (calcState)
                calcState->KeepStoredResult = true;
            result = TFormulaValue::FromError(ErrName);
            return true;
        }
        tokens = cachedTokens.get();
    } else {
        // A name typed while its book is open is held by its place in that book, as it is shown.
        const int index = NameIndex - 1;
        // NameIndex 1 is place 0; an index of 0 or one past the book's names leaves tokens null
        // and gives #REF!.
        tokens = index >= 0 && index < book->NamedRangeCount() ? book->NamedRangeTokens(index) : nullptr;
        if (!tokens) {
            result = TFormulaValue::FromError(ErrRef);
            return true;
        }
    }
    // FInUse set here means the name's formula came back to this token; answering #NAME? ends the
    // recursion.
    if (tokens->IsEmpty() || FInUse) {
        result = TFormulaValue::FromError(ErrName);
        return true;
    }
    std::unique_ptr<TWorkbookInfo> there = info->CopyInfo();
    there->SetFile(book);
    FInUse = true;
    // The list may belong to the open book and be in the middle of its own evaluation, so its
    // position is put back on both ways out. FInUse is cleared on both too, or later evaluations
    // would all give #NAME?.
    const int saved = tokens->GetPosition();
    try {
        evaluate(*tokens, there.get());
    } catch (...) {
        tokens->SetPosition(saved);
        FInUse = false;
        throw;
    }
    tokens->SetPosition(saved);
    FInUse = false;
    return true;
}

void TNameXToken::EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState) {
    if (TNameToken *name = LocalName(info))
        return name->EvalRef(list, info, result, calcFlag, calcState);
    if (EvaluateInOtherBook(info, calcState, result, [&](TParsedTokenList &tokens, TWorkbookInfo *there) {
            tokens.EvalFormulaRef(there, calcState, result, calcFlag);
        }))
        return;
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
    if (EvaluateInOtherBook(info, calcState, result, [&](TParsedTokenList &tokens, TWorkbookInfo *there) {
            tokens.EvalFormulaWithAgg(there, aggregate, result, calcFlag, calcState);
        }))
        return;
    // Reached by an add-in name outside function-name evaluation too, as EvaluateInOtherBook
    // declines those.
    if (info)
        info->ReportUnsupported(0, u"");
    result = TFormulaValue::FromError(ErrNA);
}

// FLocalName and FInUse are working state and take no part.
bool TNameXToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TNameXToken *>(other);
    return o->TokenId == TokenId && o->ExternSheet == ExternSheet && o->NameIndex == NameIndex;
}

} // namespace sheet
