/*
 * Reads conditional formatting rules and data validations from worksheet XML into a sheet, in the
 * main form and in the x14 form of extension lists. The x14 flag tells where ranges and formulas
 * stand: x14 keeps them in child elements, the main form partly in attributes.
 * LoadConditionalFormatRule builds one rule and passes colour scales, data bars and icon sets on
 * to LoadValuesRule and LoadValuesAndColors. Main-form rules register their ids with the sheet,
 * and the x14 pass merges its rules and then frees those ids, so main-form blocks have to be
 * loaded first.
 */
#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"

#include <algorithm>
#include <iterator>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"

namespace sheet {

namespace {

const std::u16string X14Namespace = OfficeUri(u"spreadsheetml/2009/9/main");
// Namespace of the "f" and "sqref" children inside x14 elements. The loaders make only
// X14Namespace the default one, so these children are recognised by namespace uri and local name
// instead of by qualified name.
const std::u16string ExcelMainNamespace = OfficeUri(u"excel/2006/main");
const std::u16string DataBarExtUri = u"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";

// Turns a name into its position in the table plus first, or into missing when the table lacks it;
// an absent attribute read as empty text also gives missing. "equal" in CellIsOperators with first
// 1 is position 2, so code 3. The order of each table is therefore part of the model's numbering:
// an entry moved or inserted changes the codes of those after it.
template <std::size_t N>
int CodeOf(const std::u16string_view (&names)[N], const std::u16string &name, int first, int missing) {
    auto found = std::find(std::begin(names), std::end(names), name);
    return found == std::end(names) ? missing : first + static_cast<int>(found - std::begin(names));
}

// Positions are the cfk kinds that LoadConditionalFormatRule switches on, counted from 0 for
// "expression". The four text rules must stay next to each other, because they are recognised
// there as a range of kinds.
constexpr std::u16string_view RuleTypes[] = {
    u"expression",   u"cellIs",           u"colorScale",     u"dataBar",           u"iconSet",
    u"top10",        u"uniqueValues",     u"duplicateValues", u"containsText",     u"notContainsText",
    u"beginsWith",   u"endsWith",         u"containsBlanks", u"notContainsBlanks", u"containsErrors",
    u"notContainsErrors", u"timePeriod",  u"aboveAverage"};
// Codes count from 1 here, so that 0 can stand for a missing or unknown operator.
// ValidationOperators lists the same names but counts from 0: "between" is 1 for a rule and 0 for
// a validation.
constexpr std::u16string_view CellIsOperators[] = {u"between",     u"notBetween",         u"equal",
                                                   u"notEqual",    u"greaterThan",        u"lessThan",
                                                   u"greaterThanOrEqual", u"lessThanOrEqual"};
constexpr std::u16string_view TimePeriods[] = {u"today",     u"yesterday", u"tomorrow", u"last7Days", u"thisMonth",
                                               u"lastMonth", u"nextMonth", u"thisWeek", u"lastWeek",  u"nextWeek"};
// Codes count from 0 and an unknown name gives -1, which LoadValuesAndColors treats as an error.
constexpr std::u16string_view CfvoTypes[] = {u"num",     u"percent",    u"max",     u"min",
                                             u"formula", u"percentile", u"autoMin", u"autoMax"};
// Codes count from 1, with 0 for a name that is not in the list. Custom icons use the same codes
// for the set they are taken from.
constexpr std::u16string_view IconSets[] = {
    u"3Arrows",  u"3ArrowsGray",    u"3Flags",     u"3TrafficLights1", u"3TrafficLights2", u"3Signs",  u"3Symbols",
    u"3Symbols2", u"4Arrows",       u"4ArrowsGray", u"4RedToBlack",    u"4Rating",         u"4TrafficLights",
    u"5Arrows",  u"5ArrowsGray",    u"5Rating",    u"5Quarters",       u"3Triangles",      u"3Stars",  u"5Boxes"};
// In this table and the three after it the first entry is also the fallback: a validation with a
// missing or unknown attribute gets code 0, that is "none", "stop", "noControl" or "between".
constexpr std::u16string_view ValidationTypes[] = {u"none", u"whole",      u"decimal", u"list",
                                                   u"date", u"time",       u"textLength", u"custom"};
constexpr std::u16string_view ErrorStyles[] = {u"stop", u"warning", u"information"};
constexpr std::u16string_view ImeModes[] = {u"noControl",    u"off",       u"on",        u"disabled",
                                            u"hiragana",     u"fullKatakana", u"halfKatakana", u"fullAlpha",
                                            u"halfAlpha",    u"fullHangul", u"halfHangul"};
constexpr std::u16string_view ValidationOperators[] = {u"between",     u"notBetween", u"equal",
                                                       u"notEqual",    u"greaterThan", u"lessThan",
                                                       u"greaterThanOrEqual", u"lessThanOrEqual"};

// Compares local names only, because the main form writes "formula" and the x14 form "f" in
// another namespace; one test serves both.
bool IsFormulaElement(const TOpenXmlReader &reader) {
    const std::u16string local = reader.LocalName();
    return local == u"f" || local == u"formula";
}

// Frees the ids that main-form rules left in the list for matching. Doing it in the destructor
// drops them also when reading the x14 block throws.
class TPendingIdsScope {
public:
    explicit TPendingIdsScope(TConditionalFormatDXFList &list) : FList(list) {}
    ~TPendingIdsScope() { FList.FreeIds(); }
    TPendingIdsScope(const TPendingIdsScope &) = delete;
    TPendingIdsScope &operator=(const TPendingIdsScope &) = delete;

private:
    TConditionalFormatDXFList &FList;
};

// Formula texts of one rule in file order. Count goes on past two, but only the first two texts
// are kept.
struct TRuleFormulas {
    std::u16string First, Second;
    int Count = 0;
};

} // namespace

TXlsxConditionalFormatLoader::TXlsxConditionalFormatLoader(TOpenXmlReader &reader, TExcelFile &file,
                                                           TWorkbookGlobals &globals)
    : FReader(reader), FFile(file), FGlobals(globals) {}

// The uri is upper-cased before the comparison, so a file that writes the identifier in lower case
// still matches.
bool TXlsxConditionalFormatLoader::IsX14ConditionalFormatsUri(const std::u16string &uri) {
    return StrToUpperInvariant(uri) == u"{78C0D931-6437-407D-A8EE-F0AAD7539E65}";
}

bool TXlsxConditionalFormatLoader::IsX14DataValidationsUri(const std::u16string &uri) {
    return StrToUpperInvariant(uri) == u"{CCE6A557-97BC-4B89-ADB6-D9C93CAAB3DF}";
}

// Null for blank text, which is how an absent operand ends up as no formula. The file stores
// formulas without the leading "=", so "A1>5" is parsed as "=A1>5", while text that already starts
// with "=" is taken as it is.
std::unique_ptr<TParsedTokenList> TXlsxConditionalFormatLoader::ParseRuleFormula(const std::u16string &text,
                                                                                int sheetIndex, int baseRow,
                                                                                int baseCol) {
    if (StrTrim(text).empty())
        return nullptr;
    // sheetIndex is zero-based in this loader and the parser is given the number one higher.
    TFormulaConvertTextToInternal parser(&FFile, sheetIndex + 1, text[0] == u'=' ? text : u"=" + text, true, true);
    parser.UseFileTextMode(nullptr);
    // The base cell has to be set before Parse, since relative references are taken relative to
    // it.
    parser.SetBaseCell(baseRow, baseCol);
    parser.Parse();
    return parser.DetachResult();
}

// Rules point into the sheet's own format list, not the workbook's, so the workbook record is
// copied over and the index in the sheet's list returned. An index outside the workbook list, such
// as the default -1 of a rule without dxfId, gives -1 for no format.
int TXlsxConditionalFormatLoader::SheetDxfOf(TSheet &sheet, int workbookDxf) {
    const TDXFRecordList &dxfs = FGlobals.Xlsx.DifferentialFormats;
    if (workbookDxf < 0 || workbookDxf >= dxfs.Count())
        return -1;
    std::unique_ptr<TDXFRecord> copy = dxfs.ItemAt(workbookDxf)->DeepCopy();
    bool present = false;
    return sheet.ConditionalFormatDxfs.FindOrAdd(copy, present);
}

// An x14 rule carries its format inside itself instead of an index. The format goes into both the
// workbook's and the sheet's list, and the result is the index in the sheet's list, as with
// SheetDxfOf.
int TXlsxConditionalFormatLoader::InlineDxf(TSheet &sheet) {
    std::unique_ptr<TDXFRecord> dxf = ReadXlsxDifferentialFormat(FReader);
    bool present = false;
    // Copied before the workbook list is handed dxf, so the sheet's record does not depend on what
    // that call leaves in the pointer.
    std::unique_ptr<TDXFRecord> forSheet = dxf->DeepCopy();
    FGlobals.Xlsx.DifferentialFormats.FindOrAdd(dxf, present);
    return sheet.ConditionalFormatDxfs.FindOrAdd(forSheet, present);
}

// Reads one block of rules that share a list of ranges. The main form has the ranges in an
// attribute, known before the first rule; the x14 form has them in a child element that may follow
// the rules, so its formulas are first parsed against cell 0,0 and shifted afterwards.
void TXlsxConditionalFormatLoader::LoadConditionalFormatting(TSheet &sheet, int sheetIndex, bool x14) {
    std::vector<TXlsCellRange> ranges;
    if (!x14)
        ranges = FReader.GetAttrRangeList(u"sqref", false);
    // Attributes are read before ReadChildren, which moves the reader past the start tag.
    const bool pivot = FReader.GetAttrBool(u"pivot", false);
    const int baseRow = ranges.empty() ? 0 : ranges.front().Top, baseCol = ranges.empty() ? 0 : ranges.front().Left;
    TConditionalFormatRules rules;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"cfRule") {
            if (auto rule = LoadConditionalFormatRule(sheet, sheetIndex, x14, x14 ? 0 : baseRow, x14 ? 0 : baseCol))
                rules.push_back(std::move(rule));
        } else if (x14 && local == u"sqref")
            ranges = TOpenXmlReader::ParseRangeList(FReader.ReadElementText(), false);
        else
            FReader.SkipElement();
    });
    // A block whose rules were all of unknown type adds nothing to the sheet, not even its ranges.
    if (rules.empty())
        return;
    auto list = TRangeValuesList::CreateFromCellRanges(TRangeListSettings::ConditionalFormat(), &ranges, false);
    if (x14) {
        // Makes up for parsing at 0,0. With a first range starting at row 5, a relative reference
        // to row 7 was read as 7 rows down; shifted by -5 it is 2 rows down, the same as parsing
        // with base row 5. Without ranges there is no base and the formulas stay as parsed.
        if (!ranges.empty())
            for (auto &rule : rules)
                rule->OffsetFormulas(-ranges.front().Top, -ranges.front().Left);
        sheet.ConditionalFormats.MergeExtensionRules(pivot, std::move(rules), std::move(list));
        return;
    }
    // Ids are registered before AddRules, because the move hands the rules over and leaves this
    // vector without them.
    sheet.ConditionalFormats.RegisterIds(rules);
    sheet.ConditionalFormats.AddRules(pivot, std::move(rules), std::move(list));
}

