// The presentation form of a parsed formula.
#include "sheet/formula/expressions/TokensToExpression.h"

#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Turns each parsed token into a newly allocated presentation token, chosen by its base id. Sheet
// and book texts come from the workbook through SheetsOf, and stored 0-based rows and columns are
// raised by one. TokensToExpression runs this over a whole list and skips null results; tokens
// that cannot be presented become TTokenUnsupported, so they keep their place in the order.
struct TBookSheets {
    std::u16string Book, First, Last;
};

// The texts the workbook gives for a reference index; empty ones when it knows none.
TBookSheets SheetsOf(TExcelFile *workbook, int index) {
    // Without a workbook or with a negative index all three texts stay empty, and callers present
    // the reference without book or sheet.
    TBookSheets s;
    bool external = false;
    if (workbook && index >= 0)
        workbook->ExternalBookInfo(index, external, s.Book, s.First, s.Last);
    // The book text is kept just for external references, so an empty Book means this workbook to
    // the callers.
    if (!external)
        s.Book.clear();
    // A reference to one sheet may name no last sheet; repeating the first lets the single-cell
    // cases read Last.
    if (s.Last.empty())
        s.Last = s.First;
    return s;
}

TToken *FunctionToken(TBaseFunctionToken &f) {
    const TCellFunctionData &data = *f.FunctionData;
    // ArgCount includes the operand that holds the function's name: MyFunc(1) has ArgCount 2 and
    // is presented with 1 argument.
    if (data.FunctionId == FnUserDefined)
        return new TTokenFunction(u"", f.ArgCount - 1);
    // Placeholders of numbers no table knows have no name to present.
    if (!FindFunctionByName(StrToUpperInvariant(data.FunctionName)))
        return new TTokenUnsupported();
    // The lookup above is the same one SetFunctionName makes, so a name that gets here does not
    // raise core error 24.
    return new TTokenFunction(data.FunctionName, f.ArgCount);
}

TToken *NameToken(TExcelFile *workbook, const TNameToken &name) {
    // NameIndex counts from 1 and the workbook's list from 0, so a NameIndex of 0 becomes -1 and
    // is caught by the range test.
    const int index = name.NameIndex - 1;
    if (!workbook || index < 0 || index >= workbook->NamedRangeCount())
        return new TTokenUnsupported();
    const std::u16string text = workbook->NamedRangeName(index);
    if (text.empty())
        return new TTokenUnsupported();
    // A name local to a sheet is presented with that sheet, so that it is not read as the workbook's.
    const int scope = workbook->NamedRangeScope(index);
    // Scope 0 is the workbook; a positive scope is the number of the sheet the name belongs to.
    return new TTokenName(text, scope > 0 ? workbook->SheetNameAt(scope) : u"", u"");
}

std::array<int, 4> AreaCoords(const TAreaToken &a, int plus) {
    return {a.Row1 + plus, a.Col1 + plus, a.Row2 + plus, a.Col2 + plus};
}

} // namespace

