// The parser's hooks as token construction.
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"

#include <cmath>

#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Turns the parser's callbacks into tokens: Parse runs ParseFormula, the Add methods append to
// FBuilder, and the finished list ends up in FResult. FLastOperand holds the builder index of the
// latest operand, which SetOperandClass and MakeLastOperandReference can swap for a token of
// another class. Methods that add operands and operators first emit pending whitespace, so space
// tokens keep their place. Shared tokens come from the workbook's function cache or, without one,
// from the default cache here, while new array constants stay private until the parse succeeds.
// SetBaseCell and UseFileTextMode have to be called before Parse to affect it.
TFunctionCache *DefaultFunctionCache() {
    static TFunctionCache cache;
    return &cache;
}

namespace {

// Most formulas hold fewer tokens than half their characters.
int TokenCapacityFor(int textLength) {
    // A text of 6 characters gets room for 7 tokens, and an empty one still gets 4.
    return textLength / 2 + 4;
}

// 0-based index of a name of the linked book behind a reference entry (local to the entry's sheet
// first); -1 when the entry is not of another book, the book is not loaded or has no such name.
int FindExternalName(TExcelFile &workbook, int referenceIndex, const std::u16string &name) {
    bool external = false;
    std::u16string file, first, last;
    if (!workbook.ExternalBookInfo(referenceIndex, external, file, first, last) || !external)
        return -1;
    TExcelFile *book = workbook.LinkedWorkbookByName(file);
    if (!book)
        return -1;
    int sheet = first.empty() ? 0 : book->SheetIndexByName(first, false);
    return sheet < 0 ? -1 : book->FindNameIndexForSheet(name, sheet);
}

} // namespace

TFormulaConvertTextToInternal::TFormulaConvertTextToInternal(TExcelFile *workbook, int sheet,
                                                             std::u16string formulaText, bool raiseOnUnsupported,
                                                             bool relativeRefs, int resultClass, bool forceSheetRefs,
                                                             std::u16string defaultSheetName, bool allRefsAbsolute)
    : TBaseFormulaParser(workbook, sheet, false, resultClass, std::move(formulaText)),
      FRaiseOnUnsupported(raiseOnUnsupported), FRelativeRefs(relativeRefs), FForceSheetRefs(forceSheetRefs),
      FDefaultSheetName(std::move(defaultSheetName)), FBuilder(TokenCapacityFor(FFormulaLength)) {
    FForceAbsolute = allRefsAbsolute;
    UseCacheOf(workbook);
}

// The plain setup used by ParseFormulaText: unsupported parts raise an error, and references are
// stored as positions instead of offsets.
TFormulaConvertTextToInternal::TFormulaConvertTextToInternal(TExcelFile *workbook, int sheet,
                                                             const std::u16string *borrowedText)
    : TBaseFormulaParser(workbook, sheet, false, 0, borrowedText), FRaiseOnUnsupported(true), FRelativeRefs(false),
      FForceSheetRefs(false), FBuilder(TokenCapacityFor(FFormulaLength)) {
    UseCacheOf(workbook);
}

void TFormulaConvertTextToInternal::UseCacheOf(TExcelFile *workbook) {
    FCache = workbook && workbook->FunctionCache() ? workbook->FunctionCache() : DefaultFunctionCache();
}

TFormulaConvertTextToInternal::~TFormulaConvertTextToInternal() = default;

void TFormulaConvertTextToInternal::SetBaseCell(int row, int col) {
    FFormulaRow = row;
    FFormulaCol = col;
}

// The list stays the caller's and gathers structured references to be resolved later; with null,
// AddStructuredRef resolves each one as soon as it is added.
void TFormulaConvertTextToInternal::UseFileTextMode(TPendingStructRefList *pending) {
    FStoredFormulaMode = true;
    FR1C1Mode = false;
    FPending = pending;
}