// Builds one rule from the current "cfRule" and consumes the element in every case. Null means an
// unknown type: that rule is left out and the rest of the block still loads.
std::unique_ptr<TConditionalFormatRuleDXF>
TXlsxConditionalFormatLoader::LoadConditionalFormatRule(TSheet &sheet, int sheetIndex, bool x14, int baseRow,
                                                        int baseCol) {
    const int kind = CodeOf(RuleTypes, FReader.GetAttrText(u"type"), 0, -1);
    if (kind < 0) {
        FReader.SkipElement();
        return nullptr;
    }
    // dxfId is translated to the sheet's list at once. An inline "dxf" met later among the
    // children of an x14 rule replaces this index.
    auto rule = std::make_unique<TConditionalFormatRuleDXF>(
        kind, FReader.GetAttrBool(u"stopIfTrue", false), FReader.GetAttrInt(u"priority", 0),
        SheetDxfOf(sheet, FReader.GetAttrInt(u"dxfId", -1)), FReader.GetAttrText(u"id"));
    auto parse = [&](const std::u16string &text) { return ParseRuleFormula(text, sheetIndex, baseRow, baseCol); };
    // Relies on the kinds from containsText to endsWith being consecutive.
    const bool textRule = kind >= cfkContainsText && kind <= cfkEndsWith;
    // The formula children and the inline dxf of an x14 rule.
    auto readFormulas = [&]() {
        TRuleFormulas formulas;
        FReader.ReadChildren([&] {
            if (IsFormulaElement(FReader)) {
                const std::u16string text = FReader.ReadElementText();
                if (formulas.Count == 0)
                    formulas.First = text;
                else if (formulas.Count == 1)
                    formulas.Second = text;
                ++formulas.Count;
            } else if (FReader.LocalName() == u"dxf")
                rule->DxfId = InlineDxf(sheet);
            else
                FReader.SkipElement();
        });
        return formulas;
    };
    // A rule without formulas of its own still carries its format inline in the x14 form.
    auto skipRuleChildren = [&]() {
        if (x14)
            readFormulas();
        else
            FReader.SkipElement();
    };
    // Each case reads its attributes first and the children last, since the children can only be
    // read or skipped once and the attributes are out of reach afterwards.
    switch (kind) {
    case cfkExpression: {
        const TRuleFormulas f = readFormulas();
        rule->Formula1 = parse(f.First);
        break;
    }
    // Only the between operators need two operands. For "greaterThan", code 5, with one formula
    // the second text is empty and Formula2 becomes null.
    case cfkCellIs: {
        rule->Operator = CodeOf(CellIsOperators, FReader.GetAttrText(u"operator"), 1, 0);
        const TRuleFormulas f = readFormulas();
        rule->Formula1 = parse(f.First);
        rule->Formula2 = parse(f.Second);
        break;
    }
    case cfkColorScale:
    case cfkDataBar:
    case cfkIconSet:
        LoadValuesRule(*rule, sheet, sheetIndex, x14, baseRow, baseCol);
        break;
    case cfkTopN:
        rule->Bottom = FReader.GetAttrBool(u"bottom", false);
        rule->Percent = FReader.GetAttrBool(u"percent", false);
        rule->Rank = FReader.GetAttrInt(u"rank", 0);
        skipRuleChildren();
        break;
    case cfkTimePeriod:
        rule->TimePeriod = CodeOf(TimePeriods, FReader.GetAttrText(u"timePeriod"), 0, -1);
        skipRuleChildren();
        break;
    case cfkAboveAverage:
        // The file's flag says above and defaults to true, while the model keeps the opposite: a
        // rule without the attribute gets Below false.
        rule->Below = !FReader.GetAttrBool(u"aboveAverage", true);
        rule->EqualAverage = FReader.GetAttrBool(u"equalAverage", false);
        rule->StdDevCount = FReader.GetAttrInt(u"stdDev", 0);
        skipRuleChildren();
        break;
    default:
        if (textRule && x14) {
            // In the x14 form the second formula gives the text to look for; the first one, the
            // full test expression, is not kept.
            const TRuleFormulas f = readFormulas();
            rule->Formula1 = parse(f.Second);
        } else if (textRule) {
            // In the main form the searched text is an attribute. It becomes a formula of a single
            // string token, so both forms leave the text in Formula1; the formula child is
            // skipped.
            rule->Formula1 = std::make_unique<TParsedTokenList>(
                std::vector<TBaseParsedToken *>{new TStrDataToken(FReader.GetAttrText(u"text"), true)});
            FReader.SkipElement();
        } else
            skipRuleChildren();
        break;
    }
    return rule;
}

