/*
 * Converts conditional formats both ways between the rule objects a caller builds and the records
 * a sheet stores. ConditionalFormatFromPublic validates a format and hands each rule to
 * RuleFromPublic, which stores the rule's differential format, then parses its formula texts and
 * builds its values. ConditionalFormatToPublic goes the other way through RuleToPublic, which
 * turns tokens into text and fills in the format with DxfToDef. Both directions share the Dxfs
 * list of the context, and a stored rule refers to its record there by position, so records may be
 * removed only from the end while rules are being converted.
 */
#include "sheet/workbook/condfmt/PublicConditionalFormats.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

constexpr int InvalidConditionalFormat = 33;

// The rule as the class its kind stands for; a rule object of another class cannot be stored.
template <class T> const T &As(const TConditionalFormatRule &rule) {
    // The pointer form of the cast yields null on a mismatch instead of throwing std::bad_cast, so
    // the caller gets the adapter error.
    const auto *typed = dynamic_cast<const T *>(&rule);
    if (!typed)
        RaiseXlsAdapterError(InvalidConditionalFormat);
    return *typed;
}

// Texts are read as written for cell A1; the binary files hold no string constant over 255 characters.
std::unique_ptr<TParsedTokenList> ParseText(const std::u16string &text, const TCondFmtPublicContext &c) {
    // An empty text becomes a null list, not an empty one. FormulaText turns null back into an
    // empty text, so an absent formula survives the round trip.
    if (text.empty())
        return nullptr;
    // The parser is given a leading "=" in both cases: "A1>3" is parsed as "=A1>3", while "=A1>3"
    // goes in unchanged. Threshold values, which read back without the sign, depend on this when
    // they are stored again.
    TFormulaConvertTextToInternal parser(c.Workbook, c.Sheet, text[0] == u'=' ? text : u"=" + text, true, true);
    // Has to be set before Parse, which is where the string constants are met.
    parser.SetCheckStringLength(true);
    parser.Parse();
    return parser.DetachResult();
}

// Null and empty token lists both give an empty text, so callers pass optional formulas without
// testing them.
std::u16string FormulaText(const TParsedTokenList *formula, const TCondFmtPublicContext &c, bool withEquals) {
    if (!formula || formula->IsEmpty())
        return u"";
    TFormulaTextOptions options;
    options.Sheet = c.Sheet;
    options.Workbook = c.Workbook;
    options.NoEqualsPrefix = !withEquals;
    return FormulaToText(*formula, options);
}

// Gives the token only when the whole formula is one string constant. A formula such as ="a"&"b"
// has more tokens and gives null. The identifier test is what makes the static_cast below valid,
// and the returned pointer lives no longer than the formula.
const TStrDataToken *SingleString(const TParsedTokenList *formula) {
    if (!formula || formula->Count() != 1 || formula->GetItem(0)->GetId() != tkStr)
        return nullptr;
    return static_cast<const TStrDataToken *>(formula->GetItem(0));
}

// Text that begins with "=" is parsed, so "=A1" refers to a cell. Other text becomes a single
// string token without going through the parser, so "ab" is the two letters and not a name called
// ab. An empty text becomes an empty string token here, where ParseText would give null.
std::unique_ptr<TParsedTokenList> TextOperand(const std::u16string &text, const TCondFmtPublicContext &c) {
    if (!text.empty() && text[0] == u'=')
        return ParseText(text, c);
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TStrDataToken(text, true)});
}

// A literal text as it is; a formula, or a literal that would read as one, as formula text.
std::u16string TextOfOperand(const TParsedTokenList *formula, const TCondFmtPublicContext &c) {
    // A stored constant whose value is =x must not be returned bare, because TextOperand would
    // then parse it as a reference to x. It goes out as the formula text ="=x", which parses back
    // to the same single constant.
    if (const TStrDataToken *s = SingleString(formula); s && (s->Value.empty() || s->Value[0] != u'='))
        return s->Value;
    return FormulaText(formula, c, true);
}