void TFormulaConvertTextToInternal::Parse() {
    // All state of an earlier parse is reset, so one converter can parse again.
    FLastOperand = -1;
    FNewArrays = 0;
    FHadUnsupported = false;
    FResult.reset();
    FBuilder.Clear();
    // Pending entries point at tokens of the formula that added them. A failed parse cuts the list
    // back to this size, dropping its own entries and keeping those added before it.
    std::size_t pendingBefore = FPending ? FPending->size() : 0;
    try {
        if (FWorkbook)
            FWorkbook->DropReferencesOnFailure([this] { ParseFormula(); });
        else
            ParseFormula();
    } catch (...) {
        if (FPending)
            FPending->resize(pendingBefore);
        // The builder frees no shared token, and no cache owns this parse's arrays yet.
        for (int i = 0; FNewArrays > 0 && i < FBuilder.Count(); ++i)
            if (TArrayDataToken *array = NewArrayAt(i)) {
                // The slot is emptied before the delete, so the builder is never left holding a
                // freed token when it is cleared.
                FBuilder.SetItem(i, nullptr);
                delete array;
            }
        FBuilder.Clear();
        throw;
    }
    // Only now does the cache take over the arrays of this parse. The slot must take the token the
    // cache returns, which need not be the one passed in.
    for (int i = 0; FNewArrays > 0 && i < FBuilder.Count(); ++i)
        if (TArrayDataToken *array = NewArrayAt(i))
            FBuilder.SetItem(i, FCache->ShareArrayData(array));
    FResult.reset(FBuilder.ToTokenList());
    FResult->TextLength = FFormulaLength;
}

void TFormulaConvertTextToInternal::AddToken(TBaseParsedToken *token, bool isOperand) {
    int id = token->GetId();
    // The index is read before the token is added, so it is the place the token will get.
    // Parentheses and attributes leave it alone: in (A1) a later class change still reaches A1. An
    // operator or function does move it, as it stands for the result of its operands.
    if (isOperand && id != tkParen && id != tkAttr)
        FLastOperand = FBuilder.Count();
    FBuilder.Add(token);
}

void TFormulaConvertTextToInternal::Unsupported(int argCount, int id) {
    // Set before the error is raised, so the flag holds after a failed parse too. When no error is
    // wanted, a placeholder with the argument count takes the token's place.
    FHadUnsupported = true;
    if (FRaiseOnUnsupported)
        RaiseCoreError(22, {FFormulaText});
    AddToken(new TUnsupportedToken(argCount, id));
}

void TFormulaConvertTextToInternal::AddIntConstant(int value) {
    EmitPendingWhitespace();
    AddToken(new TIntDataToken(value));
}

void TFormulaConvertTextToInternal::AddNumberConstant(double value) {
    // Whole numbers from 0 to 65535 become integer tokens: 65535 does, while 65536, -1 and 2.5 are
    // stored as floating-point numbers. NaN fails the comparisons and also takes the second path.
    if (value >= 0 && value <= 65535 && value == std::floor(value)) {
        AddIntConstant(static_cast<int>(value));
        return;
    }
    EmitPendingWhitespace();
    AddToken(new TNumDataToken(value));
}

void TFormulaConvertTextToInternal::AddStringConstant(const std::u16string &text) {
    EmitPendingWhitespace();
    AddToken(new TStrDataToken(text, FCheckStringLength, FFormulaText));
}

void TFormulaConvertTextToInternal::AddBooleanConstant(bool value) {
    EmitPendingWhitespace();
    AddToken(new TBoolDataToken(value));
}

void TFormulaConvertTextToInternal::AddErrorConstant(int code) {
    EmitPendingWhitespace();
    AddToken(new TErrDataToken(code));
}

void TFormulaConvertTextToInternal::AddName(int nameIndex) {
    if (FNamesAsExternal && FWorkbook)
        return AddExternName(FWorkbook->AddLocalSheetReference(0xFFFF), nameIndex);
    EmitPendingWhitespace();
    // Name indexes are 0-based here and 1-based in the token, so index 0 is stored as 1.
    // AddExternName shifts in the same way.
    AddToken(new TNameToken(tkName, nameIndex + 1));
}

