// Whole-list token operations.
#include "sheet/formula/adjust/TokenManipulator.h"

#include "sheet/formula/adjust/InsertOrMoveTokens.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

// One call serves inserts, deletes and copies, told apart by the numbers: a positive rowCount or
// colCount inserts that many at the block, -1 removes the block, and zero counts with a rowOffset
// or colOffset rebase a copied formula.
void TTokenManipulator::UpdateTokensForInsert(TParsedTokenList &list, const TXlsCellRange &block, int formulaRow,
                                              int formulaCol, int rowCount, int colCount, int rowOffset, int colOffset,
                                              const TTokenSheetInfo &sheetInfo, bool keepAbsoluteRefs,
                                              TFormulaBounds *bounds) {
    TInsertTokens tokens(block, formulaRow, formulaCol, rowCount, colCount, rowOffset, colOffset, sheetInfo, false,
                         keepAbsoluteRefs, bounds);
    // The second argument says whether the formula sits on the changed sheet. If it doesn't, a
    // plain A5 keeps its cell and only references that name the changed sheet are adjusted.
    tokens.Execute(list, sheetInfo.SourceFormulaSheet == sheetInfo.InsSheet);
}

// newRow and newCol are the 1-based top left cell of the destination, unlike the 0-based formula
// cell: B2:C3 moved to 5, 5 lands on E5:F6.
void TTokenManipulator::UpdateTokensForMove(TParsedTokenList &list, const TXlsCellRange &block, int formulaRow,
                                            int formulaCol, int newRow, int newCol, const TTokenSheetInfo &sheetInfo,
                                            TFormulaBounds *bounds) {
    TMoveTokens tokens(block, formulaRow, formulaCol, newRow, newCol, sheetInfo, bounds);
    tokens.Execute(list, sheetInfo.SourceFormulaSheet == sheetInfo.InsSheet);
}

void TTokenManipulator::UpdateTokensForSheetChange(TParsedTokenList &list, const TTokenSheetInfo &sheetInfo) {
    // The block is empty, its bottom before its top, and counts and offsets are zero, so no cell
    // moves. The first true asks for the sheet change itself: sheet references and names are
    // pointed at their new targets.
    TInsertTokens tokens(TXlsCellRange::Create(1, 1, 0, 0), -1, -1, 0, 0, 0, 0, sheetInfo, true, true, nullptr);
    tokens.Execute(list, sheetInfo.SourceFormulaSheet == sheetInfo.InsSheet);
}

// Works in two passes chosen by Updating(): the first marks names, the second renumbers. The
// marking pass has to cover a formula before the second reaches it, because an unmarked name makes
// the second pass throw.
void TTokenManipulator::UpdateTokensForDeletedRanges(TParsedTokenList &list, IDeletedRanges &ranges) {
    IExternSheetReferences *references = ranges.ExternReferences();
    for (int i = list.Count() - 1; i >= 0; --i) {
        TBaseParsedToken *token = list.GetItem(i);
        const int base = token->GetBaseId();
        if (base == tkFunc || base == tkFuncVar) {
            auto *f = dynamic_cast<TBaseFunctionToken *>(token);
            if (f && f->FunctionData->FutureInXls && ranges.NameList()) {
                // A future function depends on a workbook-wide name (sheet -1) without holding its
                // index, so the name is found by its text and marked, and there is nothing to
                // renumber in the token.
                const int index = ranges.NameList()->FindName(-1, FutureFunctionName(*f->FunctionData));
                if (index >= 0)
                    ranges.MarkReferenced(index);
            }
            continue;
        }
        // Points into the token, so that plain names and NameX tokens of this workbook share the
        // code below. A NameX of another workbook stays null here, as its index doesn't count in
        // this name list.
        int *nameIndex = nullptr;
        if (base == tkName)
            nameIndex = &static_cast<TNameToken *>(token)->NameIndex;
        else if (auto *x = dynamic_cast<TNameXToken *>(token);
                 x && references && references->IsLocalBook(x->ExternSheet))
            nameIndex = &x->NameIndex;
        if (nameIndex) {
            // NameIndex is 1-based and the map 0-based. With a map of 5, indexes 0 and 6 fall
            // outside and are left as they are.
            const int index = *nameIndex - 1;
            if (index < 0 || index >= ranges.MapCount())
                continue;
            if (!ranges.Updating()) {
                if (!ranges.IsReferenced(index)) {
                    // The mark goes first because MarkUsedNames may come back here for the name's
                    // own formula; names that use each other would otherwise recurse without end.
                    ranges.MarkReferenced(index);
                    ranges.MarkUsedNames(index);
                }
                continue;
            }
            if (!ranges.IsReferenced(index))
                throw EZoduVerCoreException(u"Can't delete ranges that have references. Excel does not do it, and "
                                            u"doesn't provide a way to create invalid references for ranges.");
            *nameIndex -= ranges.ShiftOf(index);
            // With a shift of 1, NameIndex 4 becomes 3. A result below 1 can't be a 1-based index
            // and raises an error.
            if (*nameIndex < 1)
                RaiseCoreError(0);
            continue;
        }
        // Structured references report base id -1. They hold no name index, so the renumbering
        // pass has nothing to do for them.
        if (base != -1 || ranges.Updating())
            continue;
        auto *s = dynamic_cast<TStructRefToken *>(token);
        if (!s || (s->ReferenceIndex >= 0 && !(references && references->IsLocalBook(s->ReferenceIndex))))
            continue;
        // A reference to a table that no longer exists.
        if (!s->TableName.empty() && !ranges.TableExists(s->TableName)) {
            // ReplaceCurrentWithRefError acts on the list's current position, not on the loop
            // index. Going backwards keeps the indexes still to be visited valid.
            list.SetPosition(i);
            list.ReplaceCurrentWithRefError();
        }
    }
}