// Reads the children of a colour scale, data bar or icon set rule. A definition element is taken
// only when it agrees with the rule's kind, so at most one of ColorScale, DataBar and IconSet is
// set, and LoadValuesAndColors relies on that to know where colours and icons belong.
void TXlsxConditionalFormatLoader::LoadValuesRule(TConditionalFormatRuleDXF &rule, TSheet &sheet, int sheetIndex,
                                                  bool x14, int baseRow, int baseCol) {
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (IsFormulaElement(FReader))
            rule.Formula1 = ParseRuleFormula(FReader.ReadElementText(), sheetIndex, baseRow, baseCol);
        else if (local == u"colorScale" && rule.Kind == cfkColorScale) {
            rule.ColorScale = std::make_unique<TConditionalFormatDefColorScaleDXF>();
            LoadValuesAndColors(rule, rule.ColorScale->Values, sheetIndex, x14, baseRow, baseCol);
        } else if (local == u"dataBar" && rule.Kind == cfkDataBar) {
            rule.DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
            TConditionalFormatDefDataBarDXF &bar = *rule.DataBar;
            // The defaults apply when the file leaves the attribute out: a bar between 10 and 90
            // per cent of the cell's width, with its value shown.
            bar.MinLength = FReader.GetAttrInt(u"minLength", 10);
            bar.MaxLength = FReader.GetAttrInt(u"maxLength", 90);
            bar.ShowValue = FReader.GetAttrBool(u"showValue", true);
            bar.Border = FReader.GetAttrBool(u"border", false);
            bar.Gradient = FReader.GetAttrBool(u"gradient", true);
            const std::u16string direction = FReader.GetAttrText(u"direction");
            bar.Direction = direction == u"leftToRight" ? dbdLeftToRight
                            : direction == u"rightToLeft" ? dbdRightToLeft
                                                          : dbdContext;
            bar.NegativeBarColorSameAsPositive = FReader.GetAttrBool(u"negativeBarColorSameAsPositive", false);
            bar.NegativeBarBorderColorSameAsPositive =
                FReader.GetAttrBool(u"negativeBarBorderColorSameAsPositive", true);
            // Only the x14 form can state an axis position; a missing or unknown one is automatic
            // there. A main-form bar has no axis.
            if (x14) {
                const std::u16string axis = FReader.GetAttrText(u"axisPosition");
                bar.AxisPosition = axis == u"middle" ? dbaMiddle : axis == u"none" ? dbaNone : dbaAutomatic;
            } else
                bar.AxisPosition = dbaNone;
            LoadValuesAndColors(rule, bar.Values, sheetIndex, x14, baseRow, baseCol);
        } else if (local == u"iconSet" && rule.Kind == cfkIconSet) {
            rule.IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>();
            TConditionalFormatDefIconSetDXF &icons = *rule.IconSet;
            const std::u16string name = FReader.GetAttrText(u"iconSet");
            // A missing name means "3TrafficLights1", which stands at position 3 and so gives code
            // 4. A name that is present but unknown gives 0.
            icons.IconSetKind = CodeOf(IconSets, name.empty() ? std::u16string(u"3TrafficLights1") : name, 1, 0);
            icons.ShowValue = FReader.GetAttrBool(u"showValue", true);
            icons.Reverse = FReader.GetAttrBool(u"reverse", false);
            LoadValuesAndColors(rule, icons.Values, sheetIndex, x14, baseRow, baseCol);
        } else if (local == u"extLst" && rule.Kind == cfkDataBar && !x14)
            LoadDataBarExtension(rule);
        else if (local == u"dxf" && x14)
            rule.DxfId = InlineDxf(sheet);
        else
            FReader.SkipElement();
    });
}

