/*
 * Keeps one data validation rule in memory and moves it between workbook records, API definitions
 * and the checks run on cells. Reading a record or parsing an API definition fills the same
 * fields, and writing packs them back into bytes ahead of the ranges. Relative references in both
 * formulas are held as seen from the anchor cell of the range list, so writing, shifting and
 * evaluating each start by asking the ranges for that anchor. Cell checks move a copy of the
 * formula from the anchor to the tested cell, evaluate it there and compare. The write context has
 * to be set before a rule with formulas is written.
 */
#include "sheet/workbook/validation/DataValidation.h"

#include <algorithm>
#include <functional>

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

constexpr std::u16string_view RecordName = u"DV";
constexpr std::size_t TitleLimit = 32, InputTextLimit = 255, ErrorTextLimit = 225;

// An empty text is stored as one NUL character.
std::u16string StoredText(const std::u16string &text, std::size_t limit) {
    // ReadFromRecord undoes this by turning a lone NUL back into an empty text, so an empty title
    // survives a round trip. Longer texts are cut without an error: a title of 40 characters is
    // stored as its first 32.
    if (text.empty())
        return std::u16string(1, u'\0');
    return text.substr(0, limit);
}

void PutString(TBytes &out, const std::u16string &text) {
    TExcelString s;
    s.Init(text, 2);
    // The buffer grows by the encoded size first because WriteTo fills bytes in place at an offset
    // rather than appending them.
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(s.TotalSize()));
    s.WriteTo(out, at);
}

