/*
 * Translates between the bytes of conditional-format records and rule objects. ToRule reads a CF
 * or CF12 record front to back: lengths, format block, formulas, then for CF12 the template and a
 * type block. ApplyToRule later lays the attributes of a CFEX over a rule that a CF gave. A rule's
 * format, where it has one, goes into the shared TLocalDxfs list and the rule keeps its index
 * there. The write functions and RuleTemplate go the other way, so their tables and byte positions
 * have to stay in step with the readers.
 */
#include "sheet/workbook/condfmt/CondFmtRecords.h"

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/DxfnBlock.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// ReadTemplate applies a parameter block of exactly this size, which lets ApplyCfTemplate index
// the bytes without checks of its own.
constexpr int TemplateParamSize = 16;

std::u16string RecordName(int id) {
    switch (id) {
    case CondFmtRecordId: return u"CONDFMT";
    case CondFmt12RecordId: return u"CONDFMT12";
    case CfRecordId: return u"CF";
    case Cf12RecordId: return u"CF12";
    default: return u"CFEX";
    }
}

// Appends an empty format and returns its index, 0 for the first one.
int NewLocalDxf(TLocalDxfs &localDxfs) {
    localDxfs.push_back(std::make_unique<TDXFRecord>());
    return static_cast<int>(localDxfs.size()) - 1;
}

// Gives null for -1, the DxfId of colour scale, data bar and icon set rules, and for an index past
// the end.
TDXFRecord *LocalDxf(TLocalDxfs &localDxfs, int dxfId) {
    return dxfId >= 0 && dxfId < static_cast<int>(localDxfs.size()) ? localDxfs[dxfId].get() : nullptr;
}

// For kinds whose condition follows from Kind and its settings, so that the formula read from the
// record is no longer needed.
void DropFormulas(TConditionalFormatRuleDXF &rule) {
    rule.Formula1.reset();
    rule.Formula2.reset();
}

bool IsFunction(const TBaseParsedToken *token, std::u16string_view name) {
    auto *f = dynamic_cast<const TBaseFunctionToken *>(token);
    return f && f->FunctionData && f->FunctionData->FunctionName == name;
}
bool IsText(const TBaseParsedToken *token) {
    return token->GetId() == tkStr;
}
bool IsCellRef(const TBaseParsedToken *token) {
    const int base = token->GetBaseId();
    return base == tkRef || base == tkRefN;
}

// The text rules a writer puts into a CF record as a formula, recognised by their tokens.
void DetectTextRule(TConditionalFormatRuleDXF &rule, int kind) {
    if (!rule.Formula1)
        return;
    // Tokens stand in postfix order, operands before their function. NOT(ISERROR(SEARCH("ab",A1)))
    // gives text, reference, SEARCH, ISERROR, NOT: five tokens for kind 0, and the first four for
    // kind 1.
    const auto &t = rule.Formula1->Tokens();
    const TBaseParsedToken *text = nullptr;
    int newKind = -1;
    switch (kind) {
    case 0:
    case 1: {
        const std::size_t n = kind == 0 ? 5 : 4;
        if (t.size() == n && IsText(t[0]) && IsCellRef(t[1]) && IsFunction(t[2], u"SEARCH") &&
            IsFunction(t[3], u"ISERROR") && (kind == 1 || IsFunction(t[4], u"NOT")))
            text = t[0], newKind = kind == 0 ? cfkContainsText : cfkNotContainsText;
        break;
    }
    // LEFT(A1,LEN("ab"))="ab" gives reference, text, LEN, LEFT, text and the closing token 0x0B,
    // six in all. Kind 3 has RIGHT in place of LEFT.
    case 2:
    case 3:
        if (t.size() == 6 && IsCellRef(t[0]) && IsText(t[1]) && IsFunction(t[2], u"LEN") &&
            IsFunction(t[3], kind == 2 ? u"LEFT" : u"RIGHT") && IsText(t[4]) && t[5]->GetId() == 0x0B)
            text = t[1], newKind = kind == 2 ? cfkBeginsWith : cfkEndsWith;
        break;
    default: break;
    }
    // A formula of another shape leaves kind and formula as they were read.
    if (!text)
        return;
    // The bare text stays as Formula1, the shape SingleText looks for when the rule is written.
    // The token is copied because the assignment destroys the old list that text points into.
    rule.Formula1 = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{text->CopyToken()});
    rule.Kind = newKind;
}