// Reads the thresholds, colours and custom icons inside the definition element. Thresholds and
// scale colours are appended in file order, which is what pairs them up.
void TXlsxConditionalFormatLoader::LoadValuesAndColors(TConditionalFormatRuleDXF &rule,
                                                       TConditionalFormatValueListDXF &values, int sheetIndex,
                                                       bool x14, int baseRow, int baseCol) {
    std::vector<TConditionalFormatCustomIconDef> icons;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"cfvo") {
            auto value = std::make_unique<TConditionalFormatValueObjectDXF>();
            value->ValueType = CodeOf(CfvoTypes, FReader.GetAttrText(u"type"), 0, -1);
            // Unlike an unknown rule type, an unknown threshold type is not skipped: it raises an
            // error.
            if (value->ValueType < 0)
                RaiseXlsAdapterError(4);
            value->Gte = FReader.GetAttrBool(u"gte", true);
            std::u16string text;
            if (x14) {
                FReader.ReadChildren([&] {
                    if (FReader.NamespaceUri() == ExcelMainNamespace && FReader.LocalName() == u"f")
                        text = FReader.ReadElementText();
                    else
                        FReader.SkipElement();
                });
            } else {
                text = FReader.GetAttrText(u"val");
                FReader.SkipElement();
            }
            // Types such as "min" and "max" need no value; their empty text leaves Formula null.
            value->Formula = ParseRuleFormula(text, sheetIndex, baseRow, baseCol);
            value->HasExternalRefs = HasExternalRefTokens(value->Formula.get());
            values.Add(std::move(value));
            // The threshold has already consumed its element; falling through would reach the
            // SkipElement at the end, which is meant for colours and icons.
            return;
        }
        TExcelColor color;
        const bool isColor = local == u"color" || local == u"fillColor" || local == u"borderColor" ||
                             local == u"negativeFillColor" || local == u"negativeBorderColor" || local == u"axisColor";
        if (isColor)
            ReadXlsxColor(FReader, ackNone, color);
        if (isColor && rule.ColorScale && local == u"color")
            rule.ColorScale->Colors.push_back(color);
        else if (isColor && rule.DataBar) {
            // The main form names the fill "color" and the x14 form "fillColor"; both end up in
            // FillColor.
            TDataBarColors &c = rule.DataBar->Colors;
            if (local == u"color" || local == u"fillColor")
                c.FillColor = color;
            else if (local == u"borderColor")
                c.BorderColor = color;
            else if (local == u"negativeFillColor")
                c.NegativeFillColor = color;
            else if (local == u"negativeBorderColor")
                c.NegativeBorderColor = color;
            else if (local == u"axisColor")
                c.AxisColor = color;
        } else if (local == u"cfIcon" && rule.IconSet)
            icons.push_back(TConditionalFormatCustomIconDef::Create(
                CodeOf(IconSets, FReader.GetAttrText(u"iconSet"), 1, 0), FReader.GetAttrInt(u"iconId", 0)));
        FReader.SkipElement();
    });
    // Icons are gathered first and stored only if there are some, so a plain icon set keeps its
    // CustomIcons untouched.
    if (rule.IconSet && !icons.empty())
        rule.IconSet->CustomIcons = std::move(icons);
}

