// The formula text writer.
#include "sheet/formula/convert/FormulaToText.h"

#include "sheet/model/core/Limits.h"
#include "sheet/formula/core/ReferenceText.h"
#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

// Hands over the newest operand text. An empty stack raises the index error, so a token list with
// too few operands for an operator or function stops there instead of giving wrong text.
std::u16string TStringStack::PopText() {
    if (FItems.empty())
        RaiseIndexOutOfBounds();
    std::u16string text = std::move(FItems.back());
    FItems.pop_back();
    return text;
}

// Recorded blanks belong to the next text pushed and to no later one, so every push clears all
// three runs. PopText leaves them alone, so a token handler may pop its operands first, but it
// must have read the blanks it needs before it pushes.
void TFormulaStack::PushText(std::u16string text) {
    TStringStack::PushText(std::move(text));
    PendingSpaces.clear();
    SpacesBeforeOpen.clear();
    SpacesBeforeClose.clear();
}

namespace {

const std::u16string &S(int index) {
    return GetFormulaSymbolText(index);
}

// Turns a postfix token list into text with a stack. Operands push their text, operators and
// functions pop theirs and push the combined text, and whitespace tokens only add to the blanks
// the next push will use. For the tokens A1, 2, + the stack goes from "A1" to "A1", "2" and then
// to "A1+2". The stack is state of one formula, and the options are held by reference, so they
// must outlive the writer.
class TWriter {
public:
    TWriter(const TFormulaTextOptions &options) : O(options) {}

    // dropPrefix goes to WriteToken by reference because array formula and data table tokens
    // switch it on while the list is walked, so it can be tested only after the loop. A list that
    // leaves nothing on the stack gives an empty text, without the formula start sign.
    std::u16string Write(const TParsedTokenList &tokens) {
        bool dropPrefix = O.NoEqualsPrefix || O.FileText;
        for (TBaseParsedToken *token : tokens.Tokens())
            WriteToken(token, dropPrefix);
        if (Stack.Count() == 0)
            return u"";
        std::u16string body = Stack.PopText();
        return dropPrefix ? body : S(ftkFormulaStart) + body;
    }

private:
    const TFormulaTextOptions &O;
    TFormulaStack Stack;

    std::u16string NumberText(double value) const {
        return O.FileText || O.ExactNumbers ? DoubleToExactText(value) : DoubleToText(0, value);
    }
    // The limit applies to the raw text, in UTF-16 units, before quotes are doubled; a limit of 0
    // or less turns the check off. The text a"b is written as "a""b".
    std::u16string CheckedString(const std::u16string &text) {
        if (O.MaxStringLength > 0 && static_cast<int>(text.size()) > O.MaxStringLength)
            RaiseCoreError(167, {text, u""});
        return u"\"" + StrReplaceAll(text, u"\"", u"\"\"") + u"\"";
    }

    // value is 1-based and base is 0-based, hence the base + 1. In R1C1, row 5 seen from CellRow 1
    // has delta 5 - 2 = 3 and is written R[3], row 2 gives a bare R, and an absolute row 5 gives
    // R5. A1 style does not use base at all.
    std::u16string Part(int value, bool absolute, int base, bool isRow) {
        if (O.R1C1) {
            std::u16string letter = S(isRow ? ftkR1C1Row : ftkR1C1Col);
            if (absolute)
                return letter + IntToString(value);
            int delta = value - (base + 1);
            return delta == 0 ? letter : letter + S(ftkR1C1Open) + IntToString(delta) + S(ftkR1C1Close);
        }
        std::u16string dollar = absolute ? S(ftkAbsoluteRef) : u"";
        return isRow ? dollar + IntToString(value) : dollar + ColumnLetters(value);
    }

    // Takes 1-based positions, while the active limits are 0-based indexes, so one is added to
    // each. Offsets resolved from a cell near an edge can fall outside the grid, and this is where
    // they are caught.
    bool Valid(int row, int col) {
        return row >= 1 && col >= 1 && row <= ActiveMaxRowIndex() + 1 && col <= ActiveMaxColIndex() + 1;
    }