void SetTimePeriod(TConditionalFormatRuleDXF &rule, int period) {
    rule.Kind = cfkTimePeriod;
    rule.TimePeriod = period;
    DropFormulas(rule);
}

// Below and equal come from the template number, 26 being below without equal. The deviation count
// is in parameter bytes 0 and 1, where WriteTemplateParams puts it.
void SetAboveAverage(TConditionalFormatRuleDXF &rule, bool below, bool equal, std::span<const std::uint8_t> p) {
    rule.Kind = cfkAboveAverage;
    rule.Below = below;
    rule.EqualAverage = equal;
    rule.StdDevCount = ReadUInt16LE(p, 0);
}

// The block is taken from the reader whatever its size, so that a type block behind it is still
// found when the size is not 16 and the template is ignored.
void ReadTemplate(TCfReader &r, TConditionalFormatRuleDXF &rule, int templateNumber) {
    const int cb = r.U8();
    auto params = r.Bytes(static_cast<std::size_t>(cb));
    if (cb == TemplateParamSize)
        ApplyCfTemplate(rule, templateNumber, params);
}

// A single constant of a formula, when it is one integer or one number.
bool SingleNumber(const TParsedTokenList *formula, double &value) {
    // A negative number kept as a number and a minus is two tokens and does not count as a single
    // one.
    if (!formula || formula->Count() != 1)
        return false;
    const TBaseParsedToken *t = formula->GetItem(0);
    if (auto *i = dynamic_cast<const TIntDataToken *>(t)) {
        value = i->Value;
        return true;
    }
    if (auto *n = dynamic_cast<const TNumDataToken *>(t)) {
        value = n->Value;
        return true;
    }
    return false;
}

// After the head come n thresholds, each followed by an 8-byte position, then n pairs of position
// and colour. The positions are skipped, as WriteColorScale works them out again from the index.
// rule.ColorScale must exist already; ToRule creates it for type 3.
void ReadColorScale(TCfReader &r, TConditionalFormatRuleDXF &rule, const TCondFmtContext &file) {
    r.Skip(3);
    const int n = r.U8();
    r.Skip(2); // gradient count and flags
    auto &scale = *rule.ColorScale;
    for (int i = 0; i < n; ++i) {
        scale.Values.Add(ReadValueObject(r, file));
        r.Skip(8);
    }
    for (int i = 0; i < n; ++i) {
        r.Skip(8);
        scale.Colors.push_back(ReadCfColor(r));
    }
}

void ReadDataBar(TCfReader &r, TConditionalFormatRuleDXF &rule, const TCondFmtContext &file) {
    auto &bar = *rule.DataBar;
    r.Skip(3);
    // Bit 0 is the direction and bit 1 hides the value, so flags 3 gives a right-to-left bar
    // without its number.
    const int flags = r.U8();
    bar.Direction = flags & 1 ? dbdRightToLeft : dbdContext;
    bar.ShowValue = !(flags & 2);
    bar.MinLength = r.U8();
    bar.MaxLength = r.U8();
    bar.Colors.FillColor = ReadCfColor(r);
    for (int i = 0; i < 2; ++i)
        bar.Values.Add(ReadValueObject(r, file));
    // What the record does not carry.
    bar.Gradient = true;
    bar.NegativeBarColorSameAsPositive = true;
    bar.NegativeBarBorderColorSameAsPositive = true;
    bar.AxisPosition = dbaNone;
}