void TFormulaConvertTextToInternal::AddExternName(int referenceIndex, int nameIndex) {
    EmitPendingWhitespace();
    AddToken(new TNameXToken(tkNameX, referenceIndex, nameIndex + 1));
}

std::u16string TFormulaConvertTextToInternal::BookQualifier(const std::u16string &qualifier) const {
    // Only stored formulas number their books, and only when book names are not in use there. The
    // shortest text worth reading has 3 characters, such as [1].
    if (!FStoredFormulaMode || FBookNamesInFileMode || qualifier.size() < 3 || qualifier[0] != u'[')
        return qualifier;
    std::size_t close = qualifier.find(u']');
    if (close == std::u16string::npos || close == 1)
        return qualifier;
    int link = 0;
    for (std::size_t i = 1; i < close; ++i) {
        // The bound is tested before each multiplication, so link can reach 1000009 at most and
        // does not overflow. A bracket holding anything but digits is taken as a real book name
        // and returned unchanged.
        if (!CharIsDigit(qualifier[i]) || link > 100000)
            return qualifier;
        link = link * 10 + (qualifier[i] - u'0');
    }
    // Book numbers run from 1 to the count of external books. With [2]Sheet1, link is 2 and the
    // second book's name replaces the digit, leaving the sheet part as it was. The workbook is
    // used without a null test, so callers must have made one.
    if (link < 1 || link > FWorkbook->ExternalBookCount())
        RaiseCoreError(26, {qualifier});
    return u"[" + FWorkbook->ExternalBookName(link) + u"]" + qualifier.substr(close + 1);
}

void TFormulaConvertTextToInternal::AddQualifiedName(const std::u16string &qualifier, const std::u16string &name) {
    const std::u16string shown = qualifier.empty() ? name : qualifier + u"!" + name;
    if (!FWorkbook)
        RaiseCoreError(27, {shown});
    std::u16string prefix = BookQualifier(qualifier);
    std::u16string book, sheetText = prefix;
    if (!prefix.empty() && prefix[0] == u'[') {
        std::size_t close = prefix.find(u']');
        if (close == std::u16string::npos)
            RaiseCoreError(27, {shown});
        book = prefix.substr(1, close - 1);
        sheetText = prefix.substr(close + 1);
        // A qualifier that names this very workbook is treated as local: the book part is dropped
        // and only the sheet part counts from here on.
        if (StrEqualsByMode(book, FWorkbook->CurrentFileName(), 5))
            book.clear();
    } else if (FAllowBareBookNames && !prefix.empty() && FWorkbook->SheetIndexByName(prefix, false) <= 0 &&
               FWorkbook->LinkedWorkbookByName(prefix)) {
        // A bare qualifier is read as a book only when no sheet of this workbook has that name, so
        // a sheet wins over a linked book.
        book = prefix;
        sheetText.clear();
    }
    if (!book.empty()) {
        // A name only an open linked book can give; looked up before the reference is made, so that
        // a refused formula leaves no new external book behind.
        TExcelFile *linked = FWorkbook->LinkedWorkbookByName(book);
        if (!linked && FStoredFormulaMode)
            return AddLinkListedName(book, sheetText, name, shown);
        if (!linked)
            RaiseCoreError(27, {shown});
        // For a sheet range only the first sheet decides the lookup: Jan:Mar is searched as Jan.
        // Without a colon, find returns npos and the whole text is kept.
        const std::u16string firstSheet = sheetText.substr(0, sheetText.find(u':'));
        const int linkedSheet = firstSheet.empty() ? 0 : linked->SheetIndexByName(firstSheet, false);
        if ((firstSheet.empty() || linkedSheet > 0) && linked->FindNameIndexForSheet(name, linkedSheet) < 0)
            RaiseCoreError(27, {shown});
        int reference = FWorkbook->ResolveQualifier(u"[" + book + u"]" + sheetText);
        int index = FindExternalName(*FWorkbook, reference, name);
        if (index < 0)
            RaiseCoreError(27, {shown});
        return AddExternName(reference, index);
    }
    int sheet = sheetText.empty() ? NameSheet() : FWorkbook->SheetIndexByName(sheetText, false);
    int index = -1;
    // Sheet 0 is accepted only for a name without a sheet qualifier. A qualifier naming a missing
    // sheet leaves the index at -1 and ends in the error below.
    if (sheet > 0 || (sheet == 0 && sheetText.empty()))
        index = FWorkbook->FindNameIndexForSheet(name, sheet);
    // A file's formula may use a name the workbook has not defined yet, but only one it could define,
    // and only on a sheet it has: the qualifier of a missing sheet would be lost.
    bool builtIn = false;
    if (index < 0 && FStoredFormulaMode && (sheetText.empty() || sheet > 0) &&
        IsValidNewName(StrToUpperInvariant(name), builtIn) && !builtIn)
        index = FWorkbook->AddDefinedName(name);
    if (index < 0)
        RaiseCoreError(27, {shown});
    // The workbook's name reached through a sheet that has none of its own keeps that sheet: bare,
    // on a sheet with a name of its own by that text, it would read that one.
    if (sheet > 0 && !sheetText.empty() &&
        (FWorkbook->NamedRangeScope(index) != sheet || (FKeepOwnSheetQualifiers && sheet == NameSheet())))
        return AddExternName(FWorkbook->ResolveQualifier(sheetText), index);
    AddName(index);
}

