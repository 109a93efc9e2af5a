/*
 * Reads, builds, copies, adapts and writes defined names, each with its scope sheet, texts and
 * parsed formula. Loading and WriteBiff mirror each other: a 14-byte fixed part with the lengths,
 * the name's text, the formula with its array constants, then four optional texts. The factories
 * funnel into CreateFull, which puts an empty token list in place of a null formula. Sheet is
 * zero-based in memory with -1 for the whole workbook, and one higher in the file. Changes to the
 * workbook reach the formula through Adapt, which turns range errors into one that names the
 * defined name.
 */
#include "sheet/workbook/cells/NameRecord.h"

#include "sheet/biff/ExcelString.h"
#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/records/Biff5FormulaConverter.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/References.h"

namespace sheet {

namespace {

// The fixed part: options (2 bytes), shortcut (1), text length (1), token length (2), two unused
// bytes, scope (2) and the lengths of the four optional texts (1 each).
constexpr std::size_t TextOffset = 14;
constexpr std::u16string_view RecordName = u"NAME";

// One character above 0xFF makes the whole text wide, because a single flag covers all its
// characters.
bool FitsCompressed(const std::u16string &text) {
    for (char16_t c : text)
        if (c > 0xFF)
            return false;
    return true;
}

// A text without its count: the width flag and the characters; an empty text takes no bytes.
std::size_t FlaggedTextSize(const std::u16string &text) {
    return 1 + text.size() * (FitsCompressed(text) ? 1 : 2);
}

// Characters go out low byte first. The flag is written even for an empty text, so callers that
// want no bytes for one must test for it themselves.
void PutFlaggedText(TBytes &bytes, const std::u16string &text) {
    const bool narrow = FitsCompressed(text);
    bytes.push_back(narrow ? 0 : 1);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        if (!narrow)
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

void CheckTextLength(const std::u16string &text) {
    if (text.size() > static_cast<std::size_t>(TNameRecord::MaxTextLength))
        RaiseCoreError(157, {TNameRecord::MaxTextLength});
}

// Anything but a single ASCII letter is written as 0, meaning no shortcut.
std::uint8_t ShortcutByte(const std::u16string &shortcut) {
    if (shortcut.size() != 1)
        return 0;
    const char16_t c = shortcut[0];
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ? static_cast<std::uint8_t>(c) : 0;
}

} // namespace

// Returns the bytes consumed, flag included, so the caller can step to the next field: 3 wide
// characters give 1 + 6 = 7. Both the flag and the characters are checked against the body before
// they are read, and text is left untouched when a check fails.
std::size_t ReadFlaggedText(std::span<const std::uint8_t> body, std::size_t offset, int count,
                            std::u16string_view recordName, std::u16string &text) {
    CheckBodyHolds(body, offset, 1, recordName);
    const bool wide = body[offset] & TExcelString::WideChars;
    const std::size_t bytes = static_cast<std::size_t>(count) * (wide ? 2 : 1);
    CheckBodyHolds(body, offset + 1, bytes, recordName);
    text.clear();
    text.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = offset + 1 + static_cast<std::size_t>(i) * (wide ? 2 : 1);
        text.push_back(wide ? static_cast<char16_t>(body[at] | body[at + 1] << 8) : static_cast<char16_t>(body[at]));
    }
    return 1 + bytes;
}

std::unique_ptr<TNameRecord> TNameRecord::LoadFromBytes(const IFormulaNameList *names, TFunctionCache *cache,
                                                        std::span<const std::uint8_t> bytes, int) {
    CheckBodyHolds(bytes, 0, TextOffset, RecordName);
    auto name = std::make_unique<TNameRecord>();
    // Set before the formula is read, because EncodedFormula further down encodes through these
    // names.
    name->FNames = names;
    name->Options = ReadUInt16LE(bytes, 0);
    if (bytes[2] != 0)
        name->Shortcut = std::u16string(1, static_cast<char16_t>(bytes[2]));
    const int formulaLength = ReadUInt16LE(bytes, 4);
    // A stored 0 becomes -1, the whole workbook; a stored 3 becomes sheet index 2.
    name->Sheet = ReadUInt16LE(bytes, 8) - 1;
    std::size_t at = TextOffset;
    if (bytes[3] != 0)
        at += ReadFlaggedText(bytes, at, bytes[3], RecordName, name->Text);
    // A body that ends after the name's text is accepted and gives an empty formula, whatever
    // token length it states.
    if (at < bytes.size()) {
        CheckBodyHolds(bytes, at, static_cast<std::size_t>(formulaLength), RecordName);
        bool subtotal = false, aggregate = false;
        // A relative part of a name's reference is an offset that follows the cell using the name.
        name->Formula = TTokenManipulator::ReadBiff8Formula(names, -1, -1, bytes, static_cast<int>(at), formulaLength,
                                                            true, cache, subtotal, aggregate);
        // These four bytes are the lengths of the menu, description, help and status texts.
        const bool hasTexts = bytes[10] || bytes[11] || bytes[12] || bytes[13];
        // The array constants of the formula follow its tokens; only the texts need their end.
        at += hasTexts ? name->EncodedFormula().size() : static_cast<std::size_t>(formulaLength);
        std::u16string *texts[] = {&name->MenuText, &name->DescriptionText, &name->HelpText, &name->StatusText};
        // The loop stops quietly at the end of the body, but a text that begins inside it and runs
        // past the end fails in ReadFlaggedText.
        for (int i = 0; i < 4 && at < bytes.size(); ++i)
            if (bytes[10 + i] != 0)
                at += ReadFlaggedText(bytes, at, bytes[10 + i], RecordName, *texts[i]);
    } else {
        name->Formula = std::make_unique<TParsedTokenList>();
    }
    return name;
}

std::unique_ptr<TNameRecord> TNameRecord::CreateFull(const IFormulaNameList *names, std::u16string text,
                                                     std::u16string comment, std::u16string menuText,
                                                     std::u16string descriptionText, std::u16string helpText,
                                                     std::u16string statusText, int sheet, std::u16string shortcut,
                                                     std::uint16_t options, std::unique_ptr<TParsedTokenList> formula) {
    // The names list is kept as a pointer and not owned, so it has to outlive the record.
    auto name = std::make_unique<TNameRecord>();
    name->FNames = names;
    name->Text = std::move(text);
    name->Comment = std::move(comment);
    name->MenuText = std::move(menuText);
    name->DescriptionText = std::move(descriptionText);
    name->HelpText = std::move(helpText);
    name->StatusText = std::move(statusText);
    name->Sheet = sheet;
    name->Shortcut = std::move(shortcut);
    name->Options = options;
    name->Formula = formula ? std::move(formula) : std::make_unique<TParsedTokenList>();
    return name;
}

std::unique_ptr<TNameRecord> TNameRecord::CreateEmpty(const IFormulaNameList *names, std::u16string text, int sheet) {
    return CreateFull(names, std::move(text), u"", u"", u"", u"", u"", sheet, u"", 0, nullptr);
}

// Both forms are workbook-wide function macros. With the name error the entry is hidden and
// evaluates to that error through its one token; without it the entry is also a command and has no
// tokens.
std::unique_ptr<TNameRecord> TNameRecord::CreateMacroName(const IFormulaNameList *names, std::u16string text,
                                                          bool withNameError) {
    if (!withNameError)
        return CreateFull(names, std::move(text), u"", u"", u"", u"", u"", -1, u"",
                          FunctionOption | CommandOption | MacroOption, nullptr);
    return CreateFull(names, std::move(text), u"", u"", u"", u"", u"", -1, u"", HiddenOption | FunctionOption | MacroOption,
                      std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TErrDataToken(ErrName)}));
}