// Converts one threshold. An empty value text leaves the formula null, which is how a value type
// that needs no number is stored.
std::unique_ptr<TConditionalFormatValueObjectDXF> ValueFromPublic(const TConditionalFormatValueObject &value,
                                                                  const TCondFmtPublicContext &c) {
    auto out = std::make_unique<TConditionalFormatValueObjectDXF>();
    out->Gte = value.GreaterOrEqual;
    out->ValueType = value.ValueType;
    out->Formula = ParseText(value.Value, c);
    // Derived from the parsed tokens, so the formula has to be in place first.
    out->HasExternalRefs = HasExternalRefTokens(out->Formula.get());
    return out;
}

// The text is asked for without the equals sign: a threshold stored as the number 50 reads back as
// "50", not "=50".
TCfValuePtr ValueToPublic(const TConditionalFormatValueObjectDXF &value, const TCondFmtPublicContext &c) {
    return TConditionalFormatValueObject::Create(value.Gte, value.ValueType, FormulaText(value.Formula.get(), c, false));
}

TConditionalFormatValueListDXF ValuesFromPublic(const TConditionalFormatValueList &values,
                                                const TCondFmtPublicContext &c) {
    TConditionalFormatValueListDXF out;
    for (int i = 0; i < values.Count(); ++i)
        out.Add(ValueFromPublic(*values.ItemAt(i), c));
    return out;
}

// Appends the values from position first onwards, so out should start empty. Icon sets pass 1 to
// leave out the bound that IconSetFromPublic puts in front; colour scales pass 0 to keep them all.
void ValuesToPublic(const TConditionalFormatValueListDXF &values, int first, const TCondFmtPublicContext &c,
                    TConditionalFormatValueList &out) {
    for (int i = first; i < values.Count(); ++i)
        out.Add(ValueToPublic(values.ItemAt(i), c));
}

// A missing end of a data bar is the automatic one.
std::unique_ptr<TConditionalFormatValueObjectDXF> BarEnd(const TConditionalFormatValueObject *value, int automatic,
                                                         const TCondFmtPublicContext &c) {
    if (value)
        return ValueFromPublic(*value, c);
    auto out = std::make_unique<TConditionalFormatValueObjectDXF>();
    out->ValueType = automatic;
    return out;
}

// The reverse of BarEnd: an automatic end without a formula becomes null again, as does a position
// the list does not have. An automatic end that carries a formula is still returned as an object,
// so its text is not lost.
std::shared_ptr<TConditionalFormatValueObject> BarEndToPublic(const TConditionalFormatValueListDXF &values, int index,
                                                              int automatic, const TCondFmtPublicContext &c) {
    if (index >= values.Count())
        return nullptr;
    const TConditionalFormatValueObjectDXF &value = values.ItemAt(index);
    if (value.ValueType == automatic && !value.Formula)
        return nullptr;
    return ValueToPublic(value, c);
}

std::unique_ptr<TConditionalFormatDefDataBarDXF> DataBarFromPublic(const TConditionalFormatDefDataBar &bar,
                                                                   const TCondFmtPublicContext &c) {
    auto out = std::make_unique<TConditionalFormatDefDataBarDXF>();
    // The minimum has to be added before the maximum, since DataBarToPublic tells the two ends
    // apart only by position, 0 and 1. BarEnd never returns null, so both positions are filled.
    out->Values.Add(BarEnd(bar.MinValue.get(), cfvoAutoMin, c));
    out->Values.Add(BarEnd(bar.MaxValue.get(), cfvoAutoMax, c));
    // Without colours from the caller, the stored bar keeps the ones it was constructed with.
    if (bar.Colors)
        out->Colors.AssignFrom(*bar.Colors);
    out->MaxLength = bar.MaxLength;
    out->MinLength = bar.MinLength;
    out->ShowValue = bar.ShowValue;
    out->Border = bar.Border;
    out->Gradient = bar.Gradient;
    out->Direction = bar.Direction;
    out->NegativeBarColorSameAsPositive = bar.NegativeBarColorSameAsPositive;
    out->NegativeBarBorderColorSameAsPositive = bar.NegativeBarBorderColorSameAsPositive;
    out->AxisPosition = bar.AxisPosition;
    return out;
}