void TFormulaConvertTextToInternal::AddLinkListedName(const std::u16string &book, const std::u16string &sheetText,
                                                      const std::u16string &name, const std::u16string &shown) {
    // A file's formula may name a name of a book that is not open when the file's link to it lists
    // the name; the reference entry is made only then.
    if (sheetText.find(u':') != std::u16string::npos)
        RaiseCoreError(27, {shown});
    // The lookup takes one sheet text, which is why a sheet range is refused above. Its index is
    // 1-based, and anything below 1 means the file's link does not list the name.
    const int index = FWorkbook->FindExternalNameIndex(book, sheetText, name);
    if (index < 1)
        RaiseCoreError(27, {shown});
    // AddExternName adds one again, so a listed index of 3 is passed as 2 and stored as 3.
    AddExternName(FWorkbook->ResolveQualifier(u"[" + book + u"]" + sheetText), index - 1);
}

void TFormulaConvertTextToInternal::AddCellRef(int row, int col, bool rowAbsolute, bool colAbsolute) {
    // The qualified method emits the pending whitespace itself, so this path leaves before doing
    // so.
    if (FForceSheetRefs)
        return AddQualifiedCellRef(FDefaultSheetName, row, col, rowAbsolute, colAbsolute);
    EmitPendingWhitespace();
    // Each relative part is stored as its distance from the base cell and each absolute part as
    // its position. With the base at row 4, a relative row 6 becomes 2 and a relative row 1
    // becomes -3. A fully absolute reference has nothing to shift and takes the ordinary token.
    if (FRelativeRefs && !(rowAbsolute && colAbsolute))
        AddToken(new TRefNToken(tkRefN, rowAbsolute ? row : row - FFormulaRow, colAbsolute ? col : col - FFormulaCol,
                                rowAbsolute, colAbsolute, 2));
    else
        AddToken(new TRefToken(tkRef, row, col, rowAbsolute, colAbsolute));
}

void TFormulaConvertTextToInternal::AddRefError() {
    if (FForceSheetRefs)
        return AddQualifiedRefError(FDefaultSheetName);
    EmitPendingWhitespace();
    AddToken(new TRefToken(tkRefErr, 0, 0, false, false));
}

