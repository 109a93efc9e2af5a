// Cell values: constructors, checked access, tolerant conversions, display text, equality, hash,
// the sort order, and the bridges to the formula engine's values.
#include "sheet/model/values/CellValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// Builds cell values, reads them back, and compares and converts them, with Kind deciding which
// fields count. Numbers, date-times, Booleans and error codes share Number, while strings and
// formula texts share RichText. The As methods check the kind through Expect and throw on a
// mismatch; the To methods switch on the kind and fall back to a neutral result. Formulas pass
// through Resolved, which turns the last result into a plain value, and the conversion or
// comparison then runs on that. The functions at the end carry values to and from the formula
// engine's records.
std::u16string CellValueKindName(int kind) {
    static const char16_t *const names[] = {u"Empty",   u"Number", u"DateTime", u"StringValue",
                                            u"Boolean", u"Error",  u"Formula"};
    // The table runs parallel to TCellValueKind and the bound relies on cvFormula being the last
    // kind, so a new kind needs a change in both places.
    return kind >= 0 && kind <= cvFormula ? names[kind] : u"";
}

void TCellValue::Reset() {
    *this = TCellValue();
    Span = TFormulaSpan::Create(0, 0, false);
}

TCellValue TCellValue::FromNumber(double x) {
    TCellValue v;
    v.Kind = cvNumber;
    v.Number = x;
    return v;
}

// The serial is stored unchecked; the calendar limits are applied in FromVariant and ToDateTime.
TCellValue TCellValue::FromDateTime(double x) {
    TCellValue v = FromNumber(x);
    v.Kind = cvDateTime;
    return v;
}

TCellValue TCellValue::FromText(std::u16string text) {
    TCellValue v;
    v.Kind = cvString;
    v.RichText.Text = std::move(text);
    return v;
}

TCellValue TCellValue::FromRichString(TRichString text) {
    TCellValue v;
    v.Kind = cvString;
    v.RichText = std::move(text);
    return v;
}

TCellValue TCellValue::FromBoolean(bool b) {
    TCellValue v = FromNumber(b ? 1 : 0);
    v.Kind = cvBoolean;
    return v;
}

// The code is held as a double in Number, which is why AsError, SameAs and HashCode round it
// before use.
TCellValue TCellValue::FromError(int code) {
    TCellValue v = FromNumber(code);
    v.Kind = cvError;
    return v;
}

// The formula's text goes into RichText.Text and its last value into FormulaResult, so AsFormula
// can put the same three parts together again.
TCellValue TCellValue::FromFormula(const TFormula &formula) {
    TCellValue v;
    v.Kind = cvFormula;
    v.RichText.Text = formula.Text;
    v.FormulaResult = formula.Value;
    v.Span = formula.Span;
    return v;
}

// The case labels are positions in the variant's list of alternatives, so reordering that list
// would break this switch. An alternative not listed here gives an empty cell.
TCellValue TCellValue::FromVariant(const TZvVariant &value) {
    switch (value.index()) {
    case 1:
        return FromNumber(std::get<double>(value));
    case 2: {
        double d = std::get<TVariantDate>(value).Value;
        // Both limits are exclusive: a date equal to MinDateValue or MaxDateValue becomes a
        // number. So does a NaN, because it fails both comparisons.
        return d > MinDateValue && d < MaxDateValue ? FromDateTime(d) : FromNumber(d);
    }
    case 3:
        return FromText(std::get<std::u16string>(value));
    case 4:
        return FromBoolean(std::get<bool>(value));
    default:
        return Empty();
    }
}

// The kinds must match exactly and a formula is not looked through: AsNumber throws on a formula
// even when its last value is a number. Call Resolved first to read the result.
void TCellValue::Expect(int kind) const {
    if (Kind != kind)
        throw EZoduVerCoreException(
            FormatMessageText(u"The TCellValue contains a {0} and it can't be automatically converted to {1}",
                              {CellValueKindName(Kind), CellValueKindName(kind)}));
}

double TCellValue::AsNumber() const {
    Expect(cvNumber);
    return Number;
}