void DataBarToPublic(const TConditionalFormatDefDataBarDXF &bar, const TCondFmtPublicContext &c,
                     TConditionalFormatDefDataBar &out) {
    out.MinValue = BarEndToPublic(bar.Values, 0, cfvoAutoMin, c);
    out.MaxValue = BarEndToPublic(bar.Values, 1, cfvoAutoMax, c);
    // A new object is made instead of writing through the old pointer, so a definition that shares
    // the previous colours is not changed. It also means that a null Colors given by the caller
    // reads back as an object.
    out.Colors = std::make_shared<TDataBarColors>();
    out.Colors->AssignFrom(bar.Colors);
    out.MaxLength = bar.MaxLength;
    out.MinLength = bar.MinLength;
    out.ShowValue = bar.ShowValue;
    out.Border = bar.Border;
    out.Gradient = bar.Gradient;
    out.Direction = bar.Direction;
    out.NegativeBarColorSameAsPositive = bar.NegativeBarColorSameAsPositive;
    out.NegativeBarBorderColorSameAsPositive = bar.NegativeBarBorderColorSameAsPositive;
    out.AxisPosition = bar.AxisPosition;
}

// The first icon's lower bound is stored in front of the caller's thresholds.
std::unique_ptr<TConditionalFormatDefIconSetDXF> IconSetFromPublic(const TConditionalFormatDefIconSet &icons,
                                                                   const TCondFmtPublicContext &c) {
    // Caller thresholds of 33 and 67 for three icons are stored as 0, 33 and 67. The added bound
    // is "at least 0 percent", with its number built directly as an integer token and not parsed
    // from text. IconSetToPublic depends on it being at position 0.
    auto out = std::make_unique<TConditionalFormatDefIconSetDXF>();
    auto first = std::make_unique<TConditionalFormatValueObjectDXF>();
    first->ValueType = cfvoPercent;
    first->Gte = true;
    first->Formula = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TIntDataToken(0)});
    out->Values.Add(std::move(first));
    if (icons.Values)
        for (int i = 0; i < icons.Values->Count(); ++i)
            out->Values.Add(ValueFromPublic(*icons.Values->ItemAt(i), c));
    out->IconSetKind = icons.IconSet;
    if (icons.CustomIcons)
        out->CustomIcons = *icons.CustomIcons;
    out->Reverse = icons.Reverse;
    out->ShowValue = icons.ShowValue;
    return out;
}

// Reads the thresholds from position 1, so 0, 33 and 67 come back as 33 and 67. The list is a new
// one, which leaves any list that out shared before untouched.
void IconSetToPublic(const TConditionalFormatDefIconSetDXF &icons, const TCondFmtPublicContext &c,
                     TConditionalFormatDefIconSet &out) {
    out.Values = std::make_shared<TConditionalFormatValueList>();
    ValuesToPublic(icons.Values, 1, c, *out.Values);
    out.IconSet = icons.IconSetKind;
    // No custom icons is expressed as null, so an empty vector given by the caller also reads back
    // as null.
    out.CustomIcons = icons.CustomIcons.empty()
                          ? nullptr
                          : std::make_shared<std::vector<TConditionalFormatCustomIconDef>>(icons.CustomIcons);
    out.Reverse = icons.Reverse;
    out.ShowValue = icons.ShowValue;
}

// Colours and values are copied independently, each in the caller's order. If either list is
// missing, its side stays empty; if both are missing as a whole, the result is an empty scale and
// not null.
std::unique_ptr<TConditionalFormatDefColorScaleDXF> ColorScaleFromPublic(const TConditionalFormatDefColorScale &scale,
                                                                         const TCondFmtPublicContext &c) {
    auto out = std::make_unique<TConditionalFormatDefColorScaleDXF>();
    if (!scale.ValuesAndColors)
        return out;
    if (const auto &colors = scale.ValuesAndColors->Colors)
        for (int i = 0; i < colors->Count(); ++i)
            out->Colors.push_back(colors->ItemAt(i));
    if (scale.ValuesAndColors->Values)
        out->Values = ValuesFromPublic(*scale.ValuesAndColors->Values, c);
    return out;
}

// Relies on a newly made value and colour list already owning both of its inner lists, as they are
// dereferenced at once.
void ColorScaleToPublic(const TConditionalFormatDefColorScaleDXF &scale, const TCondFmtPublicContext &c,
                        TConditionalFormatDefColorScale &out) {
    out.ValuesAndColors = std::make_shared<TConditionalFormatValueAndColorList>();
    for (const TExcelColor &color : scale.Colors)
        out.ValuesAndColors->Colors->Add(color);
    ValuesToPublic(scale.Values, 0, c, *out.ValuesAndColors->Values);
}