void TFormulaConvertTextToInternal::AddAreaRef(int firstRow, int lastRow, int firstCol, int lastCol,
                                               bool firstRowAbsolute, bool lastRowAbsolute, bool firstColAbsolute,
                                               bool lastColAbsolute) {
    if (FForceSheetRefs)
        return AddQualifiedAreaRef(FDefaultSheetName, firstRow, lastRow, firstCol, lastCol, firstRowAbsolute,
                                   lastRowAbsolute, firstColAbsolute, lastColAbsolute);
    EmitPendingWhitespace();
    bool allAbsolute = firstRowAbsolute && lastRowAbsolute && firstColAbsolute && lastColAbsolute;
    if (FRelativeRefs && !allAbsolute) {
        // Every edge is shifted by its own flag, so one area can mix offsets and positions: with
        // the base at row 4, a relative first row 0 becomes -4 while an absolute last row 2 stays
        // 2.
        auto r = [&](int v, bool a) { return a ? v : v - FFormulaRow; };
        auto c = [&](int v, bool a) { return a ? v : v - FFormulaCol; };
        // The token takes its flags corner by corner, row then column, whereas this method
        // receives both row flags before the column flags. All of them are bool, so a swapped pair
        // would compile silently.
        AddToken(new TAreaNToken(tkAreaN, r(firstRow, firstRowAbsolute), r(lastRow, lastRowAbsolute),
                                 c(firstCol, firstColAbsolute), c(lastCol, lastColAbsolute), firstRowAbsolute,
                                 firstColAbsolute, lastRowAbsolute, lastColAbsolute, 2));
    } else
        AddToken(new TAreaToken(tkArea, firstRow, lastRow, firstCol, lastCol, firstRowAbsolute, firstColAbsolute,
                                lastRowAbsolute, lastColAbsolute));
}

int TFormulaConvertTextToInternal::SheetReference(const std::u16string &qualifier) {
    if (!FWorkbook)
        RaiseCoreError(26, {qualifier});
    // "!A1" of file text: the formula's own sheet.
    if (qualifier.empty() && FBookNamesInFileMode)
        return FWorkbook->ResolveQualifier(FWorkbook->SheetNameAt(FSheet));
    return FWorkbook->ResolveQualifier(BookQualifier(qualifier));
}

void TFormulaConvertTextToInternal::AddQualifiedCellRef(const std::u16string &qualifier, int row, int col,
                                                        bool rowAbsolute, bool colAbsolute) {
    // The sheet is resolved before any token is added, so a bad qualifier raises an error with the
    // builder unchanged.
    int index = SheetReference(qualifier);
    EmitPendingWhitespace();
    // Both branches use the same token id; the class of the token alone tells offsets from
    // positions. The same holds for qualified areas.
    if (FRelativeRefs && !(rowAbsolute && colAbsolute))
        AddToken(new TRef3dNToken(tkRef3d, index, rowAbsolute ? row : row - FFormulaRow,
                                  colAbsolute ? col : col - FFormulaCol, rowAbsolute, colAbsolute));
    else
        AddToken(new TRef3dToken(tkRef3d, index, row, col, rowAbsolute, colAbsolute));
}

void TFormulaConvertTextToInternal::AddQualifiedRefError(const std::u16string &qualifier) {
    int index = SheetReference(qualifier);
    EmitPendingWhitespace();
    // A broken reference still keeps its sheet entry; the zero row and column are only fillers.
    AddToken(new TRef3dToken(tkRefErr3d, index, 0, 0, false, false));
}

void TFormulaConvertTextToInternal::AddQualifiedAreaRef(const std::u16string &qualifier, int firstRow, int lastRow,
                                                        int firstCol, int lastCol, bool firstRowAbsolute,
                                                        bool lastRowAbsolute, bool firstColAbsolute,
                                                        bool lastColAbsolute) {
    int index = SheetReference(qualifier);
    EmitPendingWhitespace();
    if (FRelativeRefs && !(firstRowAbsolute && lastRowAbsolute && firstColAbsolute && lastColAbsolute)) {
        auto r = [&](int v, bool a) { return a ? v : v - FFormulaRow; };
        auto c = [&](int v, bool a) { return a ? v : v - FFormulaCol; };
        AddToken(new TArea3dNToken(tkArea3d, index, r(firstRow, firstRowAbsolute), r(lastRow, lastRowAbsolute),
                                   c(firstCol, firstColAbsolute), c(lastCol, lastColAbsolute), firstRowAbsolute,
                                   firstColAbsolute, lastRowAbsolute, lastColAbsolute));
    } else
        AddToken(new TArea3dToken(tkArea3d, index, firstRow, lastRow, firstCol, lastCol, firstRowAbsolute,
                                  firstColAbsolute, lastRowAbsolute, lastColAbsolute));
}