void ReadFilter(TCfReader &r, TConditionalFormatRuleDXF &rule) {
    const int cb = r.U16();
    const std::size_t start = r.Position();
    // Checked before subspan, whose count must not pass the end of the data. The second reader
    // ends with this block, so a short block does not run into the bytes behind it.
    r.Need(static_cast<std::size_t>(cb));
    TCfReader f(r.Data().subspan(0, start + static_cast<std::size_t>(cb)), start, r.Name());
    f.U8();
    const int flags = f.U8();
    // Bit 0 set means top and bit 1 percent: flags 3 with rank 10 is the top 10 percent, flags 0
    // the bottom 10 items.
    rule.Bottom = !(flags & 1);
    rule.Percent = flags & 2;
    rule.Rank = f.U16();
    // r has not moved while f was reading, so this steps over the whole block, with any bytes
    // after the rank.
    r.Skip(static_cast<std::size_t>(cb));
}

void ReadIconSet(TCfReader &r, TConditionalFormatRuleDXF &rule, const TCondFmtContext &file) {
    auto &icons = *rule.IconSet;
    r.Skip(3);
    const int states = r.U8();
    // The record counts icon sets from 0 and the model from 1; WriteIconSet subtracts the 1 again.
    icons.IconSetKind = r.U8() + 1;
    const int flags = r.U8();
    icons.ShowValue = !(flags & 1);
    icons.Reverse = flags & 4;
    // Each threshold is followed by the Gte byte, true for 1 alone, and by four bytes that are
    // skipped here and written as zeros.
    for (int i = 0; i < states; ++i) {
        auto value = ReadValueObject(r, file);
        value->Gte = r.U8() == 1;
        r.Skip(4);
        icons.Values.Add(std::move(value));
    }
}

} // namespace

// The decoder gets the whole data with a start and a length and does not move r, hence the length
// check before it and the skip after it.
std::unique_ptr<TParsedTokenList> ReadCfFormula(TCfReader &r, int length, const TCondFmtContext &file) {
    if (length <= 0)
        return nullptr;
    r.Need(static_cast<std::size_t>(length));
    TFormulaConvertBiff8ToInternal decoder;
    decoder.SetLocalReferences(file.ExternalRefs);
    auto list = decoder.ConvertPlain(file.Names, 0, 0, r.Data(), static_cast<int>(r.Position()), length, true,
                                     file.FunctionCache);
    r.Skip(static_cast<std::size_t>(length));
    return list;
}

// Returns the bytes and, apart from them, the length of the token part, which is what a record's
// length field states. A null or empty formula gives no bytes and length 0, which ReadCfFormula
// turns back into null.
TBytes CfFormulaBytes(const TParsedTokenList *formula, const TCondFmtContext &file, int &tokenPartLength) {
    TBytes bytes;
    tokenPartLength = 0;
    if (formula && !formula->IsEmpty()) {
        // Called for its check alone: the result is dropped, and a formula over the limit raises
        // before any bytes are made.
        TTokenManipulator::Biff8FormulaLength(*formula, TFormulaType::CondFmt); // core error 10 when too long
        TFormulaConvertInternalToBiff8::Convert(file.Names, *formula, TFormulaType::CondFmt, bytes, tokenPartLength);
    }
    return bytes;
}

// Type 1 and types without a case become cfvoNum. With length 0 the value is an 8-byte number,
// kept as a formula of one number token, so that the value is in Formula either way. Minimum and
// maximum have no number, and reading eight bytes for them would shift the rest of the block.
std::unique_ptr<TConditionalFormatValueObjectDXF> ReadValueObject(TCfReader &r, const TCondFmtContext &file) {
    auto value = std::make_unique<TConditionalFormatValueObjectDXF>();
    const int type = r.U8();
    switch (type) {
    case 2: value->ValueType = cfvoMin; break;
    case 3: value->ValueType = cfvoMax; break;
    case 4: value->ValueType = cfvoPercent; break;
    case 5: value->ValueType = cfvoPercentile; break;
    case 7: value->ValueType = cfvoFormula; break;
    default: value->ValueType = cfvoNum; break;
    }
    const int cce = r.U16();
    if (cce > 0)
        value->Formula = ReadCfFormula(r, cce, file);
    else if (value->ValueType != cfvoMin && value->ValueType != cfvoMax)
        value->Formula =
            std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TNumDataToken(r.Double())});
    value->HasExternalRefs = HasExternalRefTokens(value->Formula.get());
    return value;
}