int TCellValue::AsInteger() const {
    double t = std::trunc(AsNumber());
    // The negated test also catches NaN, which fails both comparisons. It must come before the
    // cast, which is undefined outside the int range. The check sees the truncated value, so
    // 2147483647.9 passes and gives 2147483647.
    if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
        throw ERangeError();
    return static_cast<int>(t);
}

double TCellValue::AsDateTime() const {
    Expect(cvDateTime);
    return Number;
}

const TRichString &TCellValue::AsRichString() const {
    Expect(cvString);
    return RichText;
}

const std::u16string &TCellValue::AsText() const {
    Expect(cvString);
    return RichText.Text;
}

bool TCellValue::AsBoolean() const {
    Expect(cvBoolean);
    return Number != 0;
}

int TCellValue::AsError() const {
    Expect(cvError);
    return static_cast<int>(RoundDigits0(Number));
}

TFormula TCellValue::AsFormula() const {
    Expect(cvFormula);
    return TFormula::Create(RichText.Text, FormulaResult, Span);
}

// The result is never a formula itself, because SingleFormulaValueToCellValue produces only the
// other kinds. ToNumber, ToDateTime, ToString and Compare rely on this: they call themselves on
// the resolved value and end after one step.
TCellValue TCellValue::Resolved() const {
    return Kind == cvFormula ? SingleFormulaValueToCellValue(FormulaResult) : *this;
}

// Date-times, Booleans and errors give 0, as does text that does not parse, so a 0 here does not
// prove that the cell held a number.
double TCellValue::ToNumber() const {
    switch (Kind) {
    case cvNumber:
        return Number;
    case cvString: {
        std::u16string text = RichText.Text;
        // Separators are dropped wherever they stand, but only from texts longer than three
        // characters. With a comma as the separator, "1,234" is parsed as "1234", while "1,2" goes
        // to the parser unchanged.
        if (text.size() > 3)
            text = StrReplaceAll(text, std::u16string(1, InvariantFormatSettings().Settings().ThousandSeparator), u"");
        double x = 0;
        return TryParseNumber(text, false, x) ? x : 0;
    }
    case cvFormula:
        return Resolved().ToNumber();
    default:
        return 0;
    }
}

// The dates1904 flag matters only for plain numbers, including a formula's numeric result; a
// cvDateTime is returned as stored. Values that give no date return 0.
double TCellValue::ToDateTime(bool dates1904) const {
    switch (Kind) {
    case cvNumber: {
        double d = 0;
        // The call fills d before the limits are tested, and the short circuit keeps d from being
        // judged when the conversion fails.
        return TrySerialToDateTime(dates1904, d, Number) && d > MinDateValue && d < MaxDateValue ? d : 0;
    }
    case cvDateTime:
        return Number;
    case cvString: {
        double d = 0;
        return TryParseDateText(RichText.Text, d) ? d : 0;
    }
    case cvFormula:
        return Resolved().ToDateTime(dates1904);
    default:
        return 0;
    }
}

std::u16string TCellValue::ToString(const TFormatSettingsRecord &settings) const {
    switch (Kind) {
    case cvEmpty:
        return {};
    case cvNumber:
        return FloatToTextGeneral(15, 0, settings, Number);
    case cvDateTime: {
        std::u16string pattern = settings.ShortDateFormat;
        // The time is added only when the serial has a fraction: 45000 shows the date alone,
        // 45000.5 the date followed by noon.
        if (Number != std::floor(Number))
            pattern += u" " + settings.LongTimeFormat;
        return FormatDateTimePattern(pattern, settings, Number);
    }
    case cvString:
        return RichText.Text;
    case cvBoolean:
        return GetFormulaSymbolText(Number != 0 ? ftkTrue : ftkFalse);
    case cvError:
        return FormulaErrorToText(static_cast<int>(RoundDigits0(Number)));
    case cvFormula:
        return Resolved().ToString(settings);
    default:
        return u"ERROR";
    }
}

// The text follows the current format settings, so it can differ between environments;
// ToRichStringInvariant passes the invariant settings instead.
std::u16string TCellValue::ToString() const {
    return ToString(CurrentFormatSettings().Settings());
}