// Appends the low byte first, the order ReadUInt16LE expects: 0x0183 goes out as 0x83, 0x01. Bits
// above the lowest 16 are dropped.
void Put16(TBytes &out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

// A plain reference with a relative coordinate in the relative form that binary files give a
// validation: that coordinate as an offset from the anchor cell. Nothing for other tokens.
TBaseParsedToken *RelativeFormOf(const TBaseParsedToken &token, const TCellAddress &anchor) {
    constexpr int Binary = 1;
    const auto *ref = dynamic_cast<const TBaseRefToken *>(&token);
    // Tokens already in relative form are left alone, since taking the anchor off a second time
    // would move the reference.
    if (!ref || ref->IsRelativeForm())
        return nullptr;
    // Each coordinate follows its own absolute flag. With the anchor at row 4, a relative row 6
    // becomes 2 and a relative row 1 becomes -3, while an absolute row 6 stays 6.
    auto row = [&](int r, bool absolute) { return absolute ? r : r - anchor.Row; };
    auto col = [&](int c, bool absolute) { return absolute ? c : c - anchor.Col; };
    const int id = ref->GetId();
    switch (ref->GetBaseId()) {
    case tkRef: {
        const auto &t = static_cast<const TRefToken &>(*ref);
        // With both coordinates absolute there is nothing to make relative, and the null result
        // tells RelativeForms to copy the token as it is.
        if (t.RowAbsolute && t.ColAbsolute)
            return nullptr;
        // The id also carries the token's class (reference, value or array), so the difference
        // between the two base ids is added instead of setting tkRefN outright, which would lose
        // the class.
        return new TRefNToken(id + tkRefN - tkRef, row(t.Row, t.RowAbsolute), col(t.Col, t.ColAbsolute), t.RowAbsolute,
                              t.ColAbsolute, Binary);
    }
    case tkArea: {
        const auto &t = static_cast<const TAreaToken &>(*ref);
        // A single relative corner coordinate is enough to need the relative form; the other three
        // then pass through unchanged by their own flags.
        if (t.Row1Absolute && t.Row2Absolute && t.Col1Absolute && t.Col2Absolute)
            return nullptr;
        return new TAreaNToken(id + tkAreaN - tkArea, row(t.Row1, t.Row1Absolute), row(t.Row2, t.Row2Absolute),
                               col(t.Col1, t.Col1Absolute), col(t.Col2, t.Col2Absolute), t.Row1Absolute, t.Col1Absolute,
                               t.Row2Absolute, t.Col2Absolute, Binary);
    }
    case tkRef3d: {
        const auto &t = static_cast<const TRef3dToken &>(*ref);
        if (t.RowAbsolute && t.ColAbsolute)
            return nullptr;
        // The 3-D token keeps its id, as there is no separate base id to move to here. Its offsets
        // go through the wrap helpers before they reach the constructor, unlike the
        // two-dimensional cases above, which hand over the raw offsets along with Binary.
        return new TRef3dNToken(id, t.ExternSheet, WrapRowSigned(row(t.Row, t.RowAbsolute), t.RowAbsolute, Binary),
                                WrapColSigned(col(t.Col, t.ColAbsolute), t.ColAbsolute, Binary), t.RowAbsolute,
                                t.ColAbsolute);
    }
    case tkArea3d: {
        const auto &t = static_cast<const TArea3dToken &>(*ref);
        if (t.Row1Absolute && t.Row2Absolute && t.Col1Absolute && t.Col2Absolute)
            return nullptr;
        auto r = [&](int v, bool absolute) { return WrapRowSigned(row(v, absolute), absolute, Binary); };
        auto c = [&](int v, bool absolute) { return WrapColSigned(col(v, absolute), absolute, Binary); };
        return new TArea3dNToken(id, t.ExternSheet, r(t.Row1, t.Row1Absolute), r(t.Row2, t.Row2Absolute),
                                 c(t.Col1, t.Col1Absolute), c(t.Col2, t.Col2Absolute), t.Row1Absolute, t.Col1Absolute,
                                 t.Row2Absolute, t.Col2Absolute);
    }
    default:
        return nullptr;
    }
}

// LibreOffice reads the relative references of a binary validation as offsets from its anchor
// cell, whatever form they are in; the model keeps them as positions seen from the anchor.
std::unique_ptr<TParsedTokenList> RelativeForms(const TParsedTokenList &formula, const TCellAddress &anchor) {
    // Builds a separate list and leaves the model's formula untouched. Body runs for size queries
    // as well as for writing, so repeated calls have to start from the same anchor-based
    // positions.
    TParsedTokenListBuilder builder(formula.Count());
    for (int i = 0; i < formula.Count(); ++i) {
        TBaseParsedToken *token = formula.GetItem(i);
        TBaseParsedToken *relative = RelativeFormOf(*token, anchor);
        builder.Add(relative ? relative : token->CopyForList());
    }
    return std::unique_ptr<TParsedTokenList>(builder.ToTokenList());
}

// Writes a size word, the reserved word and then the token bytes, the layout ReadFromRecord takes
// apart. A null or empty formula still writes both words, with size 0, because the reader expects
// them for each of the two formulas.
void PutFormula(TBytes &out, const TParsedTokenList *formula, std::uint16_t reserved, const TValidationContext &file,
                const TCellAddress &anchor) {
    TBytes bytes;
    int part = 0;
    if (formula && !formula->IsEmpty())
        TFormulaConvertInternalToBiff8::Convert(file.Names, *RelativeForms(*formula, anchor),
                                                TFormulaType::DataValidation, bytes, part);
    // The size word is the part value set by Convert, not the length of the byte buffer, and it
    // must be written ahead of the bytes it describes.
    Put16(out, static_cast<unsigned>(part));
    Put16(out, reserved);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::unique_ptr<TParsedTokenList> Parse(TExcelFile &book, int sheet, const std::u16string &text, bool fromFile,
                                        const TCellAddress *anchor) {
    // A null pointer is how the whole class marks an absent formula; CheckFormulas, PutFormula and
    // the cell checks test for it.
    if (text.empty())
        return nullptr;
    // Texts come with or without the leading "=", and the parser is given one that has it. GetInfo
    // strips it again, so "A1>5" and "=A1>5" lead to the same formula.
    const std::u16string formula = text[0] == u'=' ? text : u"=" + text;
    // References are kept as the file form holds them: positions seen from the ranges' first cell.
    TFormulaConvertTextToInternal parser(&book, sheet + 1, formula, true, false);
    if (fromFile) {
        // A file spells its formulas in A1 style whatever reference style the workbook shows.
        parser.UseFileTextMode(nullptr);
        if (anchor)
            parser.SetBaseCell(anchor->Row, anchor->Col);
    }
    parser.Parse();
    return parser.DetachResult();
}

// Two absent formulas are equal, and an absent one never equals a present one. Only when both
// exist are the tokens compared.
bool SameFormula(const TParsedTokenList *a, const TParsedTokenList *b) {
    if (!a || !b)
        return !a && !b;
    return a->SameTokens(b);
}

} // namespace

TDataValidation::TDataValidation() {
    // The list must exist before ClearDefinition runs, since that call clears it through the
    // pointer.
    FRanges = std::make_unique<TRangeValuesList>(TRangeListSettings::DataValidation());
    ClearDefinition();
}

// Resets the rule to one that accepts any value and empties its ranges too, so a rule read over an
// old one keeps nothing of it. The two reserved words and the write context are left as they are;
// ReadFromRecord sets those itself.
void TDataValidation::ClearDefinition() {
    FRanges->Clear();
    ValidationType = dvtAnyValue;
    Condition = dvcBetween;
    FirstFormula.reset();
    SecondFormula.reset();
    AllowBlank = ShowDropDown = ExplicitList = ShowErrorBox = ShowInputBox = false;
    ErrorTitle.clear();
    ErrorText.clear();
    InputTitle.clear();
    InputText.clear();
    ErrorStyle = dviInformation;
    ImeMode = dvimNoControl;
}

// The result has no ranges and no write context yet. The caller adds areas with AddRange and calls
// SetWriteContext before the rule is written, because PutFormula encodes formulas through the
// names held there.
std::unique_ptr<TDataValidation> TDataValidation::CreateFromInfo(TExcelFile &book, int sheet,
                                                                 const TDataValidationInfo &info, bool fromFile,
                                                                 const TCellAddress *anchor) {
    auto dv = std::make_unique<TDataValidation>();
    dv->ValidationType = info.DataType;
    dv->Condition = info.Condition;
    dv->AllowBlank = info.AllowBlank;
    dv->ShowDropDown = info.InCellDropDown;
    dv->ExplicitList = info.ExplicitList;
    dv->ShowErrorBox = info.ShowErrorBox;
    dv->ErrorTitle = info.ErrorTitle;
    dv->ErrorText = info.ErrorMessage;
    dv->ShowInputBox = info.ShowInputBox;
    dv->InputTitle = info.InputTitle;
    dv->InputText = info.InputMessage;
    dv->ErrorStyle = info.ErrorIcon;
    dv->ImeMode = info.ImeMode;
    // Lengths are checked before any parsing, so an overlong text raises its own error rather than
    // a parser error. The comma swap that follows replaces one character by one and would not
    // change the count.
    CheckFormulaTextLengths(info.FirstFormula, info.SecondFormula, info.ExplicitList);
    // The file separates the items of a literal list with NUL characters, the API with commas.
    std::u16string first = info.FirstFormula;
    // For an explicit list, "=\"Yes,No\"" becomes one string constant with a NUL between Yes and
    // No, which CheckList and ListItems later split. Without the flag commas stay, as they may
    // separate function arguments.
    if (info.ExplicitList)
        std::replace(first.begin(), first.end(), u',', u'\0');
    dv->FirstFormula = Parse(book, sheet, first, fromFile, anchor);
    dv->SecondFormula = Parse(book, sheet, info.SecondFormula, fromFile, anchor);
    // A rule loaded from a file is kept even when a formula its type calls for is absent; the cell
    // checks therefore handle null formulas themselves.
    if (!fromFile)
        dv->CheckFormulas();
    return dv;
}

void TDataValidation::CheckFormulaTextLengths(const std::u16string &first, const std::u16string &second,
                                              bool explicitList) {
    // A list holds 255 characters of items, as the binary record does; its "=" and quotes are
    // spelling, and files written by the spreadsheet programs carry such lists.
    std::u16string_view counted = first;
    // Only an explicit list drops its spelling from the count: "=\"ab,cd\"" has 8 characters but
    // counts as 5. The size test of 2 keeps a lone quote from being taken as both the opening and
    // the closing one.
    if (explicitList) {
        if (counted.starts_with(u'='))
            counted.remove_prefix(1);
        if (counted.size() >= 2 && counted.front() == u'"' && counted.back() == u'"')
            counted = counted.substr(1, counted.size() - 2);
    }
    // The count runs on the trimmed view, while the error carries the text as it was given. 255
    // characters pass and 256 raise.
    if (counted.size() >= 256)
        RaiseXlsAdapterError(75, {first});
    if (second.size() >= 256)
        RaiseXlsAdapterError(76, {second});
}

TDataValidationInfo TDataValidation::GetInfo(TExcelFile &book, bool relative) const {
    TDataValidationInfo info;
    info.DataType = ValidationType;
    info.Condition = Condition;
    info.AllowBlank = AllowBlank;
    info.InCellDropDown = ShowDropDown;
    info.ExplicitList = ExplicitList;
    info.ShowErrorBox = ShowErrorBox;
    info.ErrorTitle = ErrorTitle;
    info.ErrorMessage = ErrorText;
    info.ShowInputBox = ShowInputBox;
    info.InputTitle = InputTitle;
    info.InputMessage = InputText;
    info.ErrorIcon = ErrorStyle;
    info.ImeMode = ImeMode;
    TFormulaTextOptions options;
    options.Workbook = &book;
    // Without a range there is no anchor to ask for, so the options then keep their default cell,
    // just as they do when relative is false.
    if (relative && FRanges->Count() > 0) {
        const TCellAddress anchor = FRanges->AnchorCell();
        options.CellRow = anchor.Row;
        options.CellCol = anchor.Col;
    }
    auto text = [&](const TParsedTokenList *f) {
        if (!f)
            return std::u16string();
        std::u16string t = FormulaToText(*f, options);
        return !t.empty() && t[0] == u'=' ? t.substr(1) : t;
    };
    info.FirstFormula = text(FirstFormula.get());
    // Reverses the swap made by CreateFromInfo, so a definition taken out here can be passed in
    // again.
    if (ExplicitList)
        std::replace(info.FirstFormula.begin(), info.FirstFormula.end(), u'\0', u',');
    info.SecondFormula = text(SecondFormula.get());
    return info;
}

void TDataValidation::CheckFormulas() const {
    // Any type but dvtAnyValue needs a first formula. The second is needed only by the two range
    // conditions, and lists and custom rules are exempt since they ignore the condition:
    // dvtDecimal with dvcBetween and one formula raises 78, with dvcEqual it passes.
    if (!FirstFormula && ValidationType != dvtAnyValue)
        RaiseXlsAdapterError(77);
    if (FirstFormula && !SecondFormula && ValidationType != dvtAnyValue && ValidationType != dvtList &&
        ValidationType != dvtCustom && (Condition == dvcBetween || Condition == dvcNotBetween))
        RaiseXlsAdapterError(78);
}

// Parses the body strictly in order, with pos moving past each part, because the texts and
// formulas vary in length and the ranges start wherever the second formula ends. Body must keep
// the same order and the same bits.
void TDataValidation::ReadFromRecord(const TxBaseRecord &record, const TValidationContext &file) {
    ClearDefinition();
    const TBytes &data = record.Data;
    CheckBodyHolds(data, 0, 4, RecordName);
    const int low = ReadUInt16LE(data, 0), high = ReadUInt16LE(data, 2);
    // Taking a low word of 0x0183: the type is 3, the error style 0, ExplicitList and AllowBlank
    // are set, and the input method is 0. Bit 0x200 is clear, which means the drop-down is shown.
    ValidationType = low & 15;
    ErrorStyle = low >> 4 & 7;
    ExplicitList = low & 0x80;
    AllowBlank = low & 0x100;
    // This bit is stored inverted: set means the drop-down is hidden. Body inverts it again on the
    // way out.
    ShowDropDown = !(low & 0x200);
    ImeMode = low >> 10 & 0x3F;
    ShowInputBox = high & 4;
    ShowErrorBox = high & 8;
    Condition = high >> 4 & 15;
    std::size_t pos = 4;
    // The record puts both titles before both texts, so the order of this array matters. Body
    // writes the four in the same sequence.
    std::u16string *texts[] = {&InputTitle, &ErrorTitle, &InputText, &ErrorText};
    for (std::u16string *text : texts) {
        pos += TExcelString::ReadFrom(data, pos, 2, RecordName, *text);
        if (*text == std::u16string(1, u'\0'))
            text->clear();
    }
    // Reads one formula with its two leading words and moves pos past it. The reserved word is
    // kept even when the size is 0, so it is written back as read, and the pointer then stays null
    // from ClearDefinition.
    auto formula = [&](std::unique_ptr<TParsedTokenList> &into, std::uint16_t &reserved) {
        CheckBodyHolds(data, pos, 4, RecordName);
        const int size = ReadUInt16LE(data, pos);
        reserved = ReadUInt16LE(data, pos + 2);
        pos += 4;
        if (size <= 0)
            return;
        // The declared size is checked against the data before the decoder is given it, so a
        // truncated record raises an error naming DV instead of being decoded past its end.
        CheckBodyHolds(data, pos, static_cast<std::size_t>(size), RecordName);
        TFormulaConvertBiff8ToInternal decoder;
        decoder.SetLocalReferences(file.ExternalRefs);
        into = decoder.ConvertPlain(file.Names, 0, 0, data, static_cast<int>(pos), size, true, file.FunctionCache);
        pos += static_cast<std::size_t>(size);
    };
    formula(FirstFormula, FirstReserved);
    formula(SecondFormula, SecondReserved);
    FRanges->ReadRanges(record, pos, RecordName);
    // Kept for later use: Body encodes the formulas with these names, and ShallowCopy copies
    // tokens with this function cache.
    FWrite = file;
}

// Copies the definition but no ranges: the new rule starts with the empty list made by its
// constructor, and the caller fills it. The formulas are duplicated token list by token list, so
// changing one rule's references leaves the other's alone.
std::unique_ptr<TRangeEntry> TDataValidation::ShallowCopy() const {
    auto copy = std::make_unique<TDataValidation>();
    copy->ValidationType = ValidationType;
    copy->Condition = Condition;
    if (FirstFormula)
        copy->FirstFormula.reset(FirstFormula->CopyList(true, FWrite.FunctionCache));
    if (SecondFormula)
        copy->SecondFormula.reset(SecondFormula->CopyList(true, FWrite.FunctionCache));
    copy->AllowBlank = AllowBlank, copy->ShowDropDown = ShowDropDown, copy->ExplicitList = ExplicitList;
    copy->ShowErrorBox = ShowErrorBox, copy->ShowInputBox = ShowInputBox;
    copy->ErrorTitle = ErrorTitle, copy->ErrorText = ErrorText;
    copy->InputTitle = InputTitle, copy->InputText = InputText;
    copy->ErrorStyle = ErrorStyle, copy->ImeMode = ImeMode;
    copy->FirstReserved = FirstReserved, copy->SecondReserved = SecondReserved;
    copy->FWrite = FWrite;
    copy->FTokens = FTokens;
    return copy;
}

// Builds the part of a DV record that comes before the ranges. It is the same for each record of
// the rule, so WriteRecord builds it once and repeats it.
TBytes TDataValidation::Body() const {
    TBytes out;
    // The masks keep each value inside its own bits, so that one too large cannot spill into its
    // neighbours. ReadFromRecord uses the same masks and shifts.
    Put16(out, static_cast<unsigned>((ValidationType & 15) | (ErrorStyle & 7) << 4 | (ExplicitList ? 0x80 : 0) |
                                     (AllowBlank ? 0x100 : 0) | (ShowDropDown ? 0 : 0x200) | (ImeMode & 0x3F) << 10));
    Put16(out, static_cast<unsigned>((ShowInputBox ? 4 : 0) | (ShowErrorBox ? 8 : 0) | (Condition & 15) << 4));
    PutString(out, StoredText(InputTitle, TitleLimit));
    PutString(out, StoredText(ErrorTitle, TitleLimit));
    PutString(out, StoredText(InputText, InputTextLimit));
    PutString(out, StoredText(ErrorText, ErrorTextLimit));
    // Both formulas are written relative to this one cell, the anchor of the full range list, even
    // when only the ranges inside an area are being saved.
    const TCellAddress anchor = FRanges->AnchorCell();
    PutFormula(out, FirstFormula.get(), FirstReserved, FWrite, anchor);
    PutFormula(out, SecondFormula.get(), SecondReserved, FWrite, anchor);
    return out;
}

void TDataValidation::WriteRecord(IDataStream &stream, int n, const std::function<void(int)> &ranges) const {
    // A rule with no ranges to save writes no record at all, and the two size methods return 0 for
    // it in the same way.
    if (n == 0)
        return;
    const TBytes body = Body();
    const int fixed = static_cast<int>(body.size());
    // Ranges beyond one record's capacity go on in further records, each complete with header and
    // body: 1000 ranges take three, holding 432, 432 and 136. The size in the header covers the
    // body plus that record's ranges, so the callback must write exactly those.
    for (int i = 0; i < FRanges->RecordCount(n); ++i) {
        stream.WriteRecordHeader(DvRecordId, static_cast<std::uint16_t>(FRanges->RecordDataSize(i, n, fixed)));
        stream.WriteBytes(body, fixed);
        ranges(i);
    }
}

void TDataValidation::WriteRecords(IDataStream &stream) const {
    WriteRecord(stream, FRanges->Count(), [&](int i) { FRanges->WriteRecordRanges(stream, i); });
}

void TDataValidation::WriteRecordsInside(IDataStream &stream, const TXlsCellRange &area) const {
    // The count is taken with the same area that is passed on for writing. Were the two to differ,
    // the declared record sizes would no longer match the bytes written.
    const int n = FRanges->CountRangesInside(area);
    WriteRecord(stream, n, [&](int i) { FRanges->WriteRecordRangesInside(stream, i, area, n); });
}

// Has to agree with what WriteRecords puts out, so it builds the real body to measure it instead
// of estimating the length of the encoded texts and formulas.
std::int64_t TDataValidation::StoredSize() const {
    const int n = FRanges->Count();
    return n == 0 ? 0 : FRanges->StoredSize(n, static_cast<int>(Body().size()));
}

std::int64_t TDataValidation::StoredSizeInside(const TXlsCellRange &area) const {
    const int n = FRanges->CountRangesInside(area);
    return n == 0 ? 0 : FRanges->StoredSize(n, static_cast<int>(Body().size()));
}

void TDataValidation::ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info) {
    // The anchor is read before the base class moves the ranges. The formulas are still expressed
    // from the old position, and asking afterwards would resolve their relative references from
    // the wrong cell.
    const TCellAddress anchor = FRanges->AnchorCell();
    TRangeEntry::ShiftForInsert(area, rowCount, colCount, info);
    // The area is 0-based and the token update takes a 1-based block, while the anchor is passed
    // on 0-based.
    const TXlsCellRange block = TXlsCellRange::Create(area.Top + 1, area.Left + 1, area.Bottom + 1, area.Right + 1);
    for (auto *f : {FirstFormula.get(), SecondFormula.get()})
        if (f)
            TTokenManipulator::UpdateTokensForInsert(*f, block, anchor.Row, anchor.Col, rowCount, colCount, 0, 0,
                                                     FTokens, false, nullptr);
}

