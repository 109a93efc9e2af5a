/*
 * Writes a sheet's conditional formats and data validations as spreadsheet XML, once for the main
 * part and once for the extension, chosen by the x14 flag. The top-level write calls walk the
 * sheet's lists, keep the items that belong to the chosen part and hand them down to entry, rule
 * and value writers, which all write to one XML stream. Formula text depends on a sheet index and
 * a base cell held in members, so these are set before a formula is rendered. Conditional formats
 * of the main part must be written before the extension's, because a data bar that stands in both
 * is linked by an id made in the main pass.
 */
#include "sheet/xlsx/writer/ConditionalFormatWriter.h"

#include <algorithm>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

namespace sheet {

namespace {

const std::u16string ExcelMainUri = OfficeUri(u"excel/2006/main");
const std::u16string X14MainUri = OfficeUri(u"spreadsheetml/2009/9/main");
// Marks the ext element in which a data bar rule of the main part carries its x14:id.
constexpr char16_t DataBarExtUri[] = u"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty.
std::u16string ReplaceAll(std::u16string text, std::u16string_view what, const std::u16string &with) {
    for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// {0} takes the compared text, already in formula syntax with its quotes, and {1} the cell
// address. With t = "ab" in quotes and a = B2, LEFT({1},LEN({0}))={0} becomes
// LEFT(B2,LEN("ab"))="ab".
std::u16string Fill(std::u16string_view pattern, const std::u16string &t, const std::u16string &a) {
    return ReplaceAll(ReplaceAll(std::u16string(pattern), u"{0}", t), u"{1}", a);
}

// The period is the index into the table, so the rows must stay in the order of the period
// constants. A period outside 0 to 9 raises an error instead of writing a rule without a
// condition.
std::u16string TimePeriodFormula(int period, const std::u16string &a) {
    // The week rows count from Sunday, where WEEKDAY gives 1. On a Wednesday (4) the current week
    // is 3 days back to 3 days ahead, last week 4 to 10 days back and next week 4 to 10 days
    // ahead. The seven-day row covers today and the 6 days before it.
    static constexpr std::u16string_view Formulas[] = {
        u"FLOOR({1},1)=TODAY()",
        u"FLOOR({1},1)=TODAY()-1",
        u"FLOOR({1},1)=TODAY()+1",
        u"AND(TODAY()-FLOOR({1},1)<=6,FLOOR({1},1)<=TODAY())",
        u"AND(MONTH({1})=MONTH(TODAY()),YEAR({1})=YEAR(TODAY()))",
        u"AND(MONTH({1})=MONTH(EDATE(TODAY(),0-1)),YEAR({1})=YEAR(EDATE(TODAY(),0-1)))",
        u"AND(MONTH({1})=MONTH(EDATE(TODAY(),0+1)),YEAR({1})=YEAR(EDATE(TODAY(),0+1)))",
        u"AND(TODAY()-ROUNDDOWN({1},0)<=WEEKDAY(TODAY())-1,ROUNDDOWN({1},0)-TODAY()<=7-WEEKDAY(TODAY()))",
        u"AND(TODAY()-ROUNDDOWN({1},0)>=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN({1},0)<(WEEKDAY(TODAY())+7))",
        u"AND(ROUNDDOWN({1},0)-TODAY()>(7-WEEKDAY(TODAY())),ROUNDDOWN({1},0)-TODAY()<(15-WEEKDAY(TODAY())))",
    };
    if (period < 0 || period >= static_cast<int>(std::size(Formulas)))
        RaiseCoreError(0);
    // Period 1 with the address B2 gives FLOOR(B2,1)=TODAY()-1. FLOOR drops the time of day, so a
    // cell that holds a date with a time still matches.
    return Fill(Formulas[period], u"", a);
}

// Icon set 4 is the default and has no attribute; unknown sets are the default set's name.
std::u16string IconSetName(int kind) {
    const std::u16string word = IconSetWord(kind);
    return word.empty() ? IconSetWord(cis3TrafficLights1) : word;
}

// The length counts UTF-16 units. A text of exactly that length is returned whole.
std::u16string Cut(const std::u16string &text, std::size_t length) {
    return text.size() > length ? text.substr(0, length) : text;
}

std::u16string WithoutEquals(const std::u16string &text) {
    return !text.empty() && text[0] == u'=' ? text.substr(1) : text;
}

// True only when the formula is a single string token. A null formula, a reference or a joined
// text such as "a"&"b" gives false and leaves text untouched.
bool LiteralString(const TParsedTokenList *formula, std::u16string &text) {
    if (!formula || formula->Count() != 1 || formula->GetItem(0)->GetId() != tkStr)
        return false;
    text = static_cast<const TStrDataToken *>(formula->GetItem(0))->Value;
    return true;
}

bool InMainVariant(const TConditionalFormatRuleDXF &rule) { return rule.BelongsToPart(false); }

// An empty validation belongs to neither part. The count, the presence test and the output all go
// through this test, so they agree.
bool ValidationInVariant(const TDataValidation &validation, bool x14) {
    return !validation.IsEmpty() && validation.CrossSheetListIs(x14);
}

} // namespace

TXlsxConditionalFormatWriter::TXlsxConditionalFormatWriter(TOpenXmlWriter &writer, TExcelFile &file, bool indexedAsRgb,
                                                           TGuidSource guids, TDxfWriter writeDxf)
    : FWriter(writer), FFile(file), FIndexedAsRgb(indexedAsRgb), FGuids(std::move(guids)),
      FWriteDxf(std::move(writeDxf)) {}

// Stops at the first rule of the asked part. One rule can belong to both parts, so a true answer
// for one says nothing about the other.
bool TXlsxConditionalFormatWriter::HasConditionalFormats(const TSheet &sheet, bool x14) {
    const TConditionalFormatDXFList &list = sheet.ConditionalFormats;
    for (int i = 0; i < list.Count(); ++i)
        for (const auto &rule : list.Items(i).Rules)
            if (rule->BelongsToPart(x14))
                return true;
    return false;
}

// True exactly when WriteDataValidations would write an element for the same part.
bool TXlsxConditionalFormatWriter::HasDataValidations(const TSheet &sheet, bool x14) {
    const TDataValidationList &list = sheet.DataValidations;
    for (int i = 0; i < list.Count(); ++i)
        if (ValidationInVariant(list.Items(i), x14))
            return true;
    return false;
}

// The base cell is passed as the cell the formula stands in, so FSheetIndex, FBaseRow and FBaseCol
// must already be those of the current entry or validation. Values left from the previous item
// would render the formula for the wrong cell.
std::u16string TXlsxConditionalFormatWriter::FormulaText(const TParsedTokenList &tokens) const {
    TFormulaTextOptions options;
    options.Sheet = FSheetIndex;
    options.CellRow = FBaseRow;
    options.CellCol = FBaseCol;
    options.FileText = true;
    options.NoEqualsPrefix = true;
    options.Workbook = &FFile;
    return WithoutEquals(FormulaToText(tokens, options));
}

// The main part has a plain formula element, the extension an f element in the xm namespace. An
// enclosing element must have declared that prefix.
void TXlsxConditionalFormatWriter::WriteFormula(const std::u16string &text, bool x14) {
    if (x14)
        FWriter.WriteElementTextNs(u"f", text, u"", u"xm", false);
    else
        FWriter.WriteElementTextEx(u"formula", text, false);
}

// A null token list writes no element at all, which is how a rule with one operand leaves out its
// second formula.
void TXlsxConditionalFormatWriter::WriteTokens(const TParsedTokenList *tokens, bool x14) {
    if (tokens)
        WriteFormula(FormulaText(*tokens), x14);
}

void TXlsxConditionalFormatWriter::WriteColor(const std::u16string &name, const TExcelColor &color) {
    FWriter.OpenElementEx(name, false);
    WriteXlsxColor(&FFile, FWriter, color, FIndexedAsRgb);
    FWriter.CloseElement();
}

// dxfIds maps a rule's own DxfId to the number used in the file. Just its address is kept for
// WriteRule, so the vector has to live as long as the rules are being written.
void TXlsxConditionalFormatWriter::WriteConditionalFormats(TSheet &sheet, int sheetIndex, bool x14,
                                                           const std::vector<int> &dxfIds) {
    FDxfIds = &dxfIds;
    FSheetIndex = sheetIndex;
    TConditionalFormatDXFList &list = sheet.ConditionalFormats;
    // The extension's entries stand in one list element, where readers look for them.
    const bool wrap = x14 && HasConditionalFormats(sheet, true);
    // The wrapper is opened only if at least one rule belongs to the extension, so no empty list
    // element is left behind.
    if (wrap)
        FWriter.OpenElementEx(u"conditionalFormattings", true);
    for (int i = 0; i < list.Count(); ++i)
        WriteEntry(list.Items(i), x14);
    if (wrap)
        FWriter.CloseElement();
}

// An entry may mix rules of both parts. It is skipped when none belongs to this one, since a
// conditionalFormatting element needs at least one rule.
void TXlsxConditionalFormatWriter::WriteEntry(const TConditionalFormatDXF &entry, bool x14) {
    if (std::none_of(entry.Rules.begin(), entry.Rules.end(), [x14](const auto &r) { return r->BelongsToPart(x14); }))
        return;
    const std::vector<TXlsCellRange> ranges = entry.Ranges->GetCellRanges(false);
    // The top left cell of the first range is the base for every formula of the entry, whatever
    // further ranges follow. Without ranges the base falls back to row 0, column 0.
    FBaseRow = ranges.empty() ? 0 : ranges.front().Top;
    FBaseCol = ranges.empty() ? 0 : ranges.front().Left;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"conditionalFormatting", true);
    if (x14)
        w.WriteAttrPrefixed(u"xmlns", u"xm", ExcelMainUri, u"");
    if (entry.Pivot)
        w.WriteAttrBool(u"pivot", true);
    // The main part names its cells in an attribute, which has to precede the rules. The extension
    // names them in an element that the schema places after the rules.
    if (!x14)
        w.WriteAttrRangeList(u"sqref", ranges, false);
    for (const auto &rule : entry.Rules)
        if (rule->BelongsToPart(x14))
            WriteRule(entry, *rule, x14);
    if (x14)
        w.WriteElementTextNs(u"sqref", RangeListText(ranges, false), u"", u"xm", false);
    w.CloseElement();
}

// All attributes, including those added by WriteRuleContent, must be out before the first child
// element. A new attribute therefore belongs before any formula or value element is written.
void TXlsxConditionalFormatWriter::WriteRule(const TConditionalFormatDXF &entry, TConditionalFormatRuleDXF &rule,
                                             bool x14) {
    TOpenXmlWriter &w = FWriter;
    const std::u16string type = ConditionTypeWord(rule.Kind);
    // An unknown kind raises before cfRule is opened.
    if (type.empty())
        RaiseCoreError(0);
    // Can be true only in the extension pass. Such a rule just completes the one in the main part,
    // so what the main rule already holds, such as the priority, is not repeated.
    const bool alsoInMain = x14 && InMainVariant(rule);
    w.OpenElementEx(u"cfRule", true);
    w.WriteAttrText(u"type", type);
    // With dxfIds {4, 7} a rule whose DxfId is 1 gets dxfId 7. A negative id or one beyond the
    // vector writes no attribute, so the rule has no format of its own.
    if (!x14 && rule.DxfId >= 0 && rule.DxfId < static_cast<int>(FDxfIds->size()))
        w.WriteAttrInt(u"dxfId", (*FDxfIds)[static_cast<std::size_t>(rule.DxfId)]);
    if (!x14 || !alsoInMain)
        w.WriteAttrIntIfNotDefault(u"priority", rule.Priority, 0);
    if (!rule.IsValuesRule() && rule.StopIfTrue)
        w.WriteAttrBool(u"stopIfTrue", true);
    // A data bar is left out here because WriteRuleContent writes its id, which may have to match
    // the main part. Other rules are linked to nothing and take a fresh id.
    if (x14 && rule.Kind != cfkDataBar)
        w.WriteAttrText(u"id", NewGuidText(FGuids));
    WriteRuleContent(entry, rule, x14, alsoInMain);
    // The extension holds the format inline instead of by number. It comes after the formulas and
    // value elements, as the schema orders them, and is skipped if no format callback was given.
    if (x14 && rule.DxfId >= 0 && FWriteDxf)
        FWriteDxf(rule.DxfId);
    w.CloseElement();
}

// Each case writes its attributes first and its elements after them. The rule is not const because
// a data bar stores its new id in it.
void TXlsxConditionalFormatWriter::WriteRuleContent(const TConditionalFormatDXF &, TConditionalFormatRuleDXF &rule,
                                                    bool x14, bool alsoInMain) {
    TOpenXmlWriter &w = FWriter;
    // The base counts from 0 and the address from 1, so a base of row 1, column 1 gives B2. The
    // formulas built below name this cell relatively, and readers shift it for the other cells of
    // the range.
    const std::u16string a = TCellAddress(FBaseRow + 1, FBaseCol + 1).ToString();
    switch (rule.Kind) {
    case cfkExpression:
        WriteTokens(rule.Formula1.get(), x14);
        break;
    case cfkCellIs:
        if (rule.Operator >= cfoBetween && rule.Operator <= cfoLessThanOrEqual)
            w.WriteAttrText(u"operator", CfOperatorWord(rule.Operator));
        WriteTokens(rule.Formula1.get(), x14);
        WriteTokens(rule.Formula2.get(), x14);
        break;
    case cfkColorScale:
        WriteTokens(rule.Formula1.get(), x14);
        WriteColorScale(rule);
        break;
    case cfkDataBar:
        // The main pass makes the id and keeps it in the rule, and the extension pass of the same
        // rule reuses it. A new id in the second pass would break the link between the two halves.
        // A bar that stands only in the extension makes its own.
        if (!x14 || !alsoInMain)
            rule.Id = NewGuidText(FGuids);
        if (x14) {
            w.WriteAttrText(u"id", rule.Id);
            // activePresent announces the formula that WriteTokens writes next, so both depend on
            // Formula1 and the attribute must come first.
            if (rule.Formula1)
                w.WriteAttrBool(u"activePresent", true);
        }
        WriteTokens(rule.Formula1.get(), x14);
        WriteDataBar(rule, x14, alsoInMain);
        // The main rule points to its extension half through this id, which equals the id
        // attribute written there. The list stands after the dataBar element, as the schema
        // requires.
        if (!x14) {
            w.OpenElementEx(u"extLst", true);
            w.OpenElementEx(u"ext", false);
            w.WriteAttrPrefixed(u"xmlns", u"x14", X14MainUri, u"");
            w.WriteAttrText(u"uri", DataBarExtUri);
            w.WriteElementTextNs(u"id", rule.Id, u"", u"x14", false);
            w.CloseElement();
            w.CloseElement();
        }
        break;
    case cfkIconSet:
        if (x14 && rule.Formula1)
            w.WriteAttrBool(u"activePresent", true);
        WriteTokens(rule.Formula1.get(), x14);
        WriteIconSet(rule, x14);
        break;
    case cfkTopN:
        if (rule.Percent)
            w.WriteAttrBool(u"percent", true);
        if (rule.Bottom)
            w.WriteAttrBool(u"bottom", true);
        w.WriteAttrInt(u"rank", rule.Rank);
        break;
    // The type attribute says everything about these two kinds, so they have no content.
    case cfkUniqueValues:
    case cfkDuplicateValues:
        break;
    case cfkContainsText:
    case cfkNotContainsText:
    case cfkBeginsWith:
    case cfkEndsWith: {
        static constexpr std::u16string_view Operators[] = {u"containsText", u"notContains", u"beginsWith",
                                                            u"endsWith"};
        static constexpr std::u16string_view Templates[] = {
            u"NOT(ISERROR(SEARCH({0},{1})))", u"ISERROR(SEARCH({0},{1}))", u"LEFT({1},LEN({0}))={0}",
            u"RIGHT({1},LEN({0}))={0}"};
        // The four text kinds must be consecutive and in the order of both tables. For
        // cfkBeginsWith k is 2, which picks beginsWith and the LEFT template.
        const int k = rule.Kind - cfkContainsText;
        w.WriteAttrText(u"operator", Operators[k]);
        std::u16string t = rule.Formula1 ? FormulaText(*rule.Formula1) : std::u16string();
        // A missing text becomes a quoted empty string, since the templates would otherwise yield
        // a broken call such as SEARCH(,B2).
        if (t.empty())
            t = u"\"\"";
        // The text attribute takes the bare characters without quotes, and only if the operand is
        // one literal. For a reference or an expression it is empty and the formula alone holds
        // the condition.
        if (!x14) {
            std::u16string literal;
            w.WriteAttrTextOrEmpty(u"text", LiteralString(rule.Formula1.get(), literal) ? literal : u"", false);
        }
        WriteFormula(Fill(Templates[k], t, a), x14);
        // The extension rule has no text attribute, so the compared text follows as a second
        // formula, after the condition.
        if (x14)
            WriteFormula(t, true);
        break;
    }
    case cfkContainsBlanks:
    case cfkNotContainsBlanks:
        WriteFormula(u"LEN(TRIM(" + a + u"))" + (rule.Kind == cfkContainsBlanks ? u"=0" : u">0"), x14);
        break;
    case cfkContainsErrors:
        WriteFormula(u"ISERROR(" + a + u")", x14);
        break;
    case cfkNotContainsErrors:
        WriteFormula(u"NOT(ISERROR(" + a + u"))", x14);
        break;
    case cfkTimePeriod: {
        // Built before the attribute is written, so a period out of range raises first.
        const std::u16string formula = TimePeriodFormula(rule.TimePeriod, a);
        w.WriteAttrText(u"timePeriod", TimePeriodWord(rule.TimePeriod));
        WriteFormula(formula, x14);
        break;
    }
    case cfkAboveAverage:
        // A missing aboveAverage means true, so only rules for values below the average write it.
        if (rule.Below)
            w.WriteAttrBool(u"aboveAverage", false);
        if (rule.EqualAverage)
            w.WriteAttrBool(u"equalAverage", true);
        w.WriteAttrIntIfNotDefault(u"stdDev", rule.StdDevCount, 0);
        break;
    default:
        RaiseCoreError(0);
    }
}

// The main part does not know the automatic limits, so they are written there as plain min and
// max. A type without a word raises an error.
void TXlsxConditionalFormatWriter::WriteValueObject(const TConditionalFormatValueObjectDXF &value, bool x14) {
    TOpenXmlWriter &w = FWriter;
    std::u16string type;
    switch (value.ValueType) {
    case cfvoAutoMin:
        type = x14 ? CfvoTypeWord(cfvoAutoMin) : CfvoTypeWord(cfvoMin);
        break;
    case cfvoAutoMax:
        type = x14 ? CfvoTypeWord(cfvoAutoMax) : CfvoTypeWord(cfvoMax);
        break;
    default:
        type = CfvoTypeWord(value.ValueType);
    }
    if (type.empty())
        RaiseCoreError(0);
    w.OpenElementEx(u"cfvo", true);
    w.WriteAttrText(u"type", type);
    // The four minimum and maximum types stand for themselves. Other types have a value: an
    // attribute in the main part, a child formula in the extension. That is why the gte attribute
    // is written between the two branches below.
    const bool carriesValue = value.ValueType != cfvoMax && value.ValueType != cfvoMin &&
                              value.ValueType != cfvoAutoMin && value.ValueType != cfvoAutoMax;
    const std::u16string text = carriesValue && value.Formula ? FormulaText(*value.Formula) : std::u16string();
    if (carriesValue && !x14)
        w.WriteAttrText(u"val", text);
    if (!value.Gte)
        w.WriteAttrBool(u"gte", false);
    if (carriesValue && x14)
        WriteFormula(text, true);
    w.CloseElement();
}

void TXlsxConditionalFormatWriter::WriteColorScale(const TConditionalFormatRuleDXF &rule) {
    if (!rule.ColorScale)
        return;
    FWriter.OpenElementEx(u"colorScale", true);
    const TConditionalFormatValueListDXF &values = rule.ColorScale->Values;
    // All value objects come first and all colours after them. They are paired by position, so the
    // first colour belongs to the first value.
    for (int i = 0; i < values.Count(); ++i)
        WriteValueObject(values.ItemAt(i), false);
    for (const TExcelColor &color : rule.ColorScale->Colors)
        WriteColor(u"color", color);
    FWriter.CloseElement();
}

// Works for both halves of a bar. The main half has just lengths, value display, limits and one
// colour, and the rest goes to the extension.
void TXlsxConditionalFormatWriter::WriteDataBar(const TConditionalFormatRuleDXF &rule, bool x14, bool alsoInMain) {
    if (!rule.DataBar)
        return;
    const TConditionalFormatDefDataBarDXF &bar = *rule.DataBar;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"dataBar", true);
    // In the main part the pair 0 and 100 writes no lengths. Otherwise each length is left out
    // only if it equals its default, so 0 and 90 write minLength alone.
    if (x14 || bar.MinLength != 0 || bar.MaxLength != 100) {
        w.WriteAttrIntIfNotDefault(u"minLength", bar.MinLength, 10);
        w.WriteAttrIntIfNotDefault(u"maxLength", bar.MaxLength, 90);
    }
    if (!bar.ShowValue)
        w.WriteAttrBool(u"showValue", false);
    if (x14) {
        if (bar.Border)
            w.WriteAttrBool(u"border", true);
        if (!bar.Gradient)
            w.WriteAttrBool(u"gradient", false);
        if (bar.Direction != dbdContext)
            w.WriteAttrText(u"direction", bar.Direction == dbdLeftToRight   ? u"leftToRight"
                                          : bar.Direction == dbdRightToLeft ? u"rightToLeft"
                                                                            : u"context");
        // The two flags have opposite defaults in the file, false for the bar colour and true for
        // the border colour, so each is written only when it departs from its own.
        if (bar.NegativeBarColorSameAsPositive)
            w.WriteAttrBool(u"negativeBarColorSameAsPositive", true);
        if (!bar.NegativeBarBorderColorSameAsPositive)
            w.WriteAttrBool(u"negativeBarBorderColorSameAsPositive", false);
        if (bar.AxisPosition != dbaAutomatic)
            w.WriteAttrText(u"axisPosition", bar.AxisPosition == dbaMiddle ? u"middle"
                                             : bar.AxisPosition == dbaNone ? u"none"
                                                                           : u"automatic");
    }
    for (int i = 0; i < bar.Values.Count(); ++i)
        WriteValueObject(bar.Values.ItemAt(i), x14);
    if (!x14) {
        WriteColor(u"color", bar.Colors.FillColor);
    } else {
        // The main rule already holds the fill colour of a bar that stands in both parts.
        if (!alsoInMain)
            WriteColor(u"fillColor", bar.Colors.FillColor);
        if (bar.Border)
            WriteColor(u"borderColor", bar.Colors.BorderColor);
        if (!bar.NegativeBarColorSameAsPositive)
            WriteColor(u"negativeFillColor", bar.Colors.NegativeFillColor);
        // A separate negative border colour matters only if the bar has a border and does not
        // share the positive one.
        if (!bar.NegativeBarBorderColorSameAsPositive && bar.Border)
            WriteColor(u"negativeBorderColor", bar.Colors.NegativeBorderColor);
        if (bar.AxisPosition != dbaNone)
            WriteColor(u"axisColor", bar.Colors.AxisColor);
    }
    w.CloseElement();
}