// Only a string cell keeps its runs. A formula with a string result takes the other branch and
// comes back as plain text without runs.
TRichString TCellValue::ToRichString() const {
    return Kind == cvString ? RichText : TRichString{ToString(), {}};
}

TRichString TCellValue::ToRichStringInvariant() const {
    return Kind == cvString ? RichText : TRichString{ToString(InvariantFormatSettings().Settings()), {}};
}

// The trip through FromVariant is not lossless: an error leaves as its text and would return as a
// string, and a formula leaves as its last value without its own text.
TZvVariant TCellValue::ToVariant() const {
    switch (Kind) {
    case cvNumber:
        return Number;
    case cvDateTime:
        return TVariantDate{Number};
    case cvString:
        return RichText.Text;
    case cvBoolean:
        return Number != 0;
    case cvError:
        return FormulaErrorToText(AsError());
    case cvFormula:
        return FormulaResult.ToVariant();
    default:
        return std::monostate();
    }
}

// Kinds must match, so the number 5 differs from the date-time 5. Two formulas are compared by
// text and span only; their last results are ignored, so a recalculation does not make a formula
// differ.
bool TCellValue::SameAs(const TCellValue &a, const TCellValue &b) {
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case cvEmpty:
        return true;
    case cvString:
        return a.RichText == b.RichText;
    case cvError:
        return RoundDigits0(a.Number) == RoundDigits0(b.Number);
    case cvFormula:
        return a.Span == b.Span && a.RichText.Text == b.RichText.Text;
    default:
        return a.Number == b.Number;
    }
}

// Strings hash without their runs, formulas without their span, and the kind is not mixed in.
// Values differing only in those respects share a hash, and SameAs has to tell them apart.
int TCellValue::HashCode() const {
    switch (Kind) {
    case cvEmpty:
        return 17;
    case cvNumber:
    case cvDateTime:
        return HashDouble(Number);
    case cvString:
    case cvFormula:
        return StrHash(RichText.Text);
    case cvBoolean:
        return Number != 0 ? 1 : 0;
    case cvError:
        return HashInt64(static_cast<std::int64_t>(RoundDigits0(Number)));
    default:
        return 0;
    }
}

namespace {

// Date-times sort with the numbers, so that the order stays antisymmetric for any pair of kinds.
int SortClass(int kind) {
    // Compare switches on these class numbers as well, so the two must change together. The last
    // class is for empty cells; formulas are resolved before they get here.
    switch (kind) {
    case cvNumber:
    case cvDateTime:
        return 0;
    case cvString:
        return 1;
    case cvBoolean:
        return 2;
    case cvError:
        return 3;
    default:
        return 4;
    }
}

int Sign(int x) {
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}

} // namespace

// The class decides first and the value only within one class, so the text "5" comes after the
// number 900. Resolved returns a plain value unchanged, so it can be applied to both sides when
// just one is a formula.
int TCellValue::Compare(const TCellValue &left, const TCellValue &right) {
    if (left.Kind == cvFormula || right.Kind == cvFormula)
        return Compare(left.Resolved(), right.Resolved());
    int a = SortClass(left.Kind), b = SortClass(right.Kind);
    if (a != b)
        return a < b ? -1 : 1;
    switch (a) {
    case 0:
        return CompareDouble(left.Number, right.Number);
    case 1:
        return Sign(StrCompareByMode(left.RichText.Text, right.RichText.Text, 3));
    case 2:
        return CompareInt(left.Number != 0, right.Number != 0);
    case 3:
        return CompareInt(static_cast<std::int64_t>(RoundDigits0(left.Number)),
                          static_cast<std::int64_t>(RoundDigits0(right.Number)));
    default:
        return 0;
    }
}