void WriteValueObject(const TConditionalFormatValueObjectDXF &value, const TCondFmtContext &file, TCfWriter &w) {
    // Value types without a case below are written as 2, the minimum.
    int type = 2;
    switch (value.ValueType) {
    case cfvoNum: type = 1; break;
    case cfvoPercent: type = 4; break;
    case cfvoMax:
    case cfvoAutoMax: type = 3; break;
    case cfvoFormula: type = 7; break;
    case cfvoPercentile: type = 5; break;
    default: break;
    }
    w.U8(static_cast<unsigned>(type));
    // Minimum and maximum end after the zero length, since ReadValueObject expects no number
    // there. A formula the object still holds is not written.
    if (type == 2 || type == 3) {
        w.U16(0);
        return;
    }
    double number = 0;
    // A threshold without formula is written as the number 0, which is what it stands for.
    if (!value.Formula || value.Formula->IsEmpty() || SingleNumber(value.Formula.get(), number)) {
        // A percent threshold of 50 gives type 4, length 0 and the double 50.0, eleven bytes in
        // all. A cfvoFormula that is just a number also comes here and keeps type 7.
        w.U16(0);
        w.Double(number);
        return;
    }
    int part = 0;
    const TBytes bytes = CfFormulaBytes(value.Formula.get(), file, part);
    w.U16(static_cast<unsigned>(part));
    w.Append(bytes);
}

// Takes 16 bytes for every type, because type, value and tint are read before the switch; the
// fields behind the colour depend on that. Unknown types give the default colour. A tint outside
// -1 to 1 is cut to the nearer end, so 1.5 becomes 1.
TExcelColor ReadCfColor(TCfReader &r) {
    const std::uint32_t type = r.U32();
    const std::uint32_t value = r.U32();
    double tint = r.Double();
    if (tint < -1)
        tint = -1;
    if (tint > 1)
        tint = 1;
    TExcelColor c;
    switch (type) {
    case 0: break; // automatic, as it is written
    case 1: c = ColorFromIcv(static_cast<int>(value & 0xFF)); break;
    // Red is the lowest byte: 0xFF332211 gives red 0x11, green 0x22 and blue 0x33, and the top
    // byte is ignored.
    case 2: c = ExcelColorFromRgbBytes(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF, tint); break;
    case 3:
        c.ColorType = ctTheme;
        c.Value = value;
        c.Tint = tint;
        break;
    default: break;
    }
    return c;
}

void WriteCfColor(const TExcelColor &color, TCfWriter &w) {
    switch (color.ColorType) {
    case ctAutomatic:
        w.U32(0);
        w.U32(0);
        break;
    case ctRGB: {
        // The model holds red in the highest of its three bytes: 0x112233 goes out as 11 22 33 FF,
        // which ReadCfColor, reading little-endian, finds with red lowest.
        const std::uint32_t rgb = color.Value;
        w.U32(2);
        w.U8(rgb >> 16 & 0xFF);
        w.U8(rgb >> 8 & 0xFF);
        w.U8(rgb & 0xFF);
        w.U8(0xFF);
        break;
    }
    case ctTheme:
        w.U32(3);
        w.U32(color.Value);
        break;
    case ctIndexed: {
        // Model index 1 becomes 8 and 56 becomes 63. What falls outside 8 to 63, such as model
        // index 0 with its 7, is written as 127.
        const int icv = static_cast<int>(color.Value) + 7;
        w.U32(1);
        w.U32(icv < 8 || icv > 63 ? 127 : static_cast<std::uint32_t>(icv));
        break;
    }
    default: RaiseXlsAdapterError(4);
    }
    w.Double(color.Tint);
}