void TXlsxConditionalFormatWriter::WriteIconSet(const TConditionalFormatRuleDXF &rule, bool x14) {
    if (!rule.IconSet)
        return;
    const TConditionalFormatDefIconSetDXF &icons = *rule.IconSet;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"iconSet", true);
    if (icons.IconSetKind != cis3TrafficLights1)
        w.WriteAttrText(u"iconSet", IconSetName(icons.IconSetKind));
    if (!icons.ShowValue)
        w.WriteAttrBool(u"showValue", false);
    if (icons.Reverse)
        w.WriteAttrBool(u"reverse", true);
    // Custom icons exist only in the extension. The flag and the cfIcon elements depend on the
    // same condition, and the icons follow the value objects.
    const bool custom = x14 && !icons.CustomIcons.empty();
    if (custom)
        w.WriteAttrBool(u"custom", true);
    for (int i = 0; i < icons.Values.Count(); ++i)
        WriteValueObject(icons.Values.ItemAt(i), x14);
    if (custom)
        for (const TConditionalFormatCustomIconDef &icon : icons.CustomIcons) {
            w.OpenElementEx(u"cfIcon", false);
            w.WriteAttrText(u"iconSet", IconSetName(icon.IconSet));
            w.WriteAttrInt(u"iconId", icon.IconIndex);
            w.CloseElement();
        }
    w.CloseElement();
}

