// Formula values: constructors, checked access, equality and text forms.
#include "sheet/model/values/FormulaValue.h"

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

const char16_t *const KindNames[] = {u"Empty",      u"Number",      u"DateTime",  u"StringValue", u"Boolean", u"Error",
                                     u"MissingArg", u"CellAddress", u"CellRange", u"Range3D",     u"Average"};

[[noreturn]] void RaiseArrayError() {
    throw Exception(u"Formula value is an array. Expecting simple type.");
}
[[noreturn]] void RaiseWrongType() {
    throw Exception(u"Wrong formula type.");
}

std::u16string NumberText(double x, const TFormatSettingsRecord &s) {
    return FloatToTextGeneral(15, 0, s, x);
}

std::u16string DateTimeText(double x, const TFormatSettingsRecord &s) {
    std::u16string text = DateToText(s, x);
    double day = std::floor(x);
    if (x - day != 0)
        text += u" " + FormatDateTimePattern(s.LongTimeFormat, s, x);
    return text;
}

std::u16string A1(const TAddress &a) {
    return ColumnLetters(a.Col) + IntToString(a.Row);
}

std::u16string AverageText(const TAverageValue &a, const TFormatSettingsRecord &s) {
    if (a.Count != 0)
        return NumberText(a.Sum / static_cast<double>(a.Count), s);
    return FormulaErrorToText(ErrDiv0);
}

std::u16string SingleText(const TSingleFormulaValue &v, const TFormatSettingsRecord &s) {
    switch (v.Kind) {
    case fvEmpty:
    case fvMissingArg:
        return u"";
    case fvNumber:
        return NumberText(v.Number, s);
    case fvDateTime:
        return DateTimeText(v.Number, s);
    case fvStringValue:
        return v.Text;
    case fvBoolean:
        return BooleanToText(v.Number != 0);
    case fvError:
        return FormulaErrorToText(RoundToInt32(v.Number));
    case fvCellAddress:
    case fvCellRange: {
        std::u16string out;
        bool range = v.Kind == fvCellRange;
        for (std::size_t i = 0; i < v.Addresses.size(); ++i) {
            if (i > 0)
                out += range && i % 2 == 1 ? u":" : u", ";
            out += A1(v.Addresses[i]);
        }
        return out;
    }
    case fvRange3D:
        if (v.Addresses.size() < 2)
            return u"ERROR";
        return u"[" + IntToString(v.Addresses[0].Sheet) + u":" + IntToString(v.Addresses[1].Sheet) + u"!" +
               A1(v.Addresses[0]) + u":" + A1(v.Addresses[1]);
    case fvAverage:
        return AverageText({v.Number, v.Count}, s);
    default:
        return u"ERROR";
    }
}

} // namespace

std::u16string FormulaValueKindName(int kind) {
    return kind >= 0 && kind <= fvAverage ? KindNames[kind] : u"";
}

TAverageValue TAverageValue::CombineProduct(const TAverageValue &a, const TAverageValue &b) {
    if (a.Count == 0)
        return a;
    if (b.Count == 0)
        return b;
    return {a.Sum * b.Sum, a.Count + b.Count};
}

std::u16string TAverageValue::ToString() const {
    return AverageText(*this, CurrentFormatSettings().Settings());
}
std::u16string TAverageValue::ToInvariantString() const {
    return AverageText(*this, InvariantFormatSettings().Settings());
}