    // A position off the grid turns the whole reference into the #REF! text rather than half an
    // address. R1C1 puts the row first and A1 the column first: an absolute row 3, column 2 is
    // R3C2 or $B$3.
    std::u16string Cell(int row, int col, bool rowAbs, bool colAbs) {
        if (!Valid(row, col))
            return FormulaErrorToText(ErrRef);
        if (O.R1C1)
            return Part(row, rowAbs, O.CellRow, true) + Part(col, colAbs, O.CellCol, false);
        return Part(col, colAbs, O.CellCol, false) + Part(row, rowAbs, O.CellRow, true);
    }

    // In R1C1 one whole row or column is written "R" or "C"; as an operand of ":" it keeps both
    // ends, or "R:R" would read back as one row and the text would shorten on every rewrite.
    std::u16string LineOperand(const std::u16string &text) {
        if (!O.R1C1)
            return text;
        // The letter test must start after any sheet prefix, and the last "!" ends that prefix
        // even when a quoted sheet name contains one. Without a prefix, the blanks that were
        // written in front of the operand are skipped.
        const std::size_t bang = text.rfind(u'!');
        std::size_t start = bang == std::u16string::npos ? text.find_first_not_of(u' ') : bang + 1;
        if (start == std::u16string::npos)
            return text;
        std::size_t at = start;
        const std::u16string row = S(ftkR1C1Row), col = S(ftkR1C1Col);
        if (text.compare(at, row.size(), row) == 0)
            at += row.size();
        else if (text.compare(at, col.size(), col) == 0)
            at += col.size();
        else
            return text;
        std::u16string_view rest = std::u16string_view(text).substr(at);
        const std::u16string open = S(ftkR1C1Open), close = S(ftkR1C1Close);
        // Reduces an offset to its digits: "[-2]" becomes "-2" and then "2". The size test keeps
        // an empty pair of brackets from being stripped, so it fails the digit test below and the
        // text stays as it is.
        if (rest.starts_with(open) && rest.ends_with(close) && rest.size() > open.size() + close.size()) {
            rest = rest.substr(open.size(), rest.size() - open.size() - close.size());
            if (rest.starts_with(u'-'))
                rest.remove_prefix(1);
            if (rest.empty())
                return text;
        }
        // Whatever is not a lone line leaves here: "R3C2" leaves the rest "3C2", "R1:R3" leaves
        // "1:R3", and a name such as "Rate" leaves "ate". A bare "R" has an empty rest, which
        // passes and is doubled.
        if (rest.find_first_not_of(u"0123456789") != std::u16string_view::npos)
            return text;
        // The second end is copied from start, so prefix and blanks are not repeated: "Sheet1!R3"
        // becomes "Sheet1!R3:R3".
        return text + S(ftkRangeSep) + text.substr(start);
    }

    // The relative parts of a relative form are offsets: its ends meet the grid's edges only as seen
    // from this cell, so it is a whole line only where that line's ends are absolute.
    std::u16string Area(const TAreaToken &area) {
        // The token resolves its ends to 0-based positions as seen from the formula's cell; one is
        // added because Valid, Part and Cell all count from 1. One end off the grid is enough to
        // make the whole area #REF!.
        const int r1 = area.ResolvedRow1(O.CellRow) + 1, c1 = area.ResolvedCol1(O.CellCol) + 1;
        const int r2 = area.ResolvedRow2(O.CellRow) + 1, c2 = area.ResolvedCol2(O.CellCol) + 1;
        const bool r1a = area.Row1Absolute, c1a = area.Col1Absolute, r2a = area.Row2Absolute, c2a = area.Col2Absolute;
        if (!Valid(r1, c1) || !Valid(r2, c2))
            return FormulaErrorToText(ErrRef);
        const std::u16string &colon = S(ftkRangeSep);
        const bool offsets = area.IsRelativeForm();
        // An area over all columns is written by its rows alone: rows 2 to 4 give "2:4", or
        // "R2:R4" when absolute in R1C1. A single row is "2:2" in A1 but just "R2" in R1C1. This
        // test comes before the one for whole columns, so an area covering the full grid is
        // written as rows.
        if (c1 == 1 && c2 == ActiveMaxColCount() && (!offsets || (c1a && c2a))) {
            std::u16string a = Part(r1, r1a, O.CellRow, true), b = Part(r2, r2a, O.CellRow, true);
            return O.R1C1 && a == b ? a : a + colon + b;
        }
        if (r1 == 1 && r2 == ActiveMaxRowCount() && (!offsets || (r1a && r2a))) {
            std::u16string a = Part(c1, c1a, O.CellCol, false), b = Part(c2, c2a, O.CellCol, false);
            return O.R1C1 && a == b ? a : a + colon + b;
        }
        return Cell(r1, c1, r1a, c1a) + colon + Cell(r2, c2, r2a, c2a);
    }