// Bits 0 and 1 bold and italic, 2 strike-out, 3 and 4 the scripts.
constexpr int RuleFontStyles = 31;

} // namespace

// Builds a record holding just the parts the definition says it changes, then lets the list find
// an equal one or add it. A definition that changes nothing still goes through the list, so a
// standard rule gets a position like the others.
int AddDxfFromDef(const TConditionalFormatDefStandard &def, TDXFRecordList &dxfs, TFormatRecordList *formats) {
    auto dxf = std::make_unique<TDXFRecord>();
    // The font part is created only when something in it changes; its size, colour, style and
    // underline are then copied along with the flags that say which of them count.
    if (def.HasFontChanges()) {
        dxf->EnsureFont();
        dxf->Font.Name.assign(1, u'.'); // a differential format never changes the font's name
        dxf->Font.Size20 = def.Font.Size20;
        dxf->Font.Color = def.Font.Color;
        // The mask keeps bits 0 to 4, so a style of 35 (32 + 2 + 1) is stored as 3, and styles a
        // rule does not handle are dropped. DxfToDef applies the same mask on the way back.
        dxf->Font.Style = static_cast<std::uint16_t>(def.Font.Style & RuleFontStyles);
        dxf->Font.Underline = def.Font.Underline;
        TZvApplyFont &apply = dxf->ApplyFont;
        apply.Size = def.ApplyFont.Size;
        apply.Color = def.ApplyFont.Color;
        // The mask says which style bits the format decides, while Style holds their values. Bold
        // with italic gives 3, strike-out 4 and the two scripts 8 + 16 = 24, so bold or italic
        // together with a script gives 27 and all three give 31, the same bits as RuleFontStyles.
        // Bold and italic cannot be applied separately, since one flag covers both.
        apply.StyleMask = static_cast<std::uint16_t>((def.ApplyFont.BoldItalic ? 3 : 0) |
                                                     (def.ApplyFont.StrikeOut ? 4 : 0) |
                                                     (def.ApplyFont.SubSuperscript ? 24 : 0));
        apply.Underline = def.ApplyFont.Underline;
    }
    // The record needs a format index, which comes from the formats list; with a null list the
    // number format is left out.
    if (def.ApplyNumberFormat && formats)
        dxf->SetNumberFormat(
            TFormatRecord::Create(def.NumberFormat, {}, false, formats->FormatIndexOf(def.NumberFormat)));
    // The fill is set whether or not it changes; the three flags carry the information on which of
    // its parts apply.
    TZvApplyFillPattern fill;
    fill.Pattern = def.ApplyFill.Pattern;
    fill.FgColor = def.ApplyFill.FgColor;
    fill.BgColor = def.ApplyFill.BgColor;
    dxf->SetFill(def.Fill, fill);
    if (def.HasBorderChanges()) {
        dxf->EnsureBorders();
        // The flag is copied in every case, but the line only when it applies. Two definitions
        // that differ just in a line they do not apply therefore build the same borders.
        auto side = [](bool apply, const TZvOneBorder &line, TZvOneBorder &target, bool &flag) {
            flag = apply;
            if (apply)
                target = line;
        };
        side(def.ApplyBorders.Left, def.Borders.Left, dxf->Borders.Left, dxf->ApplyBorders.Left);
        side(def.ApplyBorders.Top, def.Borders.Top, dxf->Borders.Top, dxf->ApplyBorders.Top);
        side(def.ApplyBorders.Right, def.Borders.Right, dxf->Borders.Right, dxf->ApplyBorders.Right);
        side(def.ApplyBorders.Bottom, def.Borders.Bottom, dxf->Borders.Bottom, dxf->ApplyBorders.Bottom);
    }
    // FindOrAdd reports here whether the record was there already; the position it returns is
    // valid either way.
    bool present = false;
    return dxfs.FindOrAdd(dxf, present);
}