// Takes from a main-form data bar the id that links it to its x14 counterpart. It runs while the
// rule is being read, so the id is in place when LoadConditionalFormatting registers the block's
// ids.
void TXlsxConditionalFormatLoader::LoadDataBarExtension(TConditionalFormatRuleDXF &rule) {
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"ext" || FReader.GetAttrText(u"uri") != DataBarExtUri) {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            if (FReader.LocalName() == u"id")
                rule.Id = FReader.ReadElementText();
            else
                FReader.SkipElement();
        });
    });
}

// The scope object for the ids covers the whole element, so they stay available to all its blocks
// and are freed at the end.
void TXlsxConditionalFormatLoader::LoadX14ConditionalFormattings(TSheet &sheet, int sheetIndex) {
    TPendingIdsScope ids(sheet.ConditionalFormats);
    // With x14 as the default namespace, qualified names compare without a prefix, whatever prefix
    // the file uses.
    TDefaultNamespaceScope scope(FReader, X14Namespace);
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"conditionalFormattings") {
            FReader.SkipElement();
            return;
        }
        FReader.ReadChildren([&] {
            if (FReader.QualifiedName() == u"conditionalFormatting")
                LoadConditionalFormatting(sheet, sheetIndex, true);
            else
                FReader.SkipElement();
        });
    });
}