// The caller owns the returned object. A null result is possible just for tkNameX; every other
// case gives a token, if need be TTokenUnsupported.
TToken *ToExpressionToken(TExcelFile *workbook, TBaseParsedToken *token) {
    const int base = token->GetBaseId();
    // The gap from 0x0F to 0x11 holds intersection, union and range, which the switch presents as
    // TTokenRangeOp.
    if ((base >= 0x03 && base <= 0x0E) || (base >= 0x12 && base <= 0x14))
        return new TTokenOperator(base);
    switch (base) {
    case tkIsect:
        return new TTokenRangeOp(1);
    case tkUnion:
        return new TTokenRangeOp(0);
    case tkRange:
        return new TTokenRangeOp(2);
    case tkParen:
        return new TTokenParenthesis();
    case tkMissArg:
        return new TTokenMissingArgument();
    case tkStr:
        return new TTokenData(TFormulaValue::FromString(static_cast<TStrDataToken *>(token)->Value));
    case tkAttr:
        if (auto *space = dynamic_cast<TAttrSpaceToken *>(token)) {
            // Kinds above 5 have no position to present, and a count below 1 would make the
            // TTokenWhitespace constructor raise core error 5.
            if (space->SpaceKind > 5 || space->SpaceCount < 1)
                return new TTokenUnsupported();
            // The kind packs two facts: its remainder by 2 is the character, its half the
            // position. Kind 3 gives 1 and 1, line breaks before "(".
            return new TTokenWhitespace(space->SpaceCount, space->SpaceKind % 2, space->SpaceKind / 2);
        }
        // This attribute stands for a whole SUM call with one argument, so it is presented like an
        // ordinary function token.
        if (dynamic_cast<TAttrSumToken *>(token))
            return new TTokenFunction(u"SUM", 1);
        return new TTokenUnsupported();
    case tkErr:
        return new TTokenData(TFormulaValue::FromError(static_cast<TErrDataToken *>(token)->Value));
    case tkBool:
        return new TTokenData(TFormulaValue::FromBoolean(static_cast<TBoolDataToken *>(token)->Value));
    case tkInt:
        return new TTokenData(TFormulaValue::FromNumber(static_cast<TIntDataToken *>(token)->Value));
    case tkNum:
        return new TTokenData(TFormulaValue::FromNumber(static_cast<TNumDataToken *>(token)->Value));
    case tkArray: {
        const TFormulaValueArray2 &data = static_cast<TArrayDataToken *>(token)->ArrayData;
        // A null array is caught here because TTokenDataArray would raise core error 170 for it.
        // The cast gives both branches of the conditional a common type.
        return data ? static_cast<TToken *>(new TTokenDataArray(data)) : new TTokenUnsupported();
    }
    case tkFunc:
    case tkFuncVar:
        if (auto *f = dynamic_cast<TBaseFunctionToken *>(token))
            return FunctionToken(*f);
        return new TTokenUnsupported();
    case tkName:
        return NameToken(workbook, *static_cast<TNameToken *>(token));
    case tkRef: {
        auto *r = static_cast<TRefToken *>(token);
        return new TTokenCellAddress(u"", TCellAddress(r->Row + 1, r->Col + 1, r->RowAbsolute, r->ColAbsolute));
    }
    case tkArea: {
        auto *a = static_cast<TAreaToken *>(token);
        return new TTokenCellRange(u"", u"", u"", AreaCoords(*a, 1),
                                   {a->Row1Absolute, a->Col1Absolute, a->Row2Absolute, a->Col2Absolute});
    }
    case tkRefErr:
        return new TTokenReferenceError(0, 0, 0);
    case tkAreaErr:
        return new TTokenReferenceError(1, 0, 0);
    case tkRefN: {
        auto *r = static_cast<TRefToken *>(token);
        // Row and Row + 1 are offsets here, not sheet positions: B3 seen from base cell B2 is
        // stored as (1, 0) and presented as row 2, column 1.
        return new TTokenRelativeCellAddress(u"", u"", r->Row + 1, r->Col + 1);
    }
    case tkAreaN:
        return new TTokenRelativeCellRange(u"", u"", u"", AreaCoords(*static_cast<TAreaToken *>(token), 1));
    case tkNameX: {
        // A name of this workbook reached through one of its sheets, or the add-in function that
        // the call after it calls; other external names (another book's call among them) are
        // left to their call.
        auto *x = static_cast<TNameXToken *>(token);
        // Asked before the sheets are looked up, so that an add-in function is presented by its
        // bare name.
        const std::u16string addIn = workbook ? workbook->AddInFunctionName(x->ExternSheet, x->NameIndex) : u"";
        if (!addIn.empty())
            return new TTokenName(addIn, u"", u"");
        const TBookSheets s = SheetsOf(workbook, x->ExternSheet);
        // NameIndex counts from 1, so the valid range ends at the count itself. Null makes
        // TokensToExpression leave the token out.
        if (!workbook || !s.Book.empty() || s.First.empty() || x->NameIndex < 1 || x->NameIndex > workbook->NamedRangeCount())
            return nullptr;
        return new TTokenName(workbook->NamedRangeName(x->NameIndex - 1), s.First, u"");
    }
    case tkRef3d: {
        auto *r = static_cast<TRefToken *>(token);
        const TBookSheets s = SheetsOf(workbook, token->GetExternSheet());
        // One token id serves both forms, so the token itself says whether its row and column are
        // offsets.
        if (r->IsRelativeForm())
            return new TTokenRelativeCellAddress(s.Book, s.Last, r->Row + 1, r->Col + 1);
        // The first argument, Text, carries the book name here; it is empty for a reference within
        // this workbook.
        return new TTokenCellAddress(s.Book,
                                     TCellAddress(s.Last, r->Row + 1, r->Col + 1, r->RowAbsolute, r->ColAbsolute));
    }
    case tkArea3d: {
        auto *a = static_cast<TAreaToken *>(token);
        const TBookSheets s = SheetsOf(workbook, token->GetExternSheet());
        if (a->IsRelativeForm())
            return new TTokenRelativeCellRange(s.Book, s.First, s.Last, AreaCoords(*a, 1));
        return new TTokenCellRange(s.Book, s.First, s.Last, AreaCoords(*a, 1),
                                   {a->Row1Absolute, a->Col1Absolute, a->Row2Absolute, a->Col2Absolute});
    }
    case tkRefErr3d:
        return new TTokenReferenceError(0, 1, 0);
    case tkAreaErr3d:
        return new TTokenReferenceError(1, 1, 0);
    // Structured references have no BIFF token number and arrive with base id -1, so the
    // dynamic_cast tells them from other tokens of that id.
    case -1:
        if (auto *s = dynamic_cast<TStructRefToken *>(token)) {
            // A negative ReferenceIndex means that no book is recorded, so the workbook is not
            // asked.
            const std::u16string book = s->ReferenceIndex >= 0 ? SheetsOf(workbook, s->ReferenceIndex).Book : u"";
            return new TTokenStructuredReference(book, s->TableName, s->Args.FirstColumnName, s->Args.LastColumnName,
                                                 s->StructRefFormulaText(false, workbook), s->Args.SpecialItems,
                                                 s->Args.SpaceAfterComma, s->Args.OuterSpaces);
        }
        return new TTokenUnsupported();
    default:
        return new TTokenUnsupported();
    }
}

std::shared_ptr<ITokenList> TokensToExpression(TExcelFile *workbook, TParsedTokenList &tokens) {
    auto list = std::make_shared<TTokenList>(tokens.Count());
    tokens.GoBeforeStart();
    for (int i = 0; i < tokens.Count(); ++i) {
        std::unique_ptr<TToken> token(ToExpressionToken(workbook, tokens.GetItem(i)));
        // Null results are skipped, so the list can be shorter than the parsed one and positions
        // need not match.
        if (token) {
            // The list takes ownership in Add. Releasing afterwards keeps the token owned by the
            // unique_ptr if Add throws.
            list->Add(token.get());
            token.release();
        }
    }
    return list;
}

} // namespace sheet