void TDataValidation::ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) {
    // As with inserting, the old anchor must be taken before the ranges move, since the stored
    // references are seen from there.
    const TCellAddress anchor = FRanges->AnchorCell();
    TRangeEntry::ShiftForMove(area, destRow, destCol, info);
    const TXlsCellRange block = TXlsCellRange::Create(area.Top + 1, area.Left + 1, area.Bottom + 1, area.Right + 1);
    for (auto *f : {FirstFormula.get(), SecondFormula.get()})
        if (f)
            TTokenManipulator::UpdateTokensForMove(*f, block, anchor.Row, anchor.Col, destRow + 1, destCol + 1, FTokens,
                                                   nullptr);
}

void TDataValidation::DropDeletedRefs(IDeletedRanges &ranges) {
    for (auto *f : {FirstFormula.get(), SecondFormula.get()})
        if (f)
            TTokenManipulator::UpdateTokensForDeletedRanges(*f, ranges);
}

// Compares what the rule demands and shows. Ranges and reserved words take no part, so two rules
// over different cells can still count as the same definition.
bool TDataValidation::SameDefinition(const TDataValidation &o) const {
    return ValidationType == o.ValidationType && Condition == o.Condition && AllowBlank == o.AllowBlank &&
           ShowDropDown == o.ShowDropDown && ExplicitList == o.ExplicitList && ShowErrorBox == o.ShowErrorBox &&
           ErrorStyle == o.ErrorStyle && ImeMode == o.ImeMode && ErrorTitle == o.ErrorTitle &&
           ErrorText == o.ErrorText && InputTitle == o.InputTitle && InputText == o.InputText &&
           ShowInputBox == o.ShowInputBox && SameFormula(FirstFormula.get(), o.FirstFormula.get()) &&
           SameFormula(SecondFormula.get(), o.SecondFormula.get());
}