void TFormulaConvertTextToInternal::AddStructuredRef(int referenceIndex, const std::u16string &tableName,
                                                     const std::u16string &bracketText) {
    auto *token = new TStructRefToken(FWorkbook, FStoredFormulaMode, FPosition, FFormulaText, bracketText, tableName,
                                      referenceIndex);
    // An empty table name means the text gave none, and the token remembers that the table was
    // implied.
    token->ImplicitTable = tableName.empty();
    EmitPendingWhitespace();
    AddToken(token);
    if (!FStoredFormulaMode)
        return;
    // The entry carries the sheet and the base cell along with the token, because resolving may
    // happen after the converter has moved on to another formula. It holds a plain pointer, so the
    // token must still exist by then.
    TPendingStructRef pending{token, FSheet, FFormulaRow, FFormulaCol, bracketText};
    // Without a pending list the tables are those known now; a stale reference still loads, as #REF!.
    if (FPending)
        FPending->push_back(std::move(pending));
    else
        ResolvePendingStructRef(*token, FWorkbook, pending);
}

void TFormulaConvertTextToInternal::AddWhitespace(int count, int kind) {
    // The token is not an operand, so spaces written after a reference do not hide it from a later
    // class change.
    AddToken(FCache->GetAttrSpaceToken(kind, count, false), false);
}

void TFormulaConvertTextToInternal::AddParentheses() {
    EmitPendingWhitespace();
    AddToken(ParenToken(), false);
}

void TFormulaConvertTextToInternal::AddReferenceOperator(int code) {
    EmitPendingWhitespace();
    TBaseParsedToken *token = ReferenceOperatorToken(code);
    // An operator code without a token counts as unsupported with two arguments, matching the two
    // operands already in the list.
    if (!token) {
        Unsupported(2, 0);
        return;
    }
    AddToken(token);
}

void TFormulaConvertTextToInternal::AddOperator(int code) {
    EmitPendingWhitespace();
    TBaseParsedToken *token = SharedOperatorToken(code);
    if (!token) {
        Unsupported(2, 0);
        return;
    }
    AddToken(token);
}

void TFormulaConvertTextToInternal::AddFunctionCall(const TCellFunctionData &data, int argCount) {
    EmitPendingWhitespace();
    // A function whose least and greatest argument counts are equal gets the fixed id: 1 and 1 is
    // fixed, 1 and 3 is variable. One flagged FutureInXls takes the variable id whatever its
    // counts are.
    bool fixed = data.MinArgs == EffectiveMaxArgs(data) && !data.FutureInXls;
    int kind = data.ReturnType;
    // At this point the last operand is still the call's final argument, so a user function
    // returns a reference when that argument is one. The test has to run before AddToken, which
    // makes the call itself the last operand.
    if (data.FunctionId == FnUserDefined && FLastOperand >= 0 && LastOperandIsReference())
        kind = frReference;
    int id = MakeClassedId(fixed ? tkFunc : tkFuncVar, kind);
    AddToken(FunctionTokenFor(id, data, argCount, FCache));
}

void TFormulaConvertTextToInternal::AddMissingArgument() {
    EmitPendingWhitespace();
    AddToken(MissingArgToken());
}

void TFormulaConvertTextToInternal::AddArrayConstant(const TFormulaValueArray2 &items) {
    EmitPendingWhitespace();
    // The cache takes the token once the parse succeeds; until then its class may change in place.
    AddToken(new TArrayDataToken(MakeClassedId(tkArray, frArray), items));
    // While this count is zero, Parse and SetOperandClass skip the search for private arrays.
    ++FNewArrays;
}