// Font, number format and borders of def are overwritten only when the record has them; otherwise
// def keeps what it held. The fill and its flags are always overwritten.
void DxfToDef(const TDXFRecord *dxf, TConditionalFormatDefStandard &def) {
    if (!dxf)
        return;
    const TZvApplyFont &font = dxf->ApplyFont;
    // The font name is not copied back, since the stored name is only a placeholder.
    if (font.FirstFlag && dxf->HasFont()) {
        def.ApplyFont.Size = font.Size;
        def.ApplyFont.Color = font.Color;
        def.ApplyFont.BoldItalic = font.StyleBits01();
        def.ApplyFont.StrikeOut = font.StyleBit2();
        def.ApplyFont.SubSuperscript = font.StyleBits34();
        def.ApplyFont.Underline = font.Underline;
        def.Font.Size20 = dxf->Font.Size20;
        def.Font.Color = dxf->Font.Color;
        def.Font.Style = dxf->Font.Style & RuleFontStyles;
        def.Font.Underline = dxf->Font.Underline;
    }
    if (dxf->NumberFormat) {
        def.ApplyNumberFormat = true;
        // Only the format string goes back; AddDxfFromDef looks the index up again when the rule
        // is stored.
        def.NumberFormat = dxf->NumberFormat->FormatString;
    }
    TZvFillPattern::Copy(dxf->Fill, def.Fill);
    def.ApplyFill.Pattern = dxf->ApplyFill.Pattern;
    def.ApplyFill.FgColor = dxf->ApplyFill.FgColor;
    def.ApplyFill.BgColor = dxf->ApplyFill.BgColor;
    if (dxf->Borders.HasValue() && dxf->ApplyBorders.FirstFlag) {
        const TZvApplyBorders &apply = dxf->ApplyBorders;
        // Both brace lists rely on the order left, top, right, bottom. All four lines are copied,
        // including those whose flag is off, so a reader has to look at the flag before using a
        // line.
        def.ApplyBorders = {apply.Left, apply.Top, apply.Right, apply.Bottom};
        def.Borders = {dxf->Borders.Left, dxf->Borders.Top, dxf->Borders.Right, dxf->Borders.Bottom};
    }
}