    // Package texts name another book by the number of its external link, where it has one.
    std::u16string BookText(int externSheet, const std::u16string &file) {
        const int number = O.FileText ? O.Workbook->ExternalLinkNumber(externSheet) : 0;
        return number > 0 ? IntToString(number) : file;
    }

    // Reports through refError that the reference has no usable sheet; the prefix is then empty
    // and the reference tokens write #REF! in place of the address. Without a workbook it returns
    // a placeholder and leaves refError false, so the address still follows it.
    std::u16string SheetPrefix(int externSheet, bool &refError) {
        refError = false;
        if (!O.Workbook)
            return u" <Ref> ";
        bool isExternal = false;
        std::u16string file, first, last;
        // An external entry may lack a sheet name, since the book alone still makes a prefix; an
        // entry of this workbook without one counts as a lost reference.
        if (externSheet < 0 || externSheet == 0xFFFF ||
            !O.Workbook->ExternalBookInfo(externSheet, isExternal, file, first, last) ||
            (first.empty() && !isExternal)) {
            refError = true;
            return u"";
        }
        std::u16string sheets = last.empty() || last == first ? first : first + S(ftkRangeSep) + last;
        // Package texts quote a range of plain sheets of this book no more than Excel does:
        // LibreOffice does not read the quoted form.
        if (O.FileText && !isExternal && sheets != first && !NeedsQuotes(first) && !NeedsQuotes(last))
            return sheets + S(ftkExternalRef);
        if (isExternal)
            sheets = S(ftkOpenBracket) + BookText(externSheet, file) + S(ftkCloseBracket) + sheets;
        // Book and sheets are joined before quoting, so that one pair of quotes encloses both, as
        // in '[My Book.xlsx]Sheet1'!.
        return QuoteSheetName(sheets) + S(ftkExternalRef);
    }

    // A name local to another sheet than the formula's keeps that sheet: bare, it would be the
    // formula sheet's own or the workbook's.
    std::u16string NameText(int index) {
        const std::u16string name = O.Workbook->NamedRangeName(index);
        const int scope = O.Workbook->NamedRangeScope(index);
        if (scope <= 0 || scope == O.Sheet)
            return name;
        return QuoteSheetName(O.Workbook->SheetNameAt(scope)) + S(ftkExternalRef) + name;
    }