void TFormulaConvertTextToInternal::SetOperandClass(int requested, const TParseContext &context, bool keepArrays) {
    // With no operand to convert the formula is malformed. The error shows the character before
    // the current position, or a space when that position lies outside the text.
    if (FLastOperand < 0) {
        char16_t before = FPosition > 0 && FPosition - 1 < FFormulaLength ? FFormulaText[FPosition - 1] : u' ';
        RaiseCoreError(14, {std::u16string(1, before), FPosition, FFormulaText});
    }
    TBaseParsedToken *token = FBuilder.Item(FLastOperand);
    int current = ClassKindOfId(token->GetParsedId());
    // The array context counts only inside at least one function; at depth 0 it is ignored.
    bool arrayContext = context.InArrayContext && context.FunctionDepth >= 1;
    int wanted = -1;
    // Request 1 only turns class 0 into 2 within an array context. Request 2 gives class 2.
    // Request 0 gives 2 in an array context and 0 elsewhere, except that keepArrays preserves an
    // operand that already has class 2. A wanted value of -1 means no change.
    if (requested == 1) {
        if (arrayContext && current == 0)
            wanted = 2;
    } else if (requested == 2)
        wanted = 2;
    else if (requested == 0) {
        if (arrayContext)
            wanted = 2;
        else if (keepArrays && current == 2)
            wanted = -1;
        else
            wanted = 0;
    }
    if (wanted < 0)
        return;
    int newId = WithClass(token->GetParsedId(), wanted);
    if (newId == -1 || newId == token->GetId())
        return;
    // An array made by this parse has no other user yet, so its id can be changed in place.
    if (TArrayDataToken *array = FNewArrays > 0 ? NewArrayAt(FLastOperand) : nullptr) {
        array->SetId(newId);
        return;
    }
    // Any other token may be shared with other formulas, so it is left untouched and the slot gets
    // the token that WithId returns.
    TBaseParsedToken *replaced = token->WithId(newId, FCache);
    FBuilder.SetItem(FLastOperand, replaced);
}

TArrayDataToken *TFormulaConvertTextToInternal::NewArrayAt(int index) const {
    TBaseParsedToken *token = FBuilder.Item(index);
    if (BaseIdOf(token->GetId()) != tkArray)
        return nullptr;
    auto *array = dynamic_cast<TArrayDataToken *>(token);
    // An array without an owner has not been handed to a cache, which marks it as private to this
    // parse. The id test above spares other tokens the cast.
    return array && !array->Owner ? array : nullptr;
}

bool TFormulaConvertTextToInternal::LastOperandIsReference() {
    if (FLastOperand < 0)
        return false;
    TBaseParsedToken *token = FBuilder.Item(FLastOperand);
    if (ClassKindOfId(token->GetParsedId()) == 1)
        return true;
    auto *f = dynamic_cast<TBaseFunctionToken *>(token);
    // A user function with the variable id counts as a reference whatever class it has now, as its
    // result may be one.
    return f && BaseIdOf(f->Id) == tkFuncVar && f->FunctionData->FunctionId == FnUserDefined;
}

void TFormulaConvertTextToInternal::MakeLastOperandReference() {
    if (FLastOperand < 0)
        return;
    TBaseParsedToken *token = FBuilder.Item(FLastOperand);
    auto *f = dynamic_cast<TBaseFunctionToken *>(token);
    // Only function calls are switched; other operands, and calls that already have class 1, stay
    // as they are.
    if (!f || ClassKindOfId(f->Id) == 1)
        return;
    FBuilder.SetItem(FLastOperand, f->WithId(WithClass(f->Id, 1), FCache));
}

const TCellFunctionData *TFormulaConvertTextToInternal::LookupFunction(const std::u16string &upperCaseName) {
    return FindFunctionByName(upperCaseName);
}

std::unique_ptr<TParsedTokenList> ParseFormulaText(TExcelFile *workbook, int sheet, const std::u16string &text, int row,
                                                   int col) {
    // The converter lives only for this call, and the finished list passes to the caller. A
    // formula that cannot be parsed leaves through an exception, not a null result.
    TFormulaConvertTextToInternal converter(workbook, sheet, &text);
    converter.SetBaseCell(row, col);
    converter.Parse();
    return converter.DetachResult();
}

} // namespace sheet