int TCellValue::CompareForSort(const TCellValue &left, const TCellValue &right) {
    const TCellValue a = left.Resolved(), b = right.Resolved();
    // Empty cells are settled before errors, which puts them behind everything else; two empty
    // cells tie.
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() == b.IsEmpty() ? 0 : a.IsEmpty() ? 1 : -1;
    // At least one side is an error here, so if b is not, a must be and goes last. Two errors are
    // ordered by code.
    if (a.IsError() || b.IsError())
        return !b.IsError() ? 1 : !a.IsError() ? -1 : CompareInt(a.AsError(), b.AsError());
    switch (a.Kind) {
    case cvNumber: {
        if (!b.IsNumber())
            return -1;
        // The tolerance is relative to the smaller magnitude but at least 1E-12. Around 1000000 it
        // is 0.000001, so 1000000 and 1000000.0000005 compare equal.
        const double tolerance = std::max(1E-12, 1E-12 * std::min(std::fabs(a.Number), std::fabs(b.Number)));
        return std::fabs(a.Number - b.Number) <= tolerance ? 0 : a.Number < b.Number ? -1 : 1;
    }
    case cvString:
        if (b.IsString())
            return Sign(StrCompareByMode(a.RichText.Text, b.RichText.Text, 3));
        return b.IsNumber() ? 1 : -1;
    case cvBoolean:
        if (b.IsBoolean())
            return CompareInt(a.Number != 0, b.Number != 0);
        return b.IsNumber() || b.IsString() ? 1 : 0;
    default:
        return 0;
    }
}

// A string loses its runs here, and a formula hands over its stored last value without being
// calculated.
TSingleFormulaValue CellValueToSingleFormulaValue(const TCellValue &cell) {
    switch (cell.Kind) {
    case cvNumber:
        return TSingleFormulaValue::FromNumber(cell.Number);
    case cvDateTime:
        return TSingleFormulaValue::FromDateTime(cell.Number);
    case cvString:
        return TSingleFormulaValue::FromString(cell.RichText.Text);
    case cvBoolean:
        return TSingleFormulaValue::FromBoolean(cell.Number != 0);
    case cvError:
        return TSingleFormulaValue::FromError(static_cast<int>(cell.Number));
    case cvFormula:
        return cell.FormulaResult;
    default:
        return TSingleFormulaValue();
    }
}

TFormulaValue CellValueToFormulaValue(const TCellValue &cell) {
    switch (cell.Kind) {
    case cvEmpty:
        return TFormulaValue();
    case cvNumber:
        return TFormulaValue::FromNumber(cell.Number);
    case cvDateTime:
        return TFormulaValue::FromDateTime(cell.Number);
    case cvBoolean:
        return TFormulaValue::FromBoolean(cell.Number != 0);
    case cvError:
        return TFormulaValue::FromError(static_cast<int>(cell.Number));
    default:
        return TFormulaValue::FromSingle(CellValueToSingleFormulaValue(cell));
    }
}

// A cell address becomes its text, since a cell value has no kind for references. Kinds not listed
// give an empty cell.
TCellValue SingleFormulaValueToCellValue(const TSingleFormulaValue &value) {
    switch (value.Kind) {
    case fvNumber:
        return TCellValue::FromNumber(value.Number);
    case fvDateTime:
        return TCellValue::FromDateTime(value.Number);
    case fvStringValue:
        return TCellValue::FromText(value.Text);
    case fvBoolean:
        return TCellValue::FromBoolean(value.Number != 0);
    case fvError:
        return TCellValue::FromError(static_cast<int>(value.Number));
    case fvCellAddress:
        return TCellValue::FromText(value.ToString());
    default:
        return TCellValue();
    }
}

TCellValue FormulaValueToCellValue(const TFormulaValue &value) {
    if (value.IsArray()) {
        TFormulaValueArray2 a = value.AsArray();
        // A cell holds one value, so an array gives its top-left element: rows {1, 2} and {3, 4}
        // give 1. The pointer, the row list and the first row are tested in that order before
        // indexing; a missing or empty array gives an empty cell.
        return a && !a->empty() && !(*a)[0].empty() ? SingleFormulaValueToCellValue((*a)[0][0]) : TCellValue();
    }
    return SingleFormulaValueToCellValue(value.ToSingle());
}

// Numbers and dates follow the current format settings, and a formula gives the text of its last
// value.
std::u16string CellValueToText(const TCellValue &cell) {
    if (cell.Kind == cvEmpty)
        return u"";
    if (cell.Kind == cvBoolean)
        return GetFormulaSymbolText(cell.Number != 0 ? ftkTrue : ftkFalse);
    return cell.ToString();
}

} // namespace sheet