void TDataValidation::AddRange(const TXlsCellRange &area) {
    FRanges->AddMerged(std::make_unique<TExcelRange>(area.Top, area.Left, area.Bottom, area.Right));
}

bool TDataValidation::FindRangeAt(int row, int col, TXlsCellRange &found) const {
    // Searches from the end, so if ranges overlap the one latest in the list is reported. Stored
    // bounds are 0-based and inclusive: a range with rows 2 to 5 holds row 5 and comes back as
    // rows 3 to 6.
    for (int i = FRanges->Count() - 1; i >= 0; --i) {
        const TExcelRange &r = FRanges->Items(i);
        if (row >= r.R1 && row <= r.R2 && col >= r.C1 && col <= r.C2) {
            found = TXlsCellRange::Create(r.R1 + 1, r.C1 + 1, r.R2 + 1, r.C2 + 1);
            return true;
        }
    }
    found.Clear();
    return false;
}

// Goes by token kind alone: one 3-D reference anywhere in the first formula is enough. For a rule
// that is not a list, or has no formula, cross stays false, so asking with want false gives true.
bool TDataValidation::CrossSheetListIs(bool want) const {
    bool cross = false;
    if (ValidationType == dvtList && FirstFormula)
        for (int i = FirstFormula->Count() - 1; i >= 0 && !cross; --i) {
            const int base = FirstFormula->GetItem(i)->GetBaseId();
            cross = base == tkRef3d || base == tkArea3d;
        }
    return cross == want;
}