// p must hold at least three bytes, as top N reads its rank from bytes 1 and 2. Numbers without a
// case, 0 and 1 among them, leave the rule as its record made it. Call it after the formulas are
// read, because some cases clear them and the text case examines them.
void ApplyCfTemplate(TConditionalFormatRuleDXF &rule, int templateNumber, std::span<const std::uint8_t> p) {
    switch (templateNumber) {
    case 2: rule.Kind = cfkColorScale; break;
    case 3: rule.Kind = cfkDataBar; break;
    case 4: rule.Kind = cfkIconSet; break;
    case 5:
        rule.Kind = cfkTopN;
        rule.Bottom = !(p[0] & 1);
        rule.Percent = p[0] & 2;
        rule.Rank = ReadUInt16LE(p, 1);
        break;
    case 7:
        rule.Kind = cfkUniqueValues;
        DropFormulas(rule);
        break;
    case 8: DetectTextRule(rule, p[0]); break;
    case 9:
    case 10:
    case 11:
    case 12:
        // Needs the four kinds from cfkContainsBlanks on to be consecutive, in the order
        // RuleTemplate lists them: 11 gives cfkContainsBlanks + 2, the kind for errors.
        rule.Kind = cfkContainsBlanks + templateNumber - 9;
        DropFormulas(rule);
        break;
    case 15: SetTimePeriod(rule, tpToday); break;
    case 16: SetTimePeriod(rule, tpTomorrow); break;
    case 17: SetTimePeriod(rule, tpYesterday); break;
    case 18: SetTimePeriod(rule, tpLast7Days); break;
    case 19: SetTimePeriod(rule, tpLastMonth); break;
    case 20: SetTimePeriod(rule, tpNextMonth); break;
    case 21: SetTimePeriod(rule, tpThisWeek); break;
    case 22: SetTimePeriod(rule, tpNextWeek); break;
    case 23: SetTimePeriod(rule, tpLastWeek); break;
    case 24: SetTimePeriod(rule, tpThisMonth); break;
    case 25: SetAboveAverage(rule, false, false, p); break;
    case 26: SetAboveAverage(rule, true, false, p); break;
    case 27: rule.Kind = cfkDuplicateValues; break;
    case 29: SetAboveAverage(rule, false, true, p); break;
    case 30: SetAboveAverage(rule, true, true, p); break;
    default: break;
    }
}

namespace {

// True for the form DetectTextRule leaves. A text rule with another formula, say a cell reference,
// is written under template 1 instead of 8.
bool SingleText(const TConditionalFormatRuleDXF &rule) {
    return rule.Formula1 && rule.Formula1->Count() == 1 && rule.Formula1->GetItem(0)->GetId() == tkStr;
}

// Indexed by the period constant; each entry must be the number for which ApplyCfTemplate sets
// that same period. A period outside 0 to 9 gives 1, on which ApplyCfTemplate does nothing.
int TimePeriodTemplate(int period) {
    static constexpr int Templates[] = {15, 17, 16, 18, 24, 19, 20, 21, 23, 22};
    return period >= 0 && period <= 9 ? Templates[period] : 1;
}

// Same index as TimePeriodTemplate but another numbering: period 2 has template 16 and code 6. The
// code is not used on reading, where the template number alone gives the period.
int TimePeriodParamCode(int period) {
    static constexpr int Codes[] = {0, 1, 6, 2, 9, 5, 8, 3, 4, 7};
    return period >= 0 && period <= 9 ? Codes[period] : 0;
}

} // namespace

int RuleTemplate(const TConditionalFormatRuleDXF &rule) {
    switch (rule.Kind) {
    case cfkCellIs: return 0;
    case cfkColorScale: return 2;
    case cfkDataBar: return 3;
    case cfkIconSet: return 4;
    case cfkTopN: return 5;
    case cfkUniqueValues: return 7;
    case cfkContainsText:
    case cfkNotContainsText:
    case cfkBeginsWith:
    case cfkEndsWith: return SingleText(rule) ? 8 : 1;
    case cfkContainsBlanks: return 9;
    case cfkNotContainsBlanks: return 10;
    case cfkContainsErrors: return 11;
    case cfkNotContainsErrors: return 12;
    case cfkTimePeriod: return TimePeriodTemplate(rule.TimePeriod);
    // Neither flag gives 25, Below 26, EqualAverage 29 and both 30, the numbers ApplyCfTemplate
    // takes apart again.
    case cfkAboveAverage: return rule.Below ? (rule.EqualAverage ? 30 : 26) : (rule.EqualAverage ? 29 : 25);
    case cfkDuplicateValues: return 27;
    default: return 1;
    }
}