std::unique_ptr<TNameRecord> TNameRecord::CreateFromNamedRange(const IFormulaNameList *names,
                                                               const TXlsNamedRange &range, TExcelFile &file) {
    // The named range counts sheets from 1 and uses 0 for the workbook, hence the minus one.
    return CreateFull(names, range.Name, range.Comment, u"", u"", u"", u"", range.NameSheetIndex - 1, u"",
                      static_cast<std::uint16_t>(range.OptionFlags), NamedRangeTokens(range, file, 1));
}

// Without names the copy keeps writing through this record's list; a copy for another workbook
// must be given that workbook's list.
std::unique_ptr<TNameRecord> TNameRecord::CopyWithCache(TFunctionCache *cache, const IFormulaNameList *names) const {
    auto copy = CreateFull(names ? names : FNames, Text, Comment, MenuText, DescriptionText, HelpText, StatusText,
                           Sheet, Shortcut, Options,
                           std::unique_ptr<TParsedTokenList>(Formula->CopyList(cache != nullptr, cache)));
    // CreateFull does not take the list index, so it is carried over separately.
    copy->ListIndex = ListIndex;
    return copy;
}

std::unique_ptr<TBaseRecord> TNameRecord::CopyForSheet(const TSheetInfo *) const {
    return CopyWithCache(nullptr, nullptr);
}