    // A name of another book, or of this one reached through its own reference entry.
    std::u16string NameXText(const TNameXToken &x) {
        if (!O.Workbook)
            return u" <Name> ";
        // A function of an add-in is shown by its own name.
        std::u16string function = O.Workbook->AddInFunctionName(x.ExternSheet, x.NameIndex);
        if (!function.empty())
            return function;
        bool isExternal = false;
        std::u16string file, first, last;
        if (!O.Workbook->ExternalBookInfo(x.ExternSheet, isExternal, file, first, last))
            return u" <Name> ";
        TExcelFile *book = isExternal ? O.Workbook->LinkedWorkbookByName(file) : O.Workbook;
        // NameIndex counts from 1. The add-in and link lookups take it unchanged, while the name
        // list of an open book is read with the 0-based index.
        const int index = x.NameIndex - 1;
        // A book that is not open: the name as the workbook's link to it lists it.
        const std::u16string listed = isExternal && !book ? O.Workbook->ExternalNameText(x.ExternSheet, x.NameIndex)
                                                          : std::u16string();
        // Past this test either the link's listed name is there or book is set and index is in
        // range, which the final expression needs when it reads the name from book.
        if (listed.empty() && (!book || index < 0 || index >= book->NamedRangeCount()))
            return u" <Name> ";
        std::u16string prefix;
        if (isExternal) {
            const std::u16string bracketed = S(ftkOpenBracket) + BookText(x.ExternSheet, file) + S(ftkCloseBracket);
            // A name of the other book as a whole gets only the bracketed book,
            // "[Book.xlsx]!Rate"; one that belongs to a sheet gets book and sheet quoted as a
            // unit.
            prefix = first.empty() ? bracketed : QuoteSheetName(bracketed + first);
        }
        else if (!first.empty())
            prefix = QuoteSheetName(first);
        return (prefix.empty() ? prefix : prefix + S(ftkExternalRef)) +
               (listed.empty() ? book->NamedRangeName(index) : listed);
    }

    // Arguments come off the stack last first, so each one popped is put in front of the text so
    // far: for SUM(A1,B2) args is first "B2" and then "A1,B2". For a user-defined function
    // ArgCount also counts the name, which lies below the arguments: a count of 3 means two
    // arguments, then the name.
    void WriteFunction(TBaseFunctionToken *f) {
        const TCellFunctionData *data = f->FunctionData;
        bool udf = data->FunctionId == FnUserDefined;
        int n = udf ? f->ArgCount - 1 : f->ArgCount;
        std::u16string sp = Stack.PendingSpaces, open = Stack.SpacesBeforeOpen, close = Stack.SpacesBeforeClose;
        std::u16string args;
        for (int i = 0; i < n; ++i) {
            std::u16string a = Stack.PopText();
            args = i == 0 ? a : a + S(ftkArrayColSep2) + args;
        }
        std::u16string name;
        if (udf) {
            name = Stack.PopText();
            // The popped name may carry leading blanks, so it is trimmed for the lookup. If no
            // registered name is found, the popped text is written unchanged.
            std::u16string registered;
            int location = 0;
            if (O.Workbook && O.Workbook->FindUserFunctionByStoredName(StrTrim(name), registered, location) &&
                !registered.empty())
                name = registered;
        } else
            name = (O.FileText && data->FutureInXlsx ? u"_xlfn." : u"") + data->FunctionName;
        Stack.PushText(sp + name + S(ftkOpenParen) + open + args + close + S(ftkCloseParen));
    }

    // A null array gives empty braces. Booleans and error codes are both held in the Number field,
    // and an empty item writes nothing while its separators still keep its place. Any other kind
    // raises an error rather than being dropped.
    std::u16string ArrayText(const TFormulaValueArray2 &a) {
        std::u16string text = S(ftkOpenArray);
        for (std::size_t r = 0; a && r < a->size(); ++r) {
            if (r > 0)
                text += S(ftkArrayRowSep);
            for (std::size_t c = 0; c < (*a)[r].size(); ++c) {
                if (c > 0)
                    text += S(14);
                const TSingleFormulaValue &e = (*a)[r][c];
                switch (e.Kind) {
                case fvNumber:
                    text += NumberText(e.Number);
                    break;
                case fvStringValue:
                    text += CheckedString(e.Text);
                    break;
                case fvBoolean:
                    text += BooleanToText(e.Number != 0);
                    break;
                case fvError:
                    text += FormulaErrorToText(static_cast<int>(e.Number));
                    break;
                case fvEmpty:
                    break;
                default:
                    RaiseXlsAdapterError(10, {e.ToString()});
                }
            }
        }
        return text + S(ftkCloseArray);
    }