// The count is an attribute and must be known before the first child, hence the separate pass over
// the list. If no validation belongs to this part, no element is written.
void TXlsxConditionalFormatWriter::WriteDataValidations(TSheet &sheet, int sheetIndex, bool x14) {
    FSheetIndex = sheetIndex;
    const TDataValidationList &list = sheet.DataValidations;
    int count = 0;
    for (int i = 0; i < list.Count(); ++i)
        count += ValidationInVariant(list.Items(i), x14) ? 1 : 0;
    if (count == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"dataValidations", true);
    // A damaged .xls can hold a prompt position that no reader takes; a position is no data.
    for (const auto &[name, value] : {std::pair{u"xWindow", list.WindowX()}, std::pair{u"yWindow", list.WindowY()}})
        if (value > 0 && value <= 65535)
            w.WriteAttrInt(name, value);
    if (list.PromptsDisabled())
        w.WriteAttrBool(u"disablePrompts", true);
    // Counts the validations of this part, not the whole list: if two of three pass the test, the
    // count is 2 and two elements follow.
    w.WriteAttrInt(u"count", count);
    if (x14)
        w.WriteAttrPrefixed(u"xmlns", u"xm", ExcelMainUri, u"");
    for (int i = 0; i < list.Count(); ++i)
        if (ValidationInVariant(list.Items(i), x14))
            WriteValidation(list.Items(i), x14);
    w.CloseElement();
}