// Gives the tokens followed by their array constants; tokenPart receives the length of the tokens
// alone, which is what the record's length field states. A missing or empty formula gives no bytes
// and a part of 0.
TBytes TNameRecord::EncodedFormula(int *tokenPart) const {
    TBytes bytes;
    if (tokenPart)
        *tokenPart = 0;
    if (!Formula || Formula->Count() == 0)
        return bytes;
    TTokenManipulator::Biff8FormulaLength(*Formula, TFormulaType::Name); // core error 10 when too long
    int part = 0;
    TFormulaConvertInternalToBiff8::Convert(FNames, *Formula, TFormulaType::Name, bytes, part);
    if (tokenPart)
        *tokenPart = part;
    return bytes;
}

void TNameRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *saveData) {
    constexpr int PocketNameId = 24, WorkbookScope = 0xFFFF;
    int tokenPart = 0;
    TBytes encoded = EncodedFormula(&tokenPart);
    encoded.resize(static_cast<std::size_t>(tokenPart)); // array values have no Pocket Excel form
    TBiff5FormulaConverter converter;
    // A sheet-bound name is renumbered to the sheet's place in the pocket file; a negative answer
    // means the sheet is not there.
    const int sheet = Sheet < 0 || !saveData ? Sheet : saveData->PocketSheet(Sheet);
    // Both reasons to leave the name out are settled before the first byte is written, so a
    // skipped name leaves no trace in the stream.
    if ((Sheet >= 0 && sheet < 0) || converter.ConvertToPocket(encoded, 0, saveData))
        return;
    TBytes tokens(static_cast<std::size_t>(converter.ResultSize()));
    converter.WriteResult(tokens, 0);
    stream.WriteByte(PocketNameId);
    stream.WriteWord(static_cast<std::uint16_t>(Options & 1));
    stream.WriteByte(static_cast<std::uint8_t>(Text.size()));
    stream.WriteWord(static_cast<std::uint16_t>(tokens.size()));
    // A workbook name writes 0xFFFF here, unlike the 0 of BIFF8; a name on pocket sheet 1 writes
    // 2.
    stream.WriteWord(static_cast<std::uint16_t>(sheet < 0 ? WorkbookScope : sheet + 1));
    for (char16_t c : Text)
        stream.WriteWord(c);
    stream.WriteBytes(tokens, 0, static_cast<int>(tokens.size()));
}

// The formula is encoded in full to learn its size, so each call costs a conversion and can raise
// its errors. A formula-less name with the text "Rate" takes 14 + 1 + 4 = 19 bytes.
std::int64_t TNameRecord::BodySize() const {
    std::int64_t size = static_cast<std::int64_t>(TextOffset + EncodedFormula().size());
    for (const std::u16string *t : {&Text, &MenuText, &DescriptionText, &HelpText, &StatusText})
        if (!t->empty())
            size += static_cast<std::int64_t>(FlaggedTextSize(*t));
    return size;
}

std::int64_t TNameRecord::CommentRecordSize() const {
    if (Comment.empty())
        return 0;
    const std::u16string shown = Comment.substr(0, MaxTextLength);
    // 4 bytes of record header, then 16 fixed bytes: the 12 that open the note in WriteBiff and
    // the two 16-bit lengths. The name's text is counted even when empty, as its flag is still
    // written.
    return static_cast<std::int64_t>(4 + 16 + FlaggedTextSize(Text) + FlaggedTextSize(shown));
}