// The block is filled with zeros first and fields are set in place, so every kind writes 16 bytes.
// The top 10 percent becomes 03 0A 00 and thirteen zeros.
void WriteTemplateParams(const TConditionalFormatRuleDXF &rule, TCfWriter &w) {
    const std::size_t at = w.Size();
    w.Zeros(TemplateParamSize);
    switch (rule.Kind) {
    case cfkTopN:
        w.Data[at] = static_cast<std::uint8_t>((rule.Bottom ? 0 : 1) + (rule.Percent ? 2 : 0));
        w.Put16At(at + 1, static_cast<unsigned>(rule.Rank));
        break;
    case cfkContainsText:
    case cfkNotContainsText:
    case cfkBeginsWith:
    case cfkEndsWith:
        // Gives 0 to 3 for contains, not contains, begins and ends, the numbers DetectTextRule
        // switches on, so the four constants must keep that order.
        if (SingleText(rule))
            w.Data[at] = static_cast<std::uint8_t>(rule.Kind - cfkContainsText);
        break;
    case cfkTimePeriod: w.Data[at] = static_cast<std::uint8_t>(TimePeriodParamCode(rule.TimePeriod)); break;
    case cfkAboveAverage: w.Put16At(at, static_cast<unsigned>(rule.StdDevCount)); break;
    default: break;
    }
}

// CONDFMT12 has a 12-byte header, after which both records share one layout. The 14 bytes checked
// are rule count, id, bounding range and the start of the range list, so a CONDFMT12 needs at
// least 26.
TCondFmtRecord::TCondFmtRecord(int id, TBytes data)
    : TxBaseRecord(id, std::move(data)), FStructOffset(id == CondFmt12RecordId ? 12 : 0) {
    CheckBodyHolds(Data, 0, static_cast<std::size_t>(FStructOffset) + 14, RecordName(id));
}

// The bounding range ahead of the list is not read. The list starts at 12 in a CONDFMT and at 24
// in a CONDFMT12.
std::unique_ptr<TRangeValuesList> TCondFmtRecord::ReadRanges() const {
    auto ranges = std::make_unique<TRangeValuesList>(TRangeListSettings::ConditionalFormat());
    ranges->ReadRanges(*this, static_cast<std::size_t>(FStructOffset) + 12, RecordName(Id));
    return ranges;
}

std::unique_ptr<TConditionalFormatRuleDXF> TCFRecord::ToRule(TLocalDxfs &localDxfs,
                                                             const TCondFmtContext &file) const {
    TCfReader r(Data, 0, u"CF");
    const int ct = r.U8();
    const int cp = r.U8();
    const int cce1 = r.U16();
    const int cce2 = r.U16();
    // Only 1 and 2 are rule types; other writers put 0 in records of kinds they cannot state, whose
    // formula is then a bare operand that would match every cell.
    if (ct != 1 && ct != 2)
        return nullptr;
    // The format block lies between the lengths and the formulas and has to be read first.
    // Rejected types have returned by now, so they leave no unused entry in localDxfs.
    auto dxf = ReadDxf(file.Formats, r);
    localDxfs.push_back(std::move(dxf));
    auto rule = std::make_unique<TConditionalFormatRuleDXF>(cfkExpression, true, 0,
                                                            static_cast<int>(localDxfs.size()) - 1, u"");
    rule->Formula1 = ReadCfFormula(r, cce1, file);
    if (ct == 1) {
        rule->Formula2 = ReadCfFormula(r, cce2, file);
        rule->Operator = cp;
        rule->Kind = cfkCellIs;
    }
    rule->HasExternalRefs = HasExternalRefTokens(rule->Formula1.get()) || HasExternalRefTokens(rule->Formula2.get());
    return rule;
}