std::unique_ptr<TConditionalFormatRuleDXF> RuleFromPublic(const TConditionalFormatRule &rule,
                                                          const TCondFmtPublicContext &c) {
    const int kind = rule.Kind();
    // Checked before a differential format is added, so an unknown kind leaves the list as it was.
    if (kind < 0 || kind > LastConditionType)
        RaiseXlsAdapterError(InvalidConditionalFormat);
    // These three kinds draw their own look and refer to no differential format, which is stored
    // as -1. For them the Dxfs list is not touched here.
    const bool drawn = kind == cfkColorScale || kind == cfkDataBar || kind == cfkIconSet;
    // The record is added before the formulas are parsed and before the rule's exact class is
    // checked, so a throw further down leaves it in the list. ConditionalFormatFromPublic removes
    // it; a direct caller of this function has to do so itself.
    const int dxfId = drawn ? -1 : AddDxfFromDef(As<TConditionalFormatStandardDefRule>(rule).Format(), *c.Dxfs, c.Formats);
    auto out = std::make_unique<TConditionalFormatRuleDXF>(kind, rule.StopIfTrue(), rule.Priority(), dxfId, u"");
    switch (kind) {
    case cfkExpression:
        out->Formula1 = ParseText(As<TConditionalExpressionRule>(rule).Formula(), c);
        break;
    case cfkCellIs: {
        const auto &r = As<TConditionalCellIsRule>(rule);
        out->Operator = r.Operator();
        out->Formula1 = ParseText(r.Formula1(), c);
        // An empty second formula stays null, as for an operator with a single operand.
        out->Formula2 = ParseText(r.Formula2(), c);
        break;
    }
    case cfkColorScale: {
        const auto &r = As<TConditionalColorScaleRule>(rule);
        out->Formula1 = ParseText(r.Formula(), c);
        out->ColorScale = ColorScaleFromPublic(r.ColorScale(), c);
        break;
    }
    case cfkDataBar: {
        const auto &r = As<TConditionalDataBarRule>(rule);
        out->Formula1 = ParseText(r.Formula(), c);
        out->DataBar = DataBarFromPublic(r.DataBar(), c);
        break;
    }
    case cfkIconSet: {
        const auto &r = As<TConditionalIconSetRule>(rule);
        out->Formula1 = ParseText(r.Formula(), c);
        out->IconSet = IconSetFromPublic(r.IconSet(), c);
        break;
    }
    case cfkTopN: {
        const auto &r = As<TConditionalTopNRule>(rule);
        out->Rank = r.Rank();
        out->Percent = r.Percent();
        out->Bottom = r.Bottom();
        break;
    }
    // The result is dropped on purpose: the call is there for its class check, which raises the
    // adapter error for a rule object that reports this kind but is of another class. The blanks
    // and errors kinds below do the same.
    case cfkUniqueValues: As<TConditionalUniqueValuesRule>(rule); break;
    case cfkDuplicateValues: As<TConditionalDuplicateValuesRule>(rule); break;
    // The four text kinds use TextOperand, not ParseText, so that plain text stays a literal.
    case cfkContainsText: out->Formula1 = TextOperand(As<TConditionalContainsTextRule>(rule).Text(), c); break;
    case cfkNotContainsText: out->Formula1 = TextOperand(As<TConditionalNotContainsTextRule>(rule).Text(), c); break;
    case cfkBeginsWith: out->Formula1 = TextOperand(As<TConditionalBeginsWithTextRule>(rule).Text(), c); break;
    case cfkEndsWith: out->Formula1 = TextOperand(As<TConditionalEndsWithTextRule>(rule).Text(), c); break;
    case cfkContainsBlanks: As<TConditionalContainsBlanksRule>(rule); break;
    case cfkNotContainsBlanks: As<TConditionalNotContainsBlanksRule>(rule); break;
    case cfkContainsErrors: As<TConditionalContainsErrorsRule>(rule); break;
    case cfkNotContainsErrors: As<TConditionalNotContainsErrorsRule>(rule); break;
    case cfkTimePeriod: out->TimePeriod = As<TConditionalTimePeriodRule>(rule).TimePeriod(); break;
    case cfkAboveAverage: {
        const auto &r = As<TConditionalAboveAverageRule>(rule);
        out->Below = r.BelowAverage();
        out->EqualAverage = r.EqualAverage();
        out->StdDevCount = r.StdDev();
        break;
    }
    default: break;
    }
    // Has to follow the switch, which sets the formulas. It covers the rule's own two formulas;
    // thresholds carry their own flag from ValueFromPublic.
    out->HasExternalRefs = HasExternalRefTokens(out->Formula1.get()) || HasExternalRefTokens(out->Formula2.get());
    return out;
}