namespace {

// A copy of the formula whose relative references point as they do from a cell rows and cols away.
std::unique_ptr<TParsedTokenList> ShiftedCopy(const TParsedTokenList &formula, int rows, int cols) {
    // Works on a copy because the rule's own formula must stay as seen from the anchor for the
    // next cell. With rows 3, a relative row 2 becomes 5 and an absolute row 2 stays 2.
    std::unique_ptr<TParsedTokenList> copy(formula.CopyList(false, nullptr));
    for (TBaseParsedToken *t : copy->Tokens()) {
        if (t->GetBaseId() == tkRef) {
            auto *r = static_cast<TRefToken *>(t);
            r->Row += r->RowAbsolute ? 0 : rows;
            r->Col = static_cast<std::int16_t>(r->Col + (r->ColAbsolute ? 0 : cols));
        } else if (t->GetBaseId() == tkArea) {
            auto *a = static_cast<TAreaToken *>(t);
            a->Row1 += a->Row1Absolute ? 0 : rows;
            a->Row2 += a->Row2Absolute ? 0 : rows;
            a->Col1 = static_cast<std::int16_t>(a->Col1 + (a->Col1Absolute ? 0 : cols));
            a->Col2 = static_cast<std::int16_t>(a->Col2 + (a->Col2Absolute ? 0 : cols));
        }
    }
    return copy;
}

// A formula cell counts with its last value.
TCellValue CellResult(const TCellValue &v) {
    if (!v.IsFormula())
        return v;
    const TSingleFormulaValue &r = v.FormulaResult;
    if (r.IsNumber())
        return TCellValue::FromNumber(r.AsNumber());
    if (r.IsString())
        return TCellValue::FromText(r.AsString());
    if (r.IsBoolean())
        return TCellValue::FromBoolean(r.AsBoolean());
    if (r.IsError())
        return TCellValue::FromError(r.AsErrorCode());
    // A result of any other kind counts as an empty cell, which the checks then judge by
    // AllowBlank.
    return TCellValue::Empty();
}

// Gives the text that list matching and text length work on, independent of cell format and
// locale. Formula cells have to pass through CellResult first, as a formula value would fall
// through to the empty text.
std::u16string ValueText(const TCellValue &v) {
    if (v.IsString())
        return v.AsText();
    if (v.IsNumber() || v.IsDateTime())
        return FloatToTextInvariant(v.Number);
    if (v.IsBoolean())
        return v.Number != 0 ? u"TRUE" : u"FALSE";
    return {};
}

} // namespace