// The 4 is the NAME record's own header; the comment's size already includes its header. This
// total has to match what WriteBiff sends.
std::int64_t TNameRecord::FullSize() const {
    return BodySize() + 4 + CommentRecordSize();
}

void TNameRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // These lengths are stored in single bytes below, so they are checked before anything is
    // written.
    CheckTextLength(Text);
    const std::u16string *texts[] = {&MenuText, &DescriptionText, &HelpText, &StatusText};
    for (const std::u16string *t : texts)
        CheckTextLength(*t);
    TBytes formula;
    int part = 0;
    if (Formula && Formula->Count() > 0) {
        // Called only for the error it raises when the formula is too long; the length it returns
        // is not used.
        TTokenManipulator::Biff8FormulaLength(*Formula, TFormulaType::Name);
        TFormulaConvertInternalToBiff8::Convert(FNames, *Formula, TFormulaType::Name, formula, part);
    }
    TBytes body;
    body.reserve(static_cast<std::size_t>(BodySize()));
    body.push_back(static_cast<std::uint8_t>(Options));
    body.push_back(static_cast<std::uint8_t>(Options >> 8));
    body.push_back(ShortcutByte(Shortcut));
    body.push_back(static_cast<std::uint8_t>(Text.size()));
    // The token length leaves out the array constants, although they are in the body.
    // LoadFromBytes depends on that split.
    body.push_back(static_cast<std::uint8_t>(part));
    body.push_back(static_cast<std::uint8_t>(part >> 8));
    body.push_back(0);
    body.push_back(0);
    // Workbook scope, -1, is stored as 0. Sheet 258 is stored as 259, the bytes 3 and 1.
    const int scope = Sheet + 1;
    body.push_back(static_cast<std::uint8_t>(scope));
    body.push_back(static_cast<std::uint8_t>(scope >> 8));
    for (const std::u16string *t : texts)
        body.push_back(static_cast<std::uint8_t>(t->size()));
    if (!Text.empty())
        PutFlaggedText(body, Text);
    body.insert(body.end(), formula.begin(), formula.end());
    // The texts follow in the order of their length bytes; an empty one has only its 0 length and
    // not even a flag.
    for (const std::u16string *t : texts)
        if (!t->empty())
            PutFlaggedText(body, *t);
    stream.WriteRecordHeader(NameRecordId, static_cast<std::uint16_t>(body.size()));
    stream.WriteBytes(body, static_cast<int>(body.size()));
    if (Comment.empty())
        return;
    CheckTextLength(Comment);
    // The note repeats its record id and ten zero bytes before the lengths. It carries the name's
    // text as well as the comment, so the comment can be matched to its name.
    TBytes note{NameCommentRecordId & 0xFF, NameCommentRecordId >> 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    note.push_back(static_cast<std::uint8_t>(Text.size()));
    note.push_back(static_cast<std::uint8_t>(Text.size() >> 8));
    note.push_back(static_cast<std::uint8_t>(Comment.size()));
    note.push_back(static_cast<std::uint8_t>(Comment.size() >> 8));
    PutFlaggedText(note, Text);
    PutFlaggedText(note, Comment);
    stream.WriteRecordHeader(NameCommentRecordId, static_cast<std::uint16_t>(note.size()));
    stream.WriteBytes(note, static_cast<int>(note.size()));
}

// A text that compares equal under this mode leaves the stored spelling as it is.
void TNameRecord::SetNameText(const std::u16string &text) {
    if (!StrEqualsByMode(text, Text, 5))
        Text = text;
}

// Moves the scope along when count sheets go in at index at: with at 2 and count 3, a name on
// sheet 1 stays and one on sheet 2 goes to 5. A workbook name, -1, is below any valid position and
// stays.
void TNameRecord::ShiftSheet(int at, int count) {
    if (Sheet == 0xFFFF || Sheet < at)
        return;
    // Summed in 64 bits so that the limit test sees the true value, and Sheet is changed only
    // after the test has passed.
    const std::int64_t shifted = static_cast<std::int64_t>(Sheet) + count;
    if (shifted > 65531)
        RaiseXlsAdapterError(51, {shifted, 65531});
    Sheet = static_cast<int>(shifted);
}