// The three drawn kinds return from inside the switch. The others leave their rule in standard and
// go on to receive their differential format below.
IConditionalFormatRule RuleToPublic(const TConditionalFormatRuleDXF &rule, const TCondFmtPublicContext &c) {
    const int priority = rule.Priority;
    const bool stop = rule.StopIfTrue;
    const std::u16string f1 = FormulaText(rule.Formula1.get(), c, true);
    std::shared_ptr<TConditionalFormatStandardDefRule> standard;
    // Called only by the four text kinds, which need the literal back: a stored "ab" reads as ab
    // here, while f1 would hold it as a quoted formula.
    auto text = [&] { return TextOfOperand(rule.Formula1.get(), c); };
    switch (rule.Kind) {
    case cfkExpression: standard = TConditionalExpressionRule::CreateRule(priority, stop, f1); break;
    case cfkCellIs:
        standard = TConditionalCellIsRule::CreateRule(priority, stop, rule.Operator, f1,
                                                      FormulaText(rule.Formula2.get(), c, true));
        break;
    case cfkColorScale: {
        auto out = TConditionalColorScaleRule::CreateRule(priority, f1);
        // The factory of a drawn rule takes no stop flag, so it is set afterwards.
        out->SetStopIfTrue(stop);
        // A stored rule without its scale keeps the one CreateRule made; data bars and icon sets
        // below are treated alike.
        if (rule.ColorScale)
            ColorScaleToPublic(*rule.ColorScale, c, out->ColorScale());
        return out;
    }
    case cfkDataBar: {
        auto out = TConditionalDataBarRule::CreateRule(priority, f1);
        out->SetStopIfTrue(stop);
        if (rule.DataBar)
            DataBarToPublic(*rule.DataBar, c, out->DataBar());
        return out;
    }
    case cfkIconSet: {
        auto out = TConditionalIconSetRule::CreateRule(priority, f1);
        out->SetStopIfTrue(stop);
        if (rule.IconSet)
            IconSetToPublic(*rule.IconSet, c, out->IconSet());
        return out;
    }
    case cfkTopN:
        // Bottom goes before Percent. Both are flags, so the compiler would not notice if they
        // were swapped.
        standard = TConditionalTopNRule::CreateRule(priority, stop, rule.Rank, rule.Bottom, rule.Percent);
        break;
    case cfkUniqueValues: standard = TConditionalUniqueValuesRule::CreateRule(priority, stop); break;
    case cfkDuplicateValues: standard = TConditionalDuplicateValuesRule::CreateRule(priority, stop); break;
    case cfkContainsText: standard = TConditionalContainsTextRule::CreateRule(priority, stop, text()); break;
    case cfkNotContainsText: standard = TConditionalNotContainsTextRule::CreateRule(priority, stop, text()); break;
    case cfkBeginsWith: standard = TConditionalBeginsWithTextRule::CreateRule(priority, stop, text()); break;
    case cfkEndsWith: standard = TConditionalEndsWithTextRule::CreateRule(priority, stop, text()); break;
    case cfkContainsBlanks: standard = TConditionalContainsBlanksRule::CreateRule(priority, stop); break;
    case cfkNotContainsBlanks: standard = TConditionalNotContainsBlanksRule::CreateRule(priority, stop); break;
    case cfkContainsErrors: standard = TConditionalContainsErrorsRule::CreateRule(priority, stop); break;
    case cfkNotContainsErrors: standard = TConditionalNotContainsErrorsRule::CreateRule(priority, stop); break;
    case cfkTimePeriod: standard = TConditionalTimePeriodRule::CreateRule(priority, stop, rule.TimePeriod); break;
    case cfkAboveAverage:
        standard = TConditionalAboveAverageRule::CreateRule(priority, stop, rule.Below, rule.EqualAverage,
                                                            rule.StdDevCount);
        break;
    default: RaiseXlsAdapterError(InvalidConditionalFormat);
    }
    // With no list, an id of -1 or an id past the end, the rule keeps the format it was created
    // with. For a list of 4 records, ids 0 to 3 are looked up and 4 is ignored.
    if (c.Dxfs && rule.DxfId >= 0 && rule.DxfId < c.Dxfs->Count())
        DxfToDef(c.Dxfs->ItemAt(rule.DxfId), standard->Format());
    return standard;
}

std::unique_ptr<TConditionalFormatDXF> ConditionalFormatFromPublic(const TConditionalFormat &format,
                                                                   const TCondFmtPublicContext &c) {
    if (const int code = TConditionalFormat::Validate(format))
        RaiseCondFmtError(code);
    // Marks where the records added by this conversion begin.
    const int dxfCount = c.Dxfs->Count();
    TConditionalFormatRules rules;
    try {
        for (const IConditionalFormatRule &rule : format.Rules)
            rules.push_back(RuleFromPublic(*rule, c));
    } catch (...) {
        // With 5 records before, two rules adding positions 5 and 6 and a third one failing, this
        // deletes 6, then 5, and stops. Working from the end keeps the positions that existing
        // rules hold. Records that were found and not added lie below the mark and stay.
        while (c.Dxfs->Count() > dxfCount)
            c.Dxfs->DeleteRecord(c.Dxfs->Count() - 1);
        throw;
    }
    return std::make_unique<TConditionalFormatDXF>(
        format.Pivot, TRangeValuesList::CreateFromCellRanges(TRangeListSettings::ConditionalFormat(), &format.Ranges, true),
        std::move(rules));
}

// Missing ranges give an empty range list. Null rules are skipped, so positions can shift: a
// stored list of rule, null, rule reads back as two rules.
TConditionalFormat ConditionalFormatToPublic(const TConditionalFormatDXF &format, const TCondFmtPublicContext &c) {
    TConditionalFormat out;
    out.Pivot = format.Pivot;
    if (format.Ranges)
        out.Ranges = format.Ranges->GetCellRanges(true);
    for (const auto &rule : format.Rules)
        if (rule)
            out.Rules.push_back(RuleToPublic(*rule, c));
    return out;
}

} // namespace sheet