TFormulaValue TDataValidation::Evaluate(TExcelFile &book, int sheet, int row, int col,
                                        const TParsedTokenList &formula) const {
    // The distance from the anchor to the tested cell is what the relative references move by: for
    // row 6 and anchor row 1 it is 5, so a reference to row 1 reads row 6.
    const TCellAddress anchor = FRanges->AnchorCell();
    auto shifted = ShiftedCopy(formula, row - anchor.Row, col - anchor.Col);
    TFormulaTextOptions options;
    options.Workbook = &book;
    options.Sheet = sheet;
    options.CellRow = row;
    options.CellCol = col;
    options.ExactNumbers = true;
    // The formula is turned back into text and evaluated as if it stood in the tested cell. Row
    // and column are 0-based up to here and 1-based for the workbook call.
    return book.EvaluateFormulaOnSheet(sheet, row + 1, col + 1, FormulaToText(*shifted, options));
}

bool TDataValidation::CompareWithCondition(TExcelFile &book, int sheet, int row, int col, double x) const {
    if (!FirstFormula)
        return false;
    const TSingleFormulaValue lo = Evaluate(book, sheet, row, col, *FirstFormula).ToSingle();
    // A bound that evaluates to nothing, such as a reference to a blank cell, leaves the verdict
    // to AllowBlank. A text or error bound fails the cell.
    if (lo.IsEmpty())
        return AllowBlank;
    if (!lo.IsNumber())
        return false;
    const double a = lo.AsNumber();
    double b = 0;
    // The second formula is evaluated only for the two range conditions, and a missing or
    // non-numeric result fails both. It sets b, so it has to stay on the left of && below, ahead
    // of the comparisons that use b.
    auto upper = [&] {
        if (!SecondFormula)
            return false;
        const TSingleFormulaValue hi = Evaluate(book, sheet, row, col, *SecondFormula).ToSingle();
        if (!hi.IsNumber())
            return false;
        b = hi.AsNumber();
        return true;
    };
    switch (Condition) {
    // Both limits belong to the range: with 1 and 10, the value 10 passes dvcBetween and fails
    // dvcNotBetween.
    case dvcBetween: return upper() && a <= x && x <= b;
    case dvcNotBetween: return upper() && (x < a || x > b);
    case dvcEqual: return x == a;
    case dvcNotEqual: return x != a;
    case dvcGreaterThan: return x > a;
    case dvcLessThan: return x < a;
    case dvcGreaterThanOrEqual: return x >= a;
    case dvcLessThanOrEqual: return x <= a;
    default: return false;
    }
}