// Resolves the formula to one rectangle in zero-based indexes. On failure all outputs are -1,
// which RangeSheet relies on when it ignores the return value.
bool TNameRecord::EvaluateRange(TExcelFile &file, int &sheet, int &firstRow, int &firstCol, int &lastRow,
                                int &lastCol) const {
    sheet = firstRow = firstCol = lastRow = lastCol = -1;
    if (!HasFormula())
        return false;
    // The evaluation counts sheets from 1, and a workbook name is evaluated as if on the first
    // sheet.
    TWorkbookInfo info(&file, Sheet >= 0 ? Sheet + 1 : 1, 0, 0, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue result;
    Formula->EvalFormulaRef(&info, &state, result, 0);
    std::vector<TAddress> cells;
    // One address stands for a single cell and two for the corners of a block; more than two, as
    // from a union, are no single rectangle.
    if (ValueToRefList(result, cells, ErrRef) != NoError || cells.empty() || cells.size() > 2)
        return false;
    const TAddress &last = cells.back();
    // Corners on different sheets give sheet -1 while the call still succeeds with the rows and
    // columns, so callers must test sheet too.
    sheet = cells.front().Sheet == last.Sheet ? last.Sheet - 1 : -1;
    firstRow = cells.front().Row - 1;
    firstCol = cells.front().Col - 1;
    lastRow = last.Row - 1;
    lastCol = last.Col - 1;
    return true;
}

int TNameRecord::RangeSheet(TExcelFile &file) const {
    int sheet, firstRow, firstCol, lastRow, lastCol;
    EvaluateRange(file, sheet, firstRow, firstCol, lastRow, lastCol);
    return sheet;
}

bool TNameRecord::RefersToOtherBook(const TReferences &references) const {
    if (!Formula)
        return false;
    for (int i = 0; i < Formula->Count(); ++i) {
        const TBaseParsedToken *token = Formula->GetItem(i);
        const int base = token->GetBaseId();
        // Only tokens whose base id lies between these two carry an index into the extern sheet
        // table; the rest are passed over.
        if (base < tkNameX || base > tkArea3d)
            continue;
        const int ref = token->GetExternSheet();
        // An index outside the table is ignored, and add-in references do not count as another
        // workbook.
        if (ref >= 0 && ref < references.RefCount() && !references.IsLocalRef(ref) && !references.IsAddInRef(ref))
            return true;
    }
    return false;
}

// Runs one change over the formula; a name without one is left alone. Other kinds of exception
// pass through unchanged.
template <class F> void TNameRecord::Adapt(F &&change) {
    if (!Formula)
        return;
    try {
        change(*Formula);
    } catch (const ERangeError &) {
        // The list's position still shows the token being changed when the error came, so the
        // message can give its id, or 0 when there is no token there.
        const TBaseParsedToken *token = Formula->GetItem(Formula->GetPosition());
        RaiseXlsAdapterError(9, {Text, token ? token->GetId() : 0});
    }
}

void TNameRecord::AdaptToInsertedRange(const TXlsCellRange &block, int rowCount, int colCount,
                                       const TTokenSheetInfo &info) {
    Adapt([&](TParsedTokenList &list) {
        // The two -1 stand in for the row and column of a formula's cell, as they do on loading,
        // since a name belongs to no cell.
        TTokenManipulator::UpdateTokensForInsert(list, block, -1, -1, rowCount, colCount, 0, 0, info, false, nullptr);
    });
}

void TNameRecord::AdaptToMovedRange(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info) {
    Adapt([&](TParsedTokenList &list) {
        TTokenManipulator::UpdateTokensForMove(list, block, -1, -1, newRow, newCol, info, nullptr);
    });
}

void TNameRecord::AdaptToDeletedRanges(IDeletedRanges &ranges) {
    Adapt([&](TParsedTokenList &list) { TTokenManipulator::UpdateTokensForDeletedRanges(list, ranges); });
}

void TNameRecord::AdaptToCopiedSheet(const TTokenSheetInfo &info) {
    // The references are changed first, so a range error leaves the name on its old sheet. The
    // scope then moves even when there is no formula to change.
    Adapt([&](TParsedTokenList &list) { TTokenManipulator::UpdateTokensForSheetChange(list, info); });
    Sheet = info.InsSheet;
}

} // namespace sheet
