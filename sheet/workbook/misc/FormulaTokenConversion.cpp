/*
 * Turns a list of presentation tokens into a parsed token list, one token at a time and in the
 * same order. Convert picks the handling by token kind and appends what it makes to one builder;
 * names, sheets, tables and add-in functions are resolved against the workbook on the way. The
 * input has to be in postfix order, operands before their operator, because an operator looks back
 * over the tokens already built to change the class of its operands. A name or function that can't
 * be resolved raises a core error.
 */
#include "sheet/workbook/misc/FormulaTokenConversion.h"

#include <cmath>

#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/expressions/Expressions.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/OperatorTokens.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// A user function's name operand counts towards this too, which leaves such a call 253 arguments
// of its own.
constexpr int MaxFunctionArguments = 254;

// Serves one conversion: the builder gathers the result across the Convert calls, and Result is
// taken once after the last of them. The file is held by reference and has to outlive the
// converter.
class TTokenConverter {
public:
    explicit TTokenConverter(TExcelFile &file) : FFile(file), FCache(file.FunctionCache()) {}

    void Convert(TToken *token);
    TParsedTokenList *Result() { return FBuilder.ToTokenList(); }

private:
    // The external-sheet index of a sheet range of this workbook or, with a book, of a linked one.
    int ExternSheet(const std::u16string &book, const std::u16string &first, const std::u16string &last);
    void AddFunction(const TTokenFunction &token);
    void AddOperator(int code);
    void AddName(const TTokenName &token);
    void AddExternalName(const TTokenName &token);
    bool AddAddInFunctionName(const std::u16string &name);
    void AddData(TFormulaValue value);
    void AddStructuredReference(const TTokenStructuredReference &token);
    void AddReferenceError(const TTokenReferenceError &token);
    bool Transparent(int index) const;
    void SetOperandsToValueClass(int operandCount);

    TExcelFile &FFile;
    TFunctionCache *FCache;
    TParsedTokenListBuilder FBuilder;
};

// Builds the qualifier as text and lets the workbook resolve it: book Book1.xlsx, first Jan and
// last Mar give [Book1.xlsx]Jan:Mar. A last sheet that is empty or equal to the first leaves a
// single-sheet qualifier.
int TTokenConverter::ExternSheet(const std::u16string &book, const std::u16string &first, const std::u16string &last) {
    std::u16string qualifier = book.empty() ? u"" : u"[" + book + u"]";
    qualifier += first;
    if (!last.empty() && last != first)
        qualifier += u":" + last;
    return FFile.ResolveQualifier(qualifier);
}