// Tries the formula as a reference first, since a list needs the cells themselves and not just
// their values. Exactly one output is meaningful: cells when it returns true, value when it
// returns false. The caller must have made sure that FirstFormula is set.
bool TDataValidation::ListSourceCells(TExcelFile &book, int sheet, int row, int col, TXls3DRange &cells,
                                      TFormulaValue &value) const {
    const TCellAddress anchor = FRanges->AnchorCell();
    auto shifted = ShiftedCopy(*FirstFormula, row - anchor.Row, col - anchor.Col);
    TWorkbookInfo info(&book, sheet, row, col, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue ref;
    shifted->EvalFormulaRef(&info, &state, ref, 0);
    cells.Clear();
    if (ref.IsCellAddress()) {
        const TAddress a = ref.AsAddresses().front();
        cells = TXls3DRange::Create(a.Sheet, a.Sheet, a.Row, a.Col, a.Row, a.Col);
    } else if (ref.IsCellRange()) {
        const std::vector<TAddress> ends = ref.AsRangeAddresses();
        if (ends.size() == 2)
            cells = TXls3DRange::Create(ends[0].Sheet, ends[1].Sheet, ends[0].Row, ends[0].Col, ends[1].Row,
                                        ends[1].Col);
    } else if (ref.IsRange3D()) {
        cells = ref.AsRange3D();
    }
    // Not a reference, for instance a literal list or a computed array, so the formula is
    // evaluated for its value instead.
    if (!cells.HasValue) {
        value = Evaluate(book, sheet, row, col, *FirstFormula);
        return false;
    }
    // Only cells of one sheet make a list; a whole column looks no further than its used rows.
    if (cells.Sheet1 != cells.Sheet2 || cells.Sheet1 < 1 || cells.Sheet1 > book.SheetCount()) {
        cells.Clear();
        value = TFormulaValue::FromError(ErrRef);
        return false;
    }
    // With 20 used rows, a source over a whole column ends at row 20. If the used rows end above
    // the source's top, Bottom falls below Top and the callers' loops simply do not run.
    cells.Bottom = std::min(cells.Bottom, book.RowCountOnSheet(cells.Sheet1));
    return true;
}

bool TDataValidation::CheckList(TExcelFile &book, int sheet, int row, int col, const TCellValue &value) const {
    if (value.IsEmpty() && AllowBlank)
        return true;
    if (!FirstFormula)
        return false;
    // Matching is done on text, exact and case-sensitive, so a number in the cell can match a list
    // item written as text.
    const std::u16string text = ValueText(value);
    TXls3DRange cells;
    TFormulaValue result;
    if (ListSourceCells(book, sheet, row, col, cells, result)) {
        for (int r = cells.Top; r <= cells.Bottom; ++r)
            for (int c = cells.Left; c <= cells.Right; ++c) {
                int format = 0;
                const TCellValue item = CellResult(book.ReadCellOnSheet(cells.Sheet1, r, c, format));
                // Blank source cells are skipped; otherwise their empty text would match an empty
                // cell even when AllowBlank is off.
                if (!item.IsEmpty() && ValueText(item) == text)
                    return true;
            }
        return false;
    }
    const TSingleFormulaValue single = result.ToSingle();
    if (!single.IsString())
        return false;
    // Items are separated by NUL characters.
    const std::u16string &items = single.AsString();
    std::size_t start = 0;
    // The bound is <= so that the last item, which has no NUL after it, is still compared. For
    // "a", NUL, "b" the size is 3 and start runs 0, 2, 4: two items, then the loop ends.
    while (start <= items.size()) {
        const std::size_t end = std::min(items.find(u'\0', start), items.size());
        if (items.compare(start, end - start, text) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool TDataValidation::CheckCell(TExcelFile &book, int sheet, int row, int col) const {
    int format = 0;
    // A formula cell is judged by its stored result, so the checks below only meet plain values.
    const TCellValue value = CellResult(book.ReadCellOnSheet(sheet, row + 1, col + 1, format));
    switch (ValidationType) {
    case dvtWholeNumber:
    case dvtDecimal:
    case dvtDate:
    case dvtTime: {
        if (value.IsEmpty())
            return AllowBlank;
        if (!value.IsNumber() && !value.IsDateTime() && !value.IsBoolean())
            return false;
        // The round trip through an integer drops the fraction: 3.5 becomes 3 and fails, 4.0
        // passes. The other numeric types skip this test.
        if (ValidationType == dvtWholeNumber && value.Number != static_cast<double>(static_cast<long long>(value.Number)))
            return false;
        return CompareWithCondition(book, sheet, row, col, value.Number);
    }
    case dvtTextLength:
        if (value.IsEmpty())
            return AllowBlank;
        // Length is taken from the format-free text, so a cell holding TRUE counts 4 characters
        // however it is shown.
        return CompareWithCondition(book, sheet, row, col, static_cast<double>(ValueText(value).size()));
    case dvtList: return CheckList(book, sheet, row, col, value);
    case dvtCustom: {
        if (AllowBlank && value.IsEmpty())
            return true;
        if (!FirstFormula)
            return false;
        const TSingleFormulaValue result = Evaluate(book, sheet, row, col, *FirstFormula).ToSingle();
        if (result.IsEmpty())
            return AllowBlank;
        // A custom rule passes on TRUE or on a number other than 0; a text or error result fails
        // the cell.
        return result.IsBoolean() ? result.AsBoolean() : result.IsNumber() && result.AsNumber() != 0;
    }
    default: return true;
    }
}

void TDataValidation::CollectInvalidCells(TExcelFile &book, int sheet, int limit, std::vector<TCellAddress> &out) const {
    const std::u16string name = book.GetSheetName(sheet);
    // A rule over whole columns or rows looks at no cell past the used area.
    const int lastRow = book.RowCountOnSheet(sheet) - 1, lastCol = book.ColCountOnSheet(sheet, true) - 1;
    // The limit is looked at between ranges, so a range is always reported whole.
    for (int i = 0; i < FRanges->Count(); ++i) {
        const TExcelRange &r = FRanges->Items(i);
        for (int row = r.R1; row <= std::min(r.R2, lastRow); ++row)
            for (int col = r.C1; col <= std::min(r.C2, lastCol); ++col)
                if (!CheckCell(book, sheet, row, col))
                    out.emplace_back(name, row + 1, col + 1, false, false);
        // Counts everything in out, including cells it held before the call, so one limit can span
        // several rules. With a limit of 10, a first range yielding 12 cells reports all 12 and
        // the next range is not looked at.
        if (limit > 0 && static_cast<int>(out.size()) >= limit)
            return;
    }
}

std::vector<std::u16string> TDataValidation::ListItems(TExcelFile &book, int sheet, int row, int col) const {
    std::vector<std::u16string> items;
    if (ValidationType != dvtList || !FirstFormula)
        return items;
    TXls3DRange cells;
    TFormulaValue result;
    if (ListSourceCells(book, sheet, row, col, cells, result)) {
        for (int r = cells.Top; r <= cells.Bottom; ++r)
            for (int c = cells.Left; c <= cells.Right; ++c) {
                int format = 0;
                if (book.ReadCellOnSheet(cells.Sheet1, r, c, format).IsEmpty())
                    continue;
                TUIColor color;
                // Offers the text as the cell displays it, number format included, whereas
                // CheckList compares the format-free text from ValueText.
                items.push_back(book.ReadCellAsDisplayText(cells.Sheet1, r, c, color, -1).ToString());
            }
    } else if (result.IsArray()) {
        for (int r = 0; r < result.DimLength(0); ++r)
            for (int c = 0; c < result.DimLength(1); ++c) {
                const TSingleFormulaValue v = result.GetElement(r, c);
                if (!v.IsEmpty())
                    items.push_back(v.ToString());
            }
    } else if (result.IsString()) {
        // A literal list: items separated by NUL characters.
        const std::u16string text = result.AsString();
        std::size_t start = 0;
        // Splits as CheckList does, so both see the same items. Empty items are kept: two NULs in
        // a row yield an empty entry between them.
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(u'\0', start), text.size());
            items.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return items;
}

} // namespace sheet