    // The array formula a cell of its block points at, in braces, written as at its anchor.
    std::u16string ArrayText(TExp_Token *exp) {
        int rows = 0, cols = 0;
        // The master position is 0-based and the lookup takes 1-based cells. File text does not
        // look up the anchor and gets the placeholder.
        const TParsedTokenList *tokens =
            O.Workbook && !O.FileText ? O.Workbook->ArrayFormulaAt(O.Sheet, exp->MasterRow + 1, exp->MasterCol + 1, rows, cols)
                       : nullptr;
        if (!tokens)
            return u" <Ref> ";
        // Relative references must be measured from the anchor, not from the cell being shown, so
        // a copy of the options is moved there. The prefix is switched back on to put the equals
        // sign inside the braces, as in {=A1*2}. The nested call has its own writer and leaves
        // this stack untouched.
        TFormulaTextOptions options = O;
        options.CellRow = exp->MasterRow;
        options.CellCol = exp->MasterCol;
        options.NoEqualsPrefix = false;
        return S(ftkOpenArray) + FormulaToText(*tokens, options) + S(ftkCloseArray);
    }

    std::u16string TableText(TBaseParsedToken *token) {
        auto *table = dynamic_cast<TTableToken *>(token);
        TXlsCellRange range;
        TCellAddress rowInput, colInput;
        if (!table || !O.Workbook ||
            !O.Workbook->DataTableAt(O.Sheet, table->Row + 1, table->Col + 1, range, rowInput, colInput))
            return u" <Table> ";
        // Input cells have no base cell to be relative to: the flag makes them absolute in R1C1,
        // such as R3C2, while in A1 they are written without dollar signs, such as B3.
        auto input = [&](const TCellAddress &a) { return Cell(a.Row, a.Col, O.R1C1, O.R1C1); };
        std::u16string args;
        // The separator is written even when one input is missing, because its place tells them
        // apart: "B1," is a row input and ",B1" a column input.
        if (!rowInput.IsNull() && !colInput.IsNull())
            args = input(rowInput) + S(ftkArrayColSep2) + input(colInput);
        else if (!rowInput.IsNull())
            args = input(rowInput) + S(ftkArrayColSep2);
        else
            args = S(ftkArrayColSep2) + input(colInput);
        return S(ftkOpenArray) + S(ftkFormulaStart) + S(ftkTable) + S(ftkOpenParen) + args + S(ftkCloseParen) +
               S(ftkCloseArray);
    }