// Kind selects the case and the cast then confirms the class; a token whose class doesn't fit its
// kind adds nothing, nor does an unlisted kind.
void TTokenConverter::Convert(TToken *token) {
    switch (token->Kind) {
    case ttCellAddress:
        if (auto *t = dynamic_cast<TTokenCellAddress *>(token)) {
            const TCellAddress &a = t->Address();
            // Rows and columns count from 1 in the presentation token and from 0 in the parsed
            // one: B3 goes in as row 2, column 1. With a sheet, Text supplies the book name, empty
            // for this workbook.
            if (a.Sheet.empty())
                FBuilder.Add(new TRefToken(tkRef, a.Row - 1, a.Col - 1, a.RowAbsolute, a.ColAbsolute));
            else
                FBuilder.Add(new TRef3dToken(tkRef3d, ExternSheet(t->Text, a.Sheet, a.Sheet), a.Row - 1, a.Col - 1,
                                             a.RowAbsolute, a.ColAbsolute));
        }
        break;
    case ttRelativeCellAddress:
        if (auto *t = dynamic_cast<TTokenRelativeCellAddress *>(token)) {
            if (t->Sheet.empty())
                FBuilder.Add(new TRefNToken(tkRefN, t->Row - 1, t->Column - 1, false, false, 2));
            else
                FBuilder.Add(new TRef3dNToken(tkRef3d, ExternSheet(t->Text, t->Sheet, t->Sheet), t->Row - 1,
                                              t->Column - 1, false, false));
        }
        break;
    case ttCellRange:
        if (auto *t = dynamic_cast<TTokenCellRange *>(token)) {
            // The parsed token takes the coordinates in the order 0, 2, 1, 3, each lowered by one
            // to count from 0: {2, 3, 5, 7} is passed as 1, 4, 2, 6.
            const auto &c = t->Coords;
            const auto &a = t->Absolute;
            if (t->Sheet1.empty() && t->Sheet2.empty())
                FBuilder.Add(new TAreaToken(tkArea, c[0] - 1, c[2] - 1, c[1] - 1, c[3] - 1, a[0], a[1], a[2], a[3]));
            else
                FBuilder.Add(new TArea3dToken(tkArea3d, ExternSheet(t->Text, t->Sheet1, t->Sheet2), c[0] - 1,
                                              c[2] - 1, c[1] - 1, c[3] - 1, a[0], a[1], a[2], a[3]));
        }
        break;
    case ttRelativeCellRange:
        if (auto *t = dynamic_cast<TTokenRelativeCellRange *>(token)) {
            const auto &c = t->Coords;
            if (t->Sheet1.empty() && t->Sheet2.empty())
                FBuilder.Add(new TAreaNToken(tkAreaN, c[0] - 1, c[2] - 1, c[1] - 1, c[3] - 1, false, false, false,
                                             false, 2));
            else
                FBuilder.Add(new TArea3dNToken(tkArea3d, ExternSheet(t->Text, t->Sheet1, t->Sheet2), c[0] - 1,
                                               c[2] - 1, c[1] - 1, c[3] - 1, false, false, false, false));
        }
        break;
    case ttFunction:
        if (auto *t = dynamic_cast<TTokenFunction *>(token))
            AddFunction(*t);
        break;
    case ttOperator:
        if (auto *t = dynamic_cast<TTokenOperator *>(token))
            AddOperator(t->Operator);
        break;
    case ttRangeOp:
        if (auto *t = dynamic_cast<TTokenRangeOp *>(token)) {
            // Indexed by RangeOperator. The operands keep their class here, as these operators
            // work on references and not on values.
            static constexpr int Codes[] = {tkUnion, tkIsect, tkRange};
            if (t->RangeOperator >= 0 && t->RangeOperator <= 2)
                FBuilder.Add(ReferenceOperatorToken(Codes[t->RangeOperator]));
        }
        break;
    case ttWhitespace:
        if (auto *t = dynamic_cast<TTokenWhitespace *>(token)) {
            int type = 0;
            // Position and LineBreak pack into types 0 to 5: position 1 with line break 1 gives 1
            // * 2 + 1 = 3. Values outside these ranges fall back to type 0.
            if ((t->LineBreak == 0 || t->LineBreak == 1) && t->Position >= 0 && t->Position <= 2)
                type = t->Position * 2 + t->LineBreak;
            FBuilder.Add(FCache->GetAttrSpaceToken(type, t->WhitespaceCount(), false));
        }
        break;
    case ttParenthesis:
        if (dynamic_cast<TTokenParenthesis *>(token))
            FBuilder.Add(ParenToken());
        break;
    case ttName:
        if (auto *t = dynamic_cast<TTokenName *>(token))
            AddName(*t);
        break;
    case ttData:
        if (auto *t = dynamic_cast<TTokenData *>(token))
            AddData(t->Data());
        break;
    case ttDataArray:
        if (auto *t = dynamic_cast<TTokenDataArray *>(token)) {
            auto *array = new TArrayDataToken(MakeClassedId(tkArray, frArray), t->Data());
            FCache->AddArrayData(array);
            FBuilder.Add(array);
        }
        break;
    case ttMissingArgument:
        if (dynamic_cast<TTokenMissingArgument *>(token))
            FBuilder.Add(MissingArgToken());
        break;
    case ttReferenceError:
        if (auto *t = dynamic_cast<TTokenReferenceError *>(token))
            AddReferenceError(*t);
        break;
    case ttStructuredReference:
        if (auto *t = dynamic_cast<TTokenStructuredReference *>(token))
            AddStructuredReference(*t);
        break;
    default:
        break;
    }
}