void TXlsxConditionalFormatLoader::LoadX14DataValidations(TSheet &sheet, int sheetIndex) {
    TDefaultNamespaceScope scope(FReader, X14Namespace);
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"dataValidations")
            LoadDataValidations(sheet, sheetIndex, true);
        else
            FReader.SkipElement();
    });
}

// Serves the main and the x14 list, which both fill the same DataValidations. The list settings
// are therefore written only when the element states them: an x14 element without "disablePrompts"
// must not undo what the main one set.
void TXlsxConditionalFormatLoader::LoadDataValidations(TSheet &sheet, int sheetIndex, bool x14) {
    TDataValidationList &list = sheet.DataValidations;
    if (FReader.GetAttrBool(u"disablePrompts", false))
        list.SetPromptsDisabled(true);
    if (const int x = FReader.GetAttrInt(u"xWindow", 0); x != 0)
        list.SetWindowX(x);
    if (const int y = FReader.GetAttrInt(u"yWindow", 0); y != 0)
        list.SetWindowY(y);
    FReader.ReadChildren([&] {
        if (FReader.LocalName() == u"dataValidation")
            LoadDataValidation(sheet, sheetIndex, x14);
        else
            FReader.SkipElement();
    });
}

// Reads one validation and adds it once for each of its ranges. Without ranges nothing is added.
void TXlsxConditionalFormatLoader::LoadDataValidation(TSheet &sheet, int sheetIndex, bool x14) {
    TDataValidationInfo info;
    info.DataType = CodeOf(ValidationTypes, FReader.GetAttrText(u"type"), 0, 0);
    info.ErrorIcon = CodeOf(ErrorStyles, FReader.GetAttrText(u"errorStyle"), 0, 0);
    info.ImeMode = CodeOf(ImeModes, FReader.GetAttrText(u"imeMode"), 0, 0);
    info.Condition = CodeOf(ValidationOperators, FReader.GetAttrText(u"operator"), 0, 0);
    info.AllowBlank = FReader.GetAttrBool(u"allowBlank", false);
    // The file's flag hides the drop-down: the model keeps whether it shows.
    info.InCellDropDown = !FReader.GetAttrBool(u"showDropDown", false);
    info.ShowInputBox = FReader.GetAttrBool(u"showInputMessage", false);
    info.ShowErrorBox = FReader.GetAttrBool(u"showErrorMessage", false);
    info.ErrorTitle = FReader.GetAttrText(u"errorTitle");
    info.ErrorMessage = FReader.GetAttrText(u"error");
    info.InputTitle = FReader.GetAttrText(u"promptTitle");
    info.InputMessage = FReader.GetAttrText(u"prompt");
    std::vector<TXlsCellRange> ranges;
    if (!x14)
        ranges = FReader.GetAttrRangeList(u"sqref", false);
    // Tell a formula element that was present from one that was absent, which the text alone
    // cannot do.
    bool hasFirst = false, hasSecond = false;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"formula1" || local == u"formula2") {
            std::u16string text;
            if (x14)
                FReader.ReadChildren([&] {
                    if (FReader.NamespaceUri() == ExcelMainNamespace && FReader.LocalName() == u"f")
                        text = FReader.ReadElementText();
                    else
                        FReader.SkipElement();
                });
            else
                text = FReader.ReadElementText();
            (local == u"formula1" ? info.FirstFormula : info.SecondFormula) = text;
            (local == u"formula1" ? hasFirst : hasSecond) = true;
        } else if (x14 && FReader.NamespaceUri() == ExcelMainNamespace && local == u"sqref")
            ranges = TOpenXmlReader::ParseRangeList(FReader.ReadElementText(), false);
        else
            FReader.SkipElement();
    });
    if (ranges.empty())
        return;
    // Has to come before the "=" is added, since it looks for a quote as the first character. A
    // list with "Yes,No" in quotes is explicit; one that reads $A$1:$A$3 is not.
    info.ExplicitList = info.DataType == dvtList && !info.FirstFormula.empty() && info.FirstFormula[0] == u'"';
    if (hasFirst)
        info.FirstFormula = u"=" + info.FirstFormula;
    if (hasSecond)
        info.SecondFormula = u"=" + info.SecondFormula;
    TCellAddress base(ranges.front().Top, ranges.front().Left);
    for (const TXlsCellRange &range : ranges)
        if (range.Top < base.Row || range.Left < base.Col)
            base = TCellAddress(range.Top, range.Left);
    // All ranges get the same base cell, so relative references in the shared formulas are read
    // from one point and not anew from each range's corner.
    for (const TXlsCellRange &range : ranges)
        sheet.DataValidations.AddValidation(FFile, sheetIndex, range, info, true, &base, false,
                                            sheet.ValidationContext());
}

} // namespace sheet