// The tables are indexed by the model's numbers, so their order must match those constants. An
// empty first entry stands for the file's default: any value, no input mode control, and the
// between operator.
void TXlsxConditionalFormatWriter::WriteValidation(const TDataValidation &validation, bool x14) {
    static constexpr std::u16string_view Types[] = {u"",     u"whole", u"decimal",    u"list",
                                                    u"date", u"time",  u"textLength", u"custom"};
    static constexpr std::u16string_view ImeModes[] = {u"",          u"off",          u"on",        u"disabled",
                                                       u"hiragana",  u"fullKatakana", u"halfKatakana", u"fullAlpha",
                                                       u"halfAlpha", u"fullHangul",   u"halfHangul"};
    static constexpr std::u16string_view Operators[] = {u"",         u"notBetween", u"equal",
                                                        u"notEqual", u"greaterThan", u"lessThan",
                                                        u"greaterThanOrEqual", u"lessThanOrEqual"};
    // Zero, negative and too large values all give an empty word, so a number from a damaged file
    // cannot index past a table.
    auto word = [](auto &table, int value) {
        return value > 0 && value < static_cast<int>(std::size(table)) ? std::u16string(table[value])
                                                                        : std::u16string();
    };
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"dataValidation", false);
    w.WriteAttrText(u"type", word(Types, validation.ValidationType));
    w.WriteAttrText(u"errorStyle", validation.ErrorStyle == dviWarning       ? u"warning"
                                   : validation.ErrorStyle == dviInformation ? u"information"
                                                                             : u"");
    w.WriteAttrText(u"imeMode", word(ImeModes, validation.ImeMode));
    w.WriteAttrText(u"operator", word(Operators, validation.Condition));
    if (validation.AllowBlank)
        w.WriteAttrBool(u"allowBlank", true);
    // The model's flag says the in-cell list is shown; the file's says it is hidden.
    if (!validation.ShowDropDown)
        w.WriteAttrBool(u"showDropDown", true);
    if (validation.ShowInputBox)
        w.WriteAttrBool(u"showInputMessage", true);
    if (validation.ShowErrorBox)
        w.WriteAttrBool(u"showErrorMessage", true);
    // Over-long titles and messages are shortened to the format's limits, whereas an over-long
    // formula stops the save further down.
    w.WriteAttrText(u"errorTitle", Cut(validation.ErrorTitle, MaxValidationErrorTitle));
    w.WriteAttrText(u"error", Cut(validation.ErrorText, MaxValidationErrorText));
    w.WriteAttrText(u"promptTitle", Cut(validation.InputTitle, MaxValidationPromptTitle));
    w.WriteAttrText(u"prompt", Cut(validation.InputText, MaxValidationPromptText));
    const std::vector<TXlsCellRange> ranges = validation.GetCellRanges();
    if (!x14)
        w.WriteAttrRangeList(u"sqref", ranges, true);
    // The base cell must be set before the two formulas are rendered, since it still holds that of
    // the item written before.
    const TCellAddress anchor = validation.Ranges()->AnchorCell();
    FBaseRow = anchor.IsNull() ? 0 : anchor.Row;
    FBaseCol = anchor.IsNull() ? 0 : anchor.Col;
    auto text = [&](const TParsedTokenList *tokens, bool list) {
        std::u16string text = tokens ? FormulaText(*tokens) : std::u16string();
        // The items of an explicit list are separated by null characters in the model and by
        // commas in the file, so a, null, b becomes a,b. Only the first formula can be such a
        // list.
        if (list)
            std::replace(text.begin(), text.end(), u'\0', u',');
        return text;
    };
    // Both texts are rendered before any child element, so that they can be measured first. The
    // check below counts the equals sign the file leaves out, except for an empty text, which
    // stays empty.
    const std::u16string first = text(validation.FirstFormula.get(), validation.ExplicitList);
    const std::u16string second = text(validation.SecondFormula.get(), false);
    // A text the reader would refuse leaves the save undone rather than the file unreadable.
    TDataValidation::CheckFormulaTextLengths(first.empty() ? first : u"=" + first,
                                             second.empty() ? second : u"=" + second, validation.ExplicitList);
    // The main part puts the text directly into the named element, while the extension wraps it in
    // an inner xm:f. An empty text writes no element.
    auto formula = [&](const std::u16string &name, const std::u16string &text) {
        if (text.empty())
            return;
        if (!x14) {
            w.WriteElementTextEx(name, text, false);
            return;
        }
        w.OpenElementEx(name, false);
        WriteFormula(text, true);
        w.CloseElement();
    };
    formula(u"formula1", first);
    formula(u"formula2", second);
    // As with conditional formats, the extension names its cells in an element after the formulas,
    // in place of the attribute of the main part.
    if (x14)
        w.WriteElementTextNs(u"sqref", RangeListText(ranges, true), u"", u"xm", false);
    w.CloseElement();
}

} // namespace sheet