void TTokenConverter::AddFunction(const TTokenFunction &token) {
    // Presentation tokens name built-in functions only; an empty name is a user function call whose
    // name is its first operand, already converted.
    const std::u16string &name = token.FunctionName();
    const TCellFunctionData *data =
        name.empty() ? &FunctionById(FnUserDefined) : FindFunctionByName(StrToUpperInvariant(name));
    if (!data)
        RaiseCoreError(24, {name, name});
    // The name operand of a user function is one of the call's operands: two arguments make a
    // count of 3.
    const int argCount = token.ArgumentCount() + (name.empty() ? 1 : 0);
    if (data->FutureInXls)
        FFile.FindOrAddFunctionName(FutureFunctionName(*data), 1);
    if (argCount > MaxFunctionArguments)
        RaiseCoreError(32, {data->FunctionName});
    // The fixed form fits a function with just one possible argument count: limits 1 and 1 take
    // tkFunc, 1 and 3 take tkFuncVar. A function marked FutureInXls takes the variable form even
    // with equal limits.
    const bool fixed = data->MinArgs == EffectiveMaxArgs(*data) && !data->FutureInXls;
    FBuilder.Add(FunctionTokenFor(MakeClassedId(fixed ? tkFunc : tkFuncVar, data->ReturnType), *data, argCount,
                                  FCache));
}

// Attribute and parenthesis tokens make no operand of their own, so the backward walk must neither
// count them nor change their class.
bool TTokenConverter::Transparent(int index) const {
    const int id = FBuilder.Item(index)->GetId();
    return id == tkAttr || id == tkParen;
}

// Walks back from the end of the list, one operand per round. For A1+SUM(B1,C1) the list holds A1,
// B1, C1, SUM when the + arrives: SUM changes class, its two arguments are passed over untouched,
// and the second round lands on A1.
void TTokenConverter::SetOperandsToValueClass(int operandCount) {
    // Operands are passed over whole, so that only the token that makes each one changes class.
    int end = FBuilder.Count() - 1;
    for (int n = 0; n < operandCount; ++n) {
        while (end >= 0 && Transparent(end))
            --end;
        // The list ran out before the operator had its operands, as with a binary operator after a
        // single reference.
        if (end < 0)
            RaiseCoreError(22, {u"Token formula"});
        TBaseParsedToken *token = FBuilder.Item(end);
        const int id = WithClass(token->GetParsedId(), 0);
        if (id != -1 && id != token->GetId())
            FBuilder.SetItem(end, token->WithId(id, FCache));
        // Counts operands still to be found. A token that takes n arguments fills one place and
        // opens n: from SUM with two, needed goes from 1 to 2, then to 1 at C1 and 0 at B1.
        int needed = 1;
        while (end >= 0 && needed > 0) {
            if (!Transparent(end))
                needed += FBuilder.Item(end)->ArgCount - 1;
            --end;
        }
    }
}

void TTokenConverter::AddOperator(int code) {
    TBaseParsedToken *token = SharedOperatorToken(code);
    if (!token) {
        FBuilder.Add(new TUnsupportedToken(0, code));
        return;
    }
    // Must run before the operator is added, since the walk starts at the last token. Codes from
    // tkUPlus to tkPercent take one operand, the others two.
    SetOperandsToValueClass(code >= tkUPlus && code <= tkPercent ? 1 : 2);
    FBuilder.Add(token);
}

void TTokenConverter::AddName(const TTokenName &token) {
    if (!token.Book.empty())
        return AddExternalName(token);
    const int scope = token.Sheet.empty() ? 0 : FFile.SheetIndexByName(token.Sheet, true);
    const int index = FFile.FindNameIndexForSheet(token.Name(), scope);
    // A defined name wins over an add-in function of the same name, and a name found missing on a
    // given sheet is not tried as a function.
    if (index < 0 && scope == 0 && AddAddInFunctionName(token.Name()))
        return;
    if (index < 0)
        RaiseCoreError(52, {token.Name()});
    // The workbook's name through a sheet without one of its own keeps the sheet, as parsed text does.
    if (scope > 0 && FFile.NamedRangeScope(index) != scope)
        FBuilder.Add(new TNameXToken(tkNameX, ExternSheet(u"", token.Sheet, token.Sheet), index + 1));
    else
        FBuilder.Add(new TNameToken(tkName, index + 1));
}

// The name operand of a call of an add-in function, which the function's presentation gives as a
// bare name: it goes through the add-in book, as the parser has it; false for no such function.
bool TTokenConverter::AddAddInFunctionName(const std::u16string &name) {
    std::u16string registered;
    int location = udfAddIn;
    // A user function found at another location doesn't count, as the reference made below goes
    // through the add-in book.
    if (!FFile.FindUserFunctionByStoredName(name, registered, location) || location != udfAddIn)
        return false;
    const auto [reference, nameIndex] = FFile.AddInFunctionReference(registered.empty() ? name : registered);
    FBuilder.Add(new TNameXToken(tkNameX, reference, nameIndex + 1));
    return true;
}