TSingleFormulaValue TSingleFormulaValue::FromNumber(double x) {
    TSingleFormulaValue v;
    v.Kind = fvNumber;
    v.Number = x;
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromInteger(std::int64_t x) {
    return FromNumber(static_cast<double>(x));
}

TSingleFormulaValue TSingleFormulaValue::FromDateTime(double x) {
    TSingleFormulaValue v = FromNumber(x);
    v.Kind = fvDateTime;
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromString(std::u16string s) {
    TSingleFormulaValue v;
    v.Kind = fvStringValue;
    v.Text = std::move(s);
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromBoolean(bool b) {
    TSingleFormulaValue v = FromNumber(b ? 1.0 : 0.0);
    v.Kind = fvBoolean;
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromError(int code) {
    TSingleFormulaValue v = FromNumber(code);
    v.Kind = fvError;
    return v;
}

TSingleFormulaValue TSingleFormulaValue::MissingArg() {
    TSingleFormulaValue v;
    v.Kind = fvMissingArg;
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromAddress(const TAddress &a) {
    return FromAddresses({a}, false);
}

TSingleFormulaValue TSingleFormulaValue::FromRange(const TAddress &first, const TAddress &second, bool isRange) {
    return FromAddresses({first, second}, isRange);
}

TSingleFormulaValue TSingleFormulaValue::FromAddresses(std::vector<TAddress> addresses, bool isRange) {
    TSingleFormulaValue v;
    v.Kind = isRange ? fvCellRange : fvCellAddress;
    v.Addresses = std::move(addresses);
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromRange3D(const TXls3DRange &r) {
    TSingleFormulaValue v;
    v.Kind = fvRange3D;
    v.Addresses = {TAddress::Create(nullptr, r.Sheet1, r.Top, r.Left),
                   TAddress::Create(nullptr, r.Sheet2, r.Bottom, r.Right)};
    return v;
}

TSingleFormulaValue TSingleFormulaValue::FromAverage(const TAverageValue &a) {
    TSingleFormulaValue v = FromNumber(a.Sum);
    v.Kind = fvAverage;
    v.Count = a.Count;
    return v;
}

void TSingleFormulaValue::Expect(int kind) const {
    if (Kind != kind)
        throw EZoduVerCoreException(FormatMessageText(u"Formula value is of type {0} and should be of type {1}",
                                                      {FormulaValueKindName(Kind), FormulaValueKindName(kind)}));
}

double TSingleFormulaValue::AsNumber() const {
    Expect(fvNumber);
    return Number;
}

double TSingleFormulaValue::AsDateTime() const {
    Expect(fvDateTime);
    return Number;
}

const std::u16string &TSingleFormulaValue::AsString() const {
    Expect(fvStringValue);
    return Text;
}

bool TSingleFormulaValue::AsBoolean() const {
    Expect(fvBoolean);
    return Number != 0;
}

int TSingleFormulaValue::AsErrorCode() const {
    Expect(fvError);
    return RoundToInt32(Number);
}

const std::vector<TAddress> &TSingleFormulaValue::AsAddresses() const {
    Expect(fvCellAddress);
    return Addresses;
}

const std::vector<TAddress> &TSingleFormulaValue::AsRangeAddresses() const {
    Expect(fvCellRange);
    return Addresses;
}

TXls3DRange TSingleFormulaValue::AsRange3D() const {
    Expect(fvRange3D);
    if (Addresses.size() < 2)
        throw ERangeError();
    const TAddress &a = Addresses[0], &b = Addresses[1];
    return TXls3DRange::Create(a.Sheet, b.Sheet, a.Row, a.Col, b.Row, b.Col);
}

TAverageValue TSingleFormulaValue::AsAverage() const {
    Expect(fvAverage);
    return {Number, Count};
}

int TSingleFormulaValue::AsInteger() const {
    double t = std::trunc(AsNumber());
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        throw ERangeError();
    return static_cast<int>(t);
}

bool TSingleFormulaValue::Equals(const TSingleFormulaValue &o) const {
    if (Kind != o.Kind)
        return false;
    switch (Kind) {
    case fvEmpty:
    case fvMissingArg:
        return true;
    case fvNumber:
    case fvDateTime:
    case fvBoolean:
    case fvError:
        return Number == o.Number;
    case fvStringValue:
        return Text == o.Text;
    case fvCellAddress:
    case fvCellRange:
        return Addresses == o.Addresses;
    case fvRange3D:
        return AsRange3D() == o.AsRange3D();
    case fvAverage:
        return AsAverage() == o.AsAverage();
    default:
        return false;
    }
}

std::u16string TSingleFormulaValue::ToString() const {
    return SingleText(*this, CurrentFormatSettings().Settings());
}
std::u16string TSingleFormulaValue::ToInvariantString() const {
    return SingleText(*this, InvariantFormatSettings().Settings());
}

TZvVariant TSingleFormulaValue::ToVariant() const {
    switch (Kind) {
    case fvNumber:
        return Number;
    case fvDateTime:
        return TVariantDate{Number};
    case fvStringValue:
        return Text;
    case fvBoolean:
        return Number != 0;
    case fvError:
    case fvCellAddress:
    case fvCellRange:
    case fvRange3D:
        return ToString();
    case fvAverage:
        if (Count == 0)
            return FormulaErrorToText(ErrDiv0);
        return Number / static_cast<double>(Count);
    default:
        return std::monostate();
    }
}

TFormulaValueArray2 NewValueArray(int rows, int cols) {
    if (rows < 0 || cols < 0)
        throw ERangeError();
    return std::make_shared<std::vector<TSingleFormulaValueArray>>(rows, TSingleFormulaValueArray(cols));
}

int ArrayDimLength(const TFormulaValueArray2 &array, int dim) {
    int rows = array ? static_cast<int>(array->size()) : 0;
    if (dim == 0)
        return std::max(rows, 1);
    if (dim == 1)
        return rows == 0 ? 0 : static_cast<int>((*array)[0].size());
    throw Exception(u"Dimension must be 0 or 1");
}

TFormulaValueArray2 CopyValueArray(const TFormulaValueArray2 &array) {
    int rows = ArrayDimLength(array, 0), cols = ArrayDimLength(array, 1);
    TFormulaValueArray2 copy = NewValueArray(rows, cols);
    if (!array)
        return copy;
    for (int r = 0; r < rows && r < static_cast<int>(array->size()); ++r)
        for (int c = 0; c < cols && c < static_cast<int>((*array)[r].size()); ++c)
            (*copy)[r][c] = (*array)[r][c];
    return copy;
}

TFormulaValue TFormulaValue::Inline(int kind, double x) {
    TFormulaValue v;
    v.Kind = kind;
    v.Number = x;
    return v;
}

TFormulaValue TFormulaValue::Boxed(const TSingleFormulaValue &single) {
    TFormulaValue v;
    v.Kind = BoxedTag;
    v.Values = std::make_shared<std::vector<TSingleFormulaValueArray>>(1, TSingleFormulaValueArray{single});
    return v;
}

TFormulaValue TFormulaValue::FromSingle(const TSingleFormulaValue &v) {
    if (IsInlineTag(v.Kind))
        return Inline(v.Kind, v.Number);
    return Boxed(v);
}

TFormulaValue TFormulaValue::FromArray(TFormulaValueArray2 array) {
    TFormulaValue v;
    v.Kind = ArrayTag;
    v.Number = 1.0;
    v.Values = std::move(array);
    return v;
}

bool TFormulaValue::IsOneByOne() const {
    return HasValues() && Values->size() == 1 && (*Values)[0].size() == 1;
}

const TSingleFormulaValue &TFormulaValue::OnlyElement() const {
    if (!IsOneByOne())
        RaiseArrayError();
    return (*Values)[0][0];
}

TSingleFormulaValue TFormulaValue::ToSingle() const {
    if (IsInlineTag(Kind)) {
        switch (Kind) {
        case fvEmpty:
            return TSingleFormulaValue();
        case fvNumber:
            return TSingleFormulaValue::FromNumber(Number);
        case fvDateTime:
            return TSingleFormulaValue::FromDateTime(Number);
        case fvBoolean:
            return TSingleFormulaValue::FromBoolean(Number != 0);
        case fvError:
            return TSingleFormulaValue::FromError(RoundToInt32(Number));
        default:
            return TSingleFormulaValue::MissingArg();
        }
    }
    if (Kind != BoxedTag && Kind != ArrayTag)
        throw Exception(u"Internal Error.");
    if (!HasValues())
        return TSingleFormulaValue();
    return OnlyElement();
}

TFormulaValueArray2 TFormulaValue::AsArray() const {
    if (Kind == fvEmpty)
        return nullptr;
    if (IsInlineTag(Kind))
        return std::make_shared<std::vector<TSingleFormulaValueArray>>(1, TSingleFormulaValueArray{ToSingle()});
    return Values;
}

TSingleFormulaValue TFormulaValue::GetElement(int row, int col) const {
    if (IsInlineTag(Kind))
        return ToSingle();
    if (!Values || row < 0 || row >= static_cast<int>(Values->size()) || col < 0 ||
        col >= static_cast<int>((*Values)[row].size()))
        throw ERangeError();
    return (*Values)[row][col];
}

void TFormulaValue::SetElement(int row, int col, const TSingleFormulaValue &v) {
    if (Kind != ArrayTag && row == 0 && col == 0) {
        *this = FromSingle(v);
        return;
    }
    if (!Values || row < 0 || row >= static_cast<int>(Values->size()) || col < 0 ||
        col >= static_cast<int>((*Values)[row].size()))
        throw ERangeError();
    (*Values)[row][col] = v;
}

int TFormulaValue::DimLength(int dim) const {
    if (IsInlineTag(Kind))
        return 1;
    int rows = Values ? static_cast<int>(Values->size()) : 0;
    if (dim == 0)
        return std::max(rows, 1);
    if (dim == 1)
        return rows == 0 ? 1 : std::max(static_cast<int>((*Values)[0].size()), 1);
    throw Exception(u"Dimension must be 0 or 1");
}

int TFormulaValue::ValueKind() const {
    if (IsInlineTag(Kind))
        return Kind;
    if (HasValues() && !(*Values)[0].empty())
        return (*Values)[0][0].Kind;
    return fvEmpty;
}

double TFormulaValue::CheckedNumber(int kind) {
    if (Kind == ArrayTag) {
        const TSingleFormulaValue &e = OnlyElement();
        switch (kind) {
        case fvNumber:
            Number = e.AsNumber();
            break;
        case fvDateTime:
            Number = e.AsDateTime();
            break;
        case fvBoolean:
            Number = e.AsBoolean() ? 1.0 : 0.0;
            break;
        case fvError:
            Number = e.AsErrorCode();
            break;
        default:
            RaiseWrongType();
        }
        return Number;
    }
    if (Kind != kind)
        RaiseWrongType();
    return Number;
}

double TFormulaValue::AsNumber() {
    return CheckedNumber(fvNumber);
}
double TFormulaValue::AsDateTime() {
    return CheckedNumber(fvDateTime);
}
bool TFormulaValue::AsBoolean() {
    return CheckedNumber(fvBoolean) != 0;
}
int TFormulaValue::AsErrorCode() {
    return RoundToInt32(CheckedNumber(fvError));
}

int TFormulaValue::AsInteger() {
    double t = std::trunc(AsNumber());
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        throw ERangeError();
    return static_cast<int>(t);
}

std::u16string TFormulaValue::AsString() const {
    return OnlyElement().AsString();
}
std::vector<TAddress> TFormulaValue::AsAddresses() const {
    return OnlyElement().AsAddresses();
}
std::vector<TAddress> TFormulaValue::AsRangeAddresses() const {
    return OnlyElement().AsRangeAddresses();
}
TXls3DRange TFormulaValue::AsRange3D() const {
    return OnlyElement().AsRange3D();
}
TAverageValue TFormulaValue::AsAverage() const {
    return OnlyElement().AsAverage();
}

bool TFormulaValue::IsArray() const {
    return Kind == ArrayTag && (HasValues() || Number == 1.0);
}

bool TFormulaValue::IsEmpty() const {
    if (Kind == fvEmpty)
        return true;
    return Kind == ArrayTag && (!HasValues() || (IsOneByOne() && (*Values)[0][0].Kind == fvEmpty));
}

bool TFormulaValue::InlineKindTest(int kind) const {
    if (Kind == ArrayTag)
        return IsOneByOne() && (*Values)[0][0].Kind == kind;
    return Kind == kind;
}

bool TFormulaValue::BoxedKindTest(int kind) const {
    return IsOneByOne() && (*Values)[0][0].Kind == kind;
}

bool TFormulaValue::Equals(const TFormulaValue &o) const {
    if (IsInlineTag(Kind))
        return o.Kind == Kind && Number == o.Number;
    bool mine = HasValues(), theirs = o.HasValues();
    if (mine && theirs) {
        const auto &a = *Values, &b = *o.Values;
        if (a.size() != b.size() || a[0].size() != b[0].size())
            return false;
        for (std::size_t r = 0; r < a.size(); ++r) {
            if (a[r].size() != b[r].size())
                return false;
            for (std::size_t c = 0; c < a[r].size(); ++c)
                if (!a[r][c].Equals(b[r][c]))
                    return false;
        }
        return true;
    }
    if (mine || theirs) {
        const auto &v = mine ? *Values : *o.Values;
        return !v[0].empty() && v[0][0].Kind == fvEmpty;
    }
    return true;
}

std::u16string TFormulaValue::ToString() const {
    if (IsInlineTag(Kind))
        return ToSingle().ToString();
    if (!HasValues())
        return u"";
    if (IsOneByOne())
        return (*Values)[0][0].ToString();
    std::u16string out = u"{";
    for (std::size_t r = 0; r < Values->size(); ++r) {
        if (r > 0)
            out += u", ";
        out += u"(";
        for (std::size_t c = 0; c < (*Values)[r].size(); ++c) {
            if (c > 0)
                out += u", ";
            out += (*Values)[r][c].ToString();
        }
        out += u")";
    }
    return out + u"}";
}

bool TFormulaValue::TryGetNumber(double &n, bool acceptArray) const {
    if (!acceptArray && IsArray())
        return false;
    int kind = ValueKind();
    if (kind == fvEmpty || kind == fvMissingArg) {
        n = 0;
        return true;
    }
    const TSingleFormulaValue first = IsInlineTag(Kind) ? ToSingle() : (*Values)[0][0];
    switch (kind) {
    case fvNumber:
        n = first.Number;
        return true;
    case fvBoolean:
        n = first.Number != 0 ? 1 : 0;
        return true;
    case fvStringValue:
        return TryTextToFloat(first.Text, n, CurrentFormatSettings().Settings());
    default:
        return false;
    }
}

} // namespace sheet