// Looks at token ids alone: a reference already turned into Sheet2!#REF! doesn't count, and a name
// counts by its presence, without a look into its formula.
bool TTokenManipulator::HasSheetReferences(const TParsedTokenList &list, bool includeNames) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        const int base = list.GetItem(i)->GetBaseId();
        if (base == tkNameX || base == tkRef3d || base == tkArea3d || (includeNames && base == tkName))
            return true;
    }
    return false;
}

bool TTokenManipulator::HasExternalBookReferences(const TParsedTokenList &list, IExternSheetReferences *references) {
    if (!references)
        return false;
    for (int i = list.Count() - 1; i >= 0; --i) {
        TBaseParsedToken *token = list.GetItem(i);
        const int base = token->GetBaseId();
        // Relies on the NameX, Ref3d and Area3d ids being adjacent in the binary format.
        if (base >= tkNameX && base <= tkArea3d && !references->IsLocalBook(token->GetExternSheet()))
            return true;
    }
    return false;
}

// Turns offsets into cells as seen from the 0-based row and col. Offset 0, 0 at 5, 5 becomes F6,
// while an absolute part such as the row of D$4 stays.
void TTokenManipulator::FixRelativeTokens(TParsedTokenList &list, int row, int col, int fileFormat) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        // 3-D references of a shared formula are relative too: left so, a cell formula would be
        // written with offsets where its format wants rows and columns.
        const auto *ref = dynamic_cast<const TBaseRefToken *>(list.GetItem(i));
        if (!ref || !ref->IsRelativeForm())
            continue;
        list.SetPosition(i);
        list.MakeCurrentAbsolute(row, col, fileFormat);
    }
}

void TTokenManipulator::ShiftRelativeTokens(TParsedTokenList &list, int rowDelta, int colDelta, int fileFormat) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        const int base = list.GetItem(i)->GetBaseId();
        // Plain tkRef and tkArea hold cells instead of offsets and are passed over. 3-D references
        // have no separate id for the relative form, so they are let through by their usual ids.
        if (base != tkRefN && base != tkAreaN && base != tkRef3d && base != tkArea3d)
            continue;
        list.SetPosition(i);
        list.ShiftCurrent(rowDelta, colDelta, fileFormat);
    }
}

namespace {

// Uses the length stored with the list, so the text is rebuilt only for the error message.
void CheckTextLength(const TParsedTokenList &list) {
    if (list.TextLength <= MaxFormulaLength97)
        return;
    TFormulaTextOptions options;
    RaiseCoreError(10, {FormulaToText(list, options)});
}

} // namespace

// Encodes the whole formula into a scratch buffer to measure it. The result covers the data after
// the tokens too, so it can exceed the length that WriteBiff8Formula puts in front.
int TTokenManipulator::Biff8FormulaLength(const TParsedTokenList &list, TFormulaType formulaType) {
    CheckTextLength(list);
    TBytes bytes;
    int tokenPart = 0;
    TFormulaConvertInternalToBiff8::Convert(nullptr, list, formulaType, bytes, tokenPart);
    return static_cast<int>(bytes.size());
}

void TTokenManipulator::WriteBiff8Formula(const IFormulaNameList *names, IDataStream &stream, TFormulaType formulaType,
                                          bool withLength, const TParsedTokenList &list) {
    CheckTextLength(list);
    TBytes bytes;
    int tokenPart = 0;
    // Encoding finishes before the first write, so a formula that fails here or in the length
    // check leaves the stream untouched.
    TFormulaConvertInternalToBiff8::Convert(names, list, formulaType, bytes, tokenPart);
    // The prefix counts the token part alone, as BIFF8 wants; extra data such as array constants
    // follows the tokens uncounted.
    if (withLength)
        stream.WriteUInt16(static_cast<std::uint16_t>(tokenPart));
    stream.WriteBytes(bytes, static_cast<int>(bytes.size()));
}

std::unique_ptr<TParsedTokenList> TTokenManipulator::ReadBiff8Formula(const IFormulaNameList *names, int row, int col,
                                                                      std::span<const std::uint8_t> data, int start,
                                                                      int length, bool relativeForms,
                                                                      TFunctionCache *cache, bool &hasSubtotal,
                                                                      bool &hasAggregate) {
    TFormulaConvertBiff8ToInternal decoder;
    return decoder.Convert(names, row, col, data, start, length, relativeForms, hasSubtotal, hasAggregate, false,
                           cache);
}

std::unique_ptr<TParsedTokenList> TTokenManipulator::ReadBiff8ObjectFormula(const IFormulaNameList *names, int row,
                                                                            int col, std::span<const std::uint8_t> data,
                                                                            int start, int length, bool relativeForms,
                                                                            TFunctionCache *cache) {
    TFormulaConvertBiff8ToInternal decoder;
    // The decoder demands both flags, but callers of object formulas don't get them. The true
    // passed below is what sets this read apart from ReadBiff8Formula.
    bool subtotal = false, aggregate = false;
    return decoder.Convert(names, row, col, data, start, length, relativeForms, subtotal, aggregate, true, cache);
}

} // namespace sheet