// Types 1, 2 and 5 get a local format of their own. Types 3, 4 and 6 keep DxfId -1 and get the
// object that their type block fills at the end.
std::unique_ptr<TConditionalFormatRuleDXF> TCF12Record::ToRule(TLocalDxfs &localDxfs,
                                                               const TCondFmtContext &file) const {
    TCfReader r(Data, 12, u"CF12");
    const int ct = r.U8();
    const int cp = r.U8();
    const int cce1 = r.U16();
    const int cce2 = r.U16();
    std::unique_ptr<TConditionalFormatRuleDXF> rule;
    switch (ct) {
    case 1:
    case 2:
    case 5: {
        const int kind = ct == 1 ? cfkCellIs : ct == 2 ? cfkExpression : cfkTopN;
        rule = std::make_unique<TConditionalFormatRuleDXF>(kind, true, 0, NewLocalDxf(localDxfs), u"");
        if (ct == 1)
            rule->Operator = cp;
        break;
    }
    case 3:
        rule = std::make_unique<TConditionalFormatRuleDXF>(cfkColorScale, true, 0, -1, u"");
        rule->ColorScale = std::make_unique<TConditionalFormatDefColorScaleDXF>();
        break;
    case 4:
        rule = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, true, 0, -1, u"");
        rule->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
        break;
    case 6:
        rule = std::make_unique<TConditionalFormatRuleDXF>(cfkIconSet, true, 0, -1, u"");
        rule->IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>();
        break;
    default: return nullptr;
    }
    // The target is null for rules without a local format, but the block is in the record all the
    // same and the formulas start behind it.
    ReadDxfn12Block(file.Formats, r, LocalDxf(localDxfs, rule->DxfId));
    rule->Formula1 = ReadCfFormula(r, cce1, file);
    rule->Formula2 = ReadCfFormula(r, cce2, file);
    // A third formula, where the record has one, takes the place of the first.
    const int active = r.U16();
    if (active > 0)
        rule->Formula1 = ReadCfFormula(r, active, file);
    rule->StopIfTrue = r.U8() & 2;
    rule->Priority = r.U16();
    const int templateNumber = r.U16();
    ReadTemplate(r, *rule, templateNumber);
    // A record may end after the template; the rule then keeps its scale, bar or icon object
    // unfilled. For type 5 the filter block overrides the rank and flags that template 5 set.
    if (r.Left() > 0) {
        switch (ct) {
        case 3: ReadColorScale(r, *rule, file); break;
        case 4: ReadDataBar(r, *rule, file); break;
        case 5: ReadFilter(r, *rule); break;
        case 6: ReadIconSet(r, *rule, file); break;
        default: break;
        }
    }
    // Asked last, since the template may have dropped or replaced the formulas.
    rule->HasExternalRefs = HasExternalRefTokens(rule->Formula1.get()) || HasExternalRefTokens(rule->Formula2.get());
    return rule;
}

// The 18 bytes are the header, the 4-byte CF12 marker and the id. A marker record ends there; the
// rule index at 18 belongs to the longer form.
TCFExRecord::TCFExRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 18, u"CFEX");
}

bool TCFExRecord::IsForCF12() const {
    return ReadUInt32LE(Data, 12) != 0;
}

// Replaces operator, priority and stop flag of the rule and, when the flag byte is 1, reads a
// format block into the entry the CF made. The template comes last and can still change the kind,
// working on the formula the CF supplied. Reading starts at 20, behind the rule index.
void TCFExRecord::ApplyToRule(TConditionalFormatRuleDXF &rule, TLocalDxfs &localDxfs,
                              const TCondFmtContext &file) const {
    TCfReader r(Data, 20, u"CFEX");
    rule.Operator = r.U8();
    const int templateNumber = r.U8();
    rule.Priority = r.U16();
    rule.StopIfTrue = r.U8() & 2;
    if (r.U8() == 1)
        ReadDxfn12Block(file.Formats, r, LocalDxf(localDxfs, rule.DxfId));
    ReadTemplate(r, rule, templateNumber);
}

} // namespace sheet