// A name of a linked book, at book level or on one of its sheets.
void TTokenConverter::AddExternalName(const TTokenName &token) {
    TExcelFile *linked = FFile.LinkedWorkbookByName(token.Book);
    // An unknown book or sheet isn't reported at once: both end in index -1 and share the error
    // below, which gives book and name.
    const int sheet = !linked || token.Sheet.empty() ? 0 : linked->SheetIndexByName(token.Sheet, false);
    const int index = linked && sheet >= 0 ? linked->FindNameIndexForSheet(token.Name(), sheet) : -1;
    if (index < 0)
        RaiseCoreError(52, {u"[" + token.Book + u"]" + token.Name()});
    FBuilder.Add(new TNameXToken(tkNameX, ExternSheet(token.Book, token.Sheet, token.Sheet), index + 1));
}

void TTokenConverter::AddData(TFormulaValue value) {
    if (value.IsNumber() || value.IsDateTime()) {
        const double number = value.AsNumber();
        // Whole numbers from 0 to 65535 take the integer token: 3.0 becomes an integer, while -1,
        // 2.5 and 65536 stay doubles. Dates come through here as plain numbers too.
        if (number >= 0 && number <= 65535 && number == std::floor(number))
            FBuilder.Add(new TIntDataToken(static_cast<int>(number)));
        else
            FBuilder.Add(new TNumDataToken(number));
    } else if (value.IsError())
        FBuilder.Add(new TErrDataToken(value.AsErrorCode()));
    else if (value.IsBoolean())
        FBuilder.Add(new TBoolDataToken(value.AsBoolean()));
    else if (value.IsString())
        FBuilder.Add(new TStrDataToken(value.AsString())); // "" too: an operand left out shifts every other
}

void TTokenConverter::AddReferenceError(const TTokenReferenceError &token) {
    // The token id carries the error; sheet index and coordinates are zero fillers. The casts give
    // both arms of the conditional one pointer type, without which it wouldn't compile.
    if (token.Is3D)
        FBuilder.Add(token.IsArea ? static_cast<TBaseParsedToken *>(
                                        new TArea3dToken(tkAreaErr3d, 0, 0, 0, 0, 0, false, false, false, false))
                                  : new TRef3dToken(tkRefErr3d, 0, 0, 0, false, false));
    else
        FBuilder.Add(token.IsArea ? static_cast<TBaseParsedToken *>(
                                        new TAreaToken(tkAreaErr, 0, 0, 0, 0, false, false, false, false))
                                  : new TRefToken(tkRefErr, 0, 0, false, false));
}

void TTokenConverter::AddStructuredReference(const TTokenStructuredReference &token) {
    TStructRefArgs args;
    args.FirstColumnName = token.FirstColumn;
    args.LastColumnName = token.LastColumn;
    args.SpecialItems = token.SpecialItems;
    args.SpaceAfterComma = token.SpaceAfterComma != 0;
    args.OuterSpaces = token.OuterSpaces != 0;
    TExcelFile *owner = &FFile;
    int index = -1;
    if (!token.Text.empty()) {
        owner = FFile.LinkedWorkbookByName(token.Text);
        if (!owner)
            RaiseCoreError(27, {u"[" + token.Text + u"]" + token.TableName});
        // The external reference needs a sheet, so the one that holds the table is looked up in
        // the linked book.
        const std::u16string sheet = owner->SheetNameAt(owner->TableSheet(token.TableName));
        index = ExternSheet(token.Text, sheet, sheet);
    }
    FBuilder.Add(new TStructRefToken(owner, args, token.TableName, index));
}

} // namespace

// Each call gets a fresh converter, and the caller owns the list returned.
std::unique_ptr<TParsedTokenList> ConvertTokensToParsed(TExcelFile &file, const ITokenList &tokens) {
    TTokenConverter converter(file);
    for (int i = 0; i < tokens.Count(); ++i)
        converter.Convert(tokens.GetItem(i));
    return std::unique_ptr<TParsedTokenList>(converter.Result());
}

} // namespace sheet