    // Handles one token; its operands must already be on the stack. Most branches start with the
    // pending blanks copied into sp, since the push that ends the branch clears them.
    void WriteToken(TBaseParsedToken *token, bool &dropPrefix) {
        int base = token->GetBaseId();
        std::u16string sp = Stack.PendingSpaces;
        if (base >= 0x03 && base <= 0x11) {
            static const int symbols[] = {ftkPlus,  ftkMinus,          ftkMul,         ftkDiv,
                                          ftkPower, ftkConcat,         ftkLessThan,    ftkLessOrEqual,
                                          ftkEqual, ftkGreaterOrEqual, ftkGreaterThan, ftkNotEqual};
            // The right operand was pushed last, so it must be popped first. Swapping the two
            // declarations would write A1-B1 as B1-A1.
            std::u16string right = Stack.PopText(), left = Stack.PopText();
            std::u16string symbol = base <= 0x0E
                                        ? S(symbols[base - 3])
                                        : (base == tkIsect ? u" " : (base == tkUnion ? S(ftkUnion) : S(ftkRangeSep)));
            if (base == tkUnion)
                symbol = S(7);
            if (base == tkRange) {
                left = LineOperand(left);
                right = LineOperand(right);
            }
            // The parser records what follows the blank of an intersection, so it is written there.
            Stack.PushText(base == tkIsect ? left + symbol + sp + right : left + sp + symbol + right);
            return;
        }
        switch (base) {
        case tkExp:
            Stack.PushText(ArrayText(static_cast<TExp_Token *>(token)));
            // The text already has its equals sign inside the braces; a second one in front would
            // give "={=A1*2}".
            dropPrefix = true;
            return;
        case tkTable:
            Stack.PushText(TableText(token));
            dropPrefix = true;
            return;
        case tkUPlus:
        case tkUMinus: {
            std::u16string x = Stack.PopText();
            Stack.PushText(sp + S(base == tkUPlus ? ftkPlus : ftkMinus) + x);
            return;
        }
        case tkPercent: {
            std::u16string x = Stack.PopText();
            // Blanks recorded for a percent sign stand between the operand and the sign, as in "5
            // %".
            Stack.PushText(x + sp + S(ftkPercent));
            return;
        }
        case tkParen: {
            std::u16string open = Stack.SpacesBeforeOpen, close = Stack.SpacesBeforeClose;
            std::u16string x = Stack.PopText();
            Stack.PushText(sp + open + S(ftkOpenParen) + x + close + S(ftkCloseParen));
            return;
        }
        case tkMissArg:
            // An omitted argument pushes a text even when it is empty, so the function still pops
            // its full count: IF(A1,,2) has three entries on the stack.
            Stack.PushText(sp);
            return;
        case tkStr:
            Stack.PushText(sp + CheckedString(static_cast<TStrDataToken *>(token)->Value));
            return;
        case tkAttr:
            if (dynamic_cast<TAttrSumToken *>(token)) {
                std::u16string open = Stack.SpacesBeforeOpen, close = Stack.SpacesBeforeClose;
                std::u16string x = Stack.PopText();
                Stack.PushText(sp + FunctionById(FnSum).FunctionName + S(ftkOpenParen) + open + x + close +
                               S(ftkCloseParen));
                return;
            }
            if (auto *space = dynamic_cast<TAttrSpaceToken *>(token)) {
                // An odd kind means line breaks and an even one blanks; the pair it belongs to
                // selects the place. A count of 2 with kind 3 adds two line breaks to
                // SpacesBeforeOpen. Runs are appended, so several whitespace tokens in a row add
                // up until the next push.
                std::u16string run(space->SpaceCount, space->SpaceKind % 2 == 1 ? u'\n' : u' ');
                if (space->SpaceKind <= 1)
                    Stack.PendingSpaces += run;
                else if (space->SpaceKind <= 3)
                    Stack.SpacesBeforeOpen += run;
                else
                    Stack.SpacesBeforeClose += run;
            }
            return;
        case tkErr:
            // Both token types arrive under this id, so the unread formula must be recognised
            // before the cast to the error token.
            if (auto *unread = dynamic_cast<TUnreadFormulaToken *>(token))
                Stack.PushText(sp + unread->Text);
            else
                Stack.PushText(sp + FormulaErrorToText(static_cast<TErrDataToken *>(token)->Value));
            return;
        case tkBool:
            Stack.PushText(sp + BooleanToText(static_cast<TBoolDataToken *>(token)->Value));
            return;
        case tkInt:
            Stack.PushText(sp + IntToString(static_cast<TIntDataToken *>(token)->Value));
            return;
        case tkNum:
            Stack.PushText(sp + NumberText(static_cast<TNumDataToken *>(token)->Value));
            return;
        case tkArray:
            Stack.PushText(sp + ArrayText(static_cast<TArrayDataToken *>(token)->ArrayData));
            return;
        case tkFunc:
        case tkFuncVar:
            if (auto *f = dynamic_cast<TBaseFunctionToken *>(token)) {
                WriteFunction(f);
                return;
            }
            break;
        case tkName: {
            auto *name = static_cast<TNameToken *>(token);
            int index = name->NameIndex - 1;
            // NameIndex counts from 1, so an index of 0 becomes -1 and gets the placeholder, as
            // does an index past the list or a formula without a workbook.
            if (!O.Workbook || index < 0 || index >= O.Workbook->NamedRangeCount())
                Stack.PushText(sp + u" <Name> ");
            else
                Stack.PushText(sp + NameText(index));
            return;
        }
        case tkNameX:
            Stack.PushText(sp + NameXText(*static_cast<TNameXToken *>(token)));
            return;
        case tkRef:
        case tkRefN: {
            auto *r = static_cast<TRefToken *>(token);
            Stack.PushText(sp +
                           Cell(r->RowFrom(O.CellRow) + 1, r->ColFrom(O.CellCol) + 1, r->RowAbsolute, r->ColAbsolute));
            return;
        }
        case tkArea:
        case tkAreaN: {
            auto *a = static_cast<TAreaToken *>(token);
            Stack.PushText(sp + Area(*a));
            return;
        }
        case tkRefErr:
        case tkAreaErr:
            Stack.PushText(sp + FormulaErrorToText(ErrRef));
            return;
        case tkRef3d:
        case tkRefErr3d: {
            auto *r = static_cast<TRef3dToken *>(token);
            bool refError = false;
            std::u16string prefix = SheetPrefix(r->ExternSheet, refError);
            // A deleted cell on a sheet that still exists keeps its prefix, as in Sheet1!#REF!.
            // When the sheet itself cannot be found the prefix is empty and only #REF! is written.
            if (refError || base == tkRefErr3d)
                Stack.PushText(sp + prefix + FormulaErrorToText(ErrRef));
            else
                Stack.PushText(
                    sp + prefix +
                    Cell(r->RowFrom(O.CellRow) + 1, r->ColFrom(O.CellCol) + 1, r->RowAbsolute, r->ColAbsolute));
            return;
        }
        case tkArea3d:
        case tkAreaErr3d: {
            auto *a = static_cast<TArea3dToken *>(token);
            bool refError = false;
            std::u16string prefix = SheetPrefix(a->ExternSheet, refError);
            if (refError || base == tkAreaErr3d)
                Stack.PushText(sp + prefix + FormulaErrorToText(ErrRef));
            else
                Stack.PushText(sp + prefix + Area(*a));
            return;
        }
        case -1:
            if (auto *s = dynamic_cast<TStructRefToken *>(token)) {
                std::u16string prefix;
                // A negative reference index means the table reference has no prefix to write.
                if (s->ReferenceIndex >= 0) {
                    bool refError = false;
                    prefix = SheetPrefix(s->ReferenceIndex, refError);
                }
                Stack.PushText(sp + prefix + s->StructRefFormulaText(O.FileText && s->Args.LongThisRow, O.Workbook));
                return;
            }
            break;
        default:
            // These ids add no text and leave the stack and the pending blanks as they are.
            // Without this return they would reach the error at the end.
            if (base == 0x1A || base == 0x1B || (base >= 0x26 && base <= 0x29) || base == 0x2E || base == 0x2F)
                return;
            break;
        }
        if (auto *u = dynamic_cast<TUnsupportedToken *>(token)) {
            // An element kept only so that the formula can be shown: its operands stay in place.
            std::u16string args;
            // Rebuilds the operand list in its original order, as WriteFunction does. With no
            // arguments it still pushes one text, so an enclosing operator finds its operand.
            for (int i = 0; i < u->ArgCount; ++i) {
                std::u16string a = Stack.PopText();
                args = i == 0 ? a : a + S(ftkArrayColSep2) + args;
            }
            Stack.PushText(sp + args);
            return;
        }
        // A token that no branch can write raises an error with its id, so the caller never gets a
        // text with a piece silently left out.
        RaiseXlsAdapterError(10, {token->GetId()});
    }
};

} // namespace

// Each call works on a new writer with an empty stack, which lets the writer call this again for
// the formula at an array's anchor.
std::u16string FormulaToText(const TParsedTokenList &tokens, const TFormulaTextOptions &options) {
    return TWriter(options).Write(tokens);
}

} // namespace sheet
