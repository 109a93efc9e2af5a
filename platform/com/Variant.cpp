// Conversions between the kinds of TVariant. Every path either produces a value or an error
// text naming the value and the kinds; nothing relies on undefined casts of out-of-range values.
#include "platform/com/Variant.h"

#include "platform/com/AutoObject.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace {

// The date range of OLE dates: 0100/01/01 .. 9999/12/31 23:59:59.
constexpr double MinDate = -657434.0;
constexpr double MaxDate = 2958466.0;

constexpr double TwoTo63 = 9223372036854775808.0;

// A number read from any scalar kind, kept exact where the source is exact.
struct TNumber {
    enum { Integer, Real, Fixed } Kind = Integer;
    std::int64_t Int = 0;
    double Real_ = 0;
};

std::string Preview(const TVariant &value) {
    std::string text = value.Literal();
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    return text;
}

std::string CannotConvert(const TVariant &value, TVarType to) {
    std::string what = VarTypeName(value.Type());
    if (!value.IsEmpty() && !value.IsNull())
        what += " " + Preview(value);
    return "cannot convert " + what + " to " + VarTypeName(to);
}

std::string OutOfRange(const TVariant &value, TVarType to) {
    return std::string(VarTypeName(value.Type())) + " " + Preview(value) + " is out of range for " + VarTypeName(to);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool ParseNumber(std::string_view text, TNumber &number) {
    text = Trim(text);
    if (text.empty())
        return false;
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-' || digits.front() == '+')
            return false;
    }
    const char *end = digits.data() + digits.size();
    std::int64_t integer = 0;
    auto [ip, ie] = std::from_chars(digits.data(), end, integer);
    if (ie == std::errc() && ip == end) {
        number = {TNumber::Integer, integer, 0};
        return true;
    }
    double real = 0;
    auto [rp, re] = std::from_chars(digits.data(), end, real, std::chars_format::general);
    if (re != std::errc() || rp != end || !std::isfinite(real))
        return false;
    number = {TNumber::Real, 0, real};
    return true;
}

// Half to even, the rounding of OLE's conversions to integers.
std::int64_t RoundFixed(std::int64_t scaled) {
    std::int64_t whole = scaled / TCurrency::Scale;
    std::int64_t rest = scaled % TCurrency::Scale;
    std::int64_t half = TCurrency::Scale / 2;
    if (rest > half || (rest == half && whole % 2 != 0))
        ++whole;
    else if (rest < -half || (rest == -half && whole % 2 != 0))
        --whole;
    return whole;
}

std::string RealText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    auto [p, e] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, p);
}

std::string SingleText(float value) {
    if (!std::isfinite(value))
        return RealText(value);
    char buffer[64];
    auto [p, e] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, p);
}

std::string CurrencyText(TCurrency value) {
    // Split without negating, which would overflow for the smallest value.
    std::int64_t whole = value.Value / TCurrency::Scale;
    std::int64_t rest = value.Value % TCurrency::Scale;
    std::string text = (value.Value < 0 && whole == 0) ? "-0" : std::to_string(whole);
    if (rest != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, "%04lld", static_cast<long long>(rest < 0 ? -rest : rest));
        std::string digits = fraction;
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

} // namespace

const char *VarTypeName(TVarType type) {
    switch (type) {
    case TVarType::Empty:
        return "Empty";
    case TVarType::Null:
        return "Null";
    case TVarType::Int16:
        return "Int16";
    case TVarType::Int32:
        return "Int32";
    case TVarType::Int64:
        return "Int64";
    case TVarType::Single:
        return "Single";
    case TVarType::Double:
        return "Double";
    case TVarType::Currency:
        return "Currency";
    case TVarType::Date:
        return "Date";
    case TVarType::Text:
        return "Text";
    case TVarType::Boolean:
        return "Boolean";
    case TVarType::Array:
        return "Array";
    case TVarType::Object:
        return "Object";
    }
    return "?";
}

// --- construction -------------------------------------------------------------------------

TVariant::TArrayBox::TArrayBox(TVariantArray array) : FArray(std::make_unique<TVariantArray>(std::move(array))) {}
TVariant::TArrayBox::TArrayBox(const TArrayBox &other) : FArray(std::make_unique<TVariantArray>(*other.FArray)) {}
TVariant::TArrayBox &TVariant::TArrayBox::operator=(const TArrayBox &other) {
    FArray = std::make_unique<TVariantArray>(*other.FArray);
    return *this;
}
TVariant::TArrayBox::~TArrayBox() = default;

TVariant::TVariant() = default;
TVariant::TVariant(TNullValue) : FValue(TNullValue{}) {}
TVariant::TVariant(std::int16_t value) : FValue(value) {}
TVariant::TVariant(std::int32_t value) : FValue(value) {}
TVariant::TVariant(std::int64_t value) : FValue(value) {}
TVariant::TVariant(float value) : FValue(value) {}
TVariant::TVariant(double value) : FValue(value) {}
TVariant::TVariant(bool value) : FValue(value) {}
TVariant::TVariant(TCurrency value) : FValue(value) {}
TVariant::TVariant(TVarDate value) : FValue(value) {}
TVariant::TVariant(const char *text) : FValue(std::string(text ? text : "")) {}
TVariant::TVariant(std::string text) : FValue(std::move(text)) {}
TVariant::TVariant(std::string_view text) : FValue(std::string(text)) {}
TVariant::TVariant(TVariantArray array) : FValue(TArrayBox(std::move(array))) {}
TVariant::TVariant(TAutoPtr<TAutoObject> object) : FValue(std::move(object)) {}
TVariant::TVariant(TAutoObject *object) : FValue(TAutoPtr<TAutoObject>(object)) {}
TVariant::TVariant(const TVariant &other) = default;
TVariant::TVariant(TVariant &&other) noexcept = default;
TVariant &TVariant::operator=(const TVariant &other) = default;
TVariant &TVariant::operator=(TVariant &&other) noexcept = default;
TVariant::~TVariant() = default;

std::int64_t TVariant::CheckedUnsigned(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw EVariantError("unsigned value " + std::to_string(value) + " is out of range for Int64");
    return static_cast<std::int64_t>(value);
}

// --- conversion ---------------------------------------------------------------------------

namespace {

// Reads the value as a number; false with an error for kinds and texts that are not numbers.
bool ToNumber(const TVariant &value, TVarType to, TNumber &number, std::string &error) {
    switch (value.Type()) {
    case TVarType::Empty:
        number = {};
        return true;
    case TVarType::Int16:
    case TVarType::Int32:
    case TVarType::Int64:
        number = {TNumber::Integer, value.AsInt64(), 0};
        return true;
    case TVarType::Boolean:
        number = {TNumber::Integer, value.AsBoolean() ? -1 : 0, 0};
        return true;
    case TVarType::Single:
    case TVarType::Double:
    case TVarType::Date:
        number = {TNumber::Real, 0, value.AsDouble()};
        return true;
    case TVarType::Currency:
        number = {TNumber::Fixed, value.AsCurrency().Value, 0};
        return true;
    case TVarType::Text:
        if (ParseNumber(value.AsText(), number))
            return true;
        break;
    default:
        break;
    }
    error = CannotConvert(value, to);
    return false;
}

bool ToInteger(const TVariant &value, TVarType to, std::int64_t low, std::int64_t high, std::int64_t &result,
               std::string &error) {
    TNumber number;
    if (!ToNumber(value, to, number, error))
        return false;
    std::int64_t integer = 0;
    switch (number.Kind) {
    case TNumber::Integer:
        integer = number.Int;
        break;
    case TNumber::Fixed:
        integer = RoundFixed(number.Int);
        break;
    case TNumber::Real: {
        if (!std::isfinite(number.Real_)) {
            error = OutOfRange(value, to);
            return false;
        }
        double rounded = std::nearbyint(number.Real_);
        if (rounded < -TwoTo63 || rounded >= TwoTo63) {
            error = OutOfRange(value, to);
            return false;
        }
        integer = static_cast<std::int64_t>(rounded);
        break;
    }
    }
    if (integer < low || integer > high) {
        error = OutOfRange(value, to);
        return false;
    }
    result = integer;
    return true;
}

bool ToReal(const TVariant &value, TVarType to, double &result, std::string &error) {
    TNumber number;
    if (!ToNumber(value, to, number, error))
        return false;
    switch (number.Kind) {
    case TNumber::Integer:
        result = static_cast<double>(number.Int);
        break;
    case TNumber::Fixed:
        result = static_cast<double>(number.Int) / TCurrency::Scale;
        break;
    case TNumber::Real:
        result = number.Real_;
        break;
    }
    return true;
}

bool ToCurrency(const TVariant &value, TCurrency &result, std::string &error) {
    TNumber number;
    if (!ToNumber(value, TVarType::Currency, number, error))
        return false;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / TCurrency::Scale;
    switch (number.Kind) {
    case TNumber::Fixed:
        result.Value = number.Int;
        return true;
    case TNumber::Integer:
        if (number.Int > limit || number.Int < -limit)
            break;
        result.Value = number.Int * TCurrency::Scale;
        return true;
    case TNumber::Real: {
        double scaled = std::nearbyint(number.Real_ * TCurrency::Scale);
        if (!std::isfinite(scaled) || scaled < -TwoTo63 || scaled >= TwoTo63)
            break;
        result.Value = static_cast<std::int64_t>(scaled);
        return true;
    }
    }
    error = OutOfRange(value, TVarType::Currency);
    return false;
}

bool ToDate(const TVariant &value, double &result, std::string &error) {
    if (value.Type() == TVarType::Text) {
        std::string text(Trim(value.AsText()));
        if (TryTextToDateTime(text, result))
            return true;
        error = CannotConvert(value, TVarType::Date);
        return false;
    }
    if (!ToReal(value, TVarType::Date, result, error))
        return false;
    if (!(result >= MinDate && result < MaxDate)) {
        error = OutOfRange(value, TVarType::Date);
        return false;
    }
    return true;
}

bool ToBoolean(const TVariant &value, bool &result, std::string &error) {
    if (value.Type() == TVarType::Text) {
        const std::string whole = value.AsText();
        std::string_view text = Trim(whole);
        if (EqualsNoCase(text, "true")) {
            result = true;
            return true;
        }
        if (EqualsNoCase(text, "false")) {
            result = false;
            return true;
        }
    }
    double real = 0;
    if (!ToReal(value, TVarType::Boolean, real, error))
        return false;
    result = real != 0;
    return true;
}

bool ToText(const TVariant &value, std::string &result, std::string &error) {
    switch (value.Type()) {
    case TVarType::Empty:
        result.clear();
        return true;
    case TVarType::Int16:
    case TVarType::Int32:
    case TVarType::Int64:
        result = std::to_string(value.AsInt64());
        return true;
    case TVarType::Single:
        result = SingleText(value.AsSingle());
        return true;
    case TVarType::Double:
        result = RealText(value.AsDouble());
        return true;
    case TVarType::Currency:
        result = CurrencyText(value.AsCurrency());
        return true;
    case TVarType::Date: {
        double date = value.AsDate();
        if (!(date >= MinDate && date < MaxDate)) {
            error = OutOfRange(value, TVarType::Text);
            return false;
        }
        result = DateTimeToText(date);
        return true;
    }
    case TVarType::Text:
        result = value.AsText();
        return true;
    case TVarType::Boolean:
        result = value.AsBoolean() ? "True" : "False";
        return true;
    default:
        error = CannotConvert(value, TVarType::Text);
        return false;
    }
}

} // namespace

bool TVariant::TryConvert(TVarType type, TVariant &result, std::string &error) const {
    if (type == Type()) {
        result = *this;
        return true;
    }
    switch (type) {
    case TVarType::Empty:
        result = TVariant();
        return true;
    case TVarType::Null:
        if (Type() != TVarType::Empty)
            break;
        result = Null();
        return true;
    case TVarType::Int16:
    case TVarType::Int32:
    case TVarType::Int64: {
        std::int64_t low = type == TVarType::Int16   ? std::numeric_limits<std::int16_t>::min()
                           : type == TVarType::Int32 ? std::numeric_limits<std::int32_t>::min()
                                                     : std::numeric_limits<std::int64_t>::min();
        std::int64_t high = type == TVarType::Int16   ? std::numeric_limits<std::int16_t>::max()
                            : type == TVarType::Int32 ? std::numeric_limits<std::int32_t>::max()
                                                      : std::numeric_limits<std::int64_t>::max();
        std::int64_t integer = 0;
        if (!ToInteger(*this, type, low, high, integer, error))
            return false;
        if (type == TVarType::Int16)
            result = TVariant(static_cast<std::int16_t>(integer));
        else if (type == TVarType::Int32)
            result = TVariant(static_cast<std::int32_t>(integer));
        else
            result = TVariant(integer);
        return true;
    }
    case TVarType::Single: {
        double real = 0;
        if (!ToReal(*this, type, real, error))
            return false;
        if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()) {
            error = OutOfRange(*this, type);
            return false;
        }
        result = TVariant(static_cast<float>(real));
        return true;
    }
    case TVarType::Double: {
        double real = 0;
        if (!ToReal(*this, type, real, error))
            return false;
        result = TVariant(real);
        return true;
    }
    case TVarType::Currency: {
        TCurrency currency;
        if (!ToCurrency(*this, currency, error))
            return false;
        result = TVariant(currency);
        return true;
    }
    case TVarType::Date: {
        double date = 0;
        if (!ToDate(*this, date, error))
            return false;
        result = FromDate(date);
        return true;
    }
    case TVarType::Text: {
        std::string text;
        if (!ToText(*this, text, error))
            return false;
        result = TVariant(std::move(text));
        return true;
    }
    case TVarType::Boolean: {
        bool flag = false;
        if (!ToBoolean(*this, flag, error))
            return false;
        result = TVariant(flag);
        return true;
    }
    case TVarType::Array:
        break;
    case TVarType::Object:
        if (Type() != TVarType::Empty && Type() != TVarType::Null)
            break;
        result = TVariant(TAutoPtr<TAutoObject>());
        return true;
    }
    error = CannotConvert(*this, type);
    return false;
}

TVariant TVariant::ConvertTo(TVarType type) const {
    TVariant result;
    std::string error;
    if (!TryConvert(type, result, error))
        throw EVariantError(error);
    return result;
}

std::int16_t TVariant::AsInt16() const {
    if (auto *value = std::get_if<std::int16_t>(&FValue))
        return *value;
    return std::get<std::int16_t>(ConvertTo(TVarType::Int16).FValue);
}

std::int32_t TVariant::AsInt32() const {
    if (auto *value = std::get_if<std::int32_t>(&FValue))
        return *value;
    if (auto *value = std::get_if<std::int16_t>(&FValue))
        return *value;
    return std::get<std::int32_t>(ConvertTo(TVarType::Int32).FValue);
}

std::int64_t TVariant::AsInt64() const {
    if (auto *value = std::get_if<std::int64_t>(&FValue))
        return *value;
    if (auto *value = std::get_if<std::int32_t>(&FValue))
        return *value;
    if (auto *value = std::get_if<std::int16_t>(&FValue))
        return *value;
    return std::get<std::int64_t>(ConvertTo(TVarType::Int64).FValue);
}

float TVariant::AsSingle() const {
    if (auto *value = std::get_if<float>(&FValue))
        return *value;
    return std::get<float>(ConvertTo(TVarType::Single).FValue);
}

double TVariant::AsDouble() const {
    if (auto *value = std::get_if<double>(&FValue))
        return *value;
    if (auto *value = std::get_if<float>(&FValue))
        return *value;
    if (auto *value = std::get_if<TVarDate>(&FValue))
        return value->Value;
    return std::get<double>(ConvertTo(TVarType::Double).FValue);
}

TCurrency TVariant::AsCurrency() const {
    if (auto *value = std::get_if<TCurrency>(&FValue))
        return *value;
    return std::get<TCurrency>(ConvertTo(TVarType::Currency).FValue);
}

TDateTime TVariant::AsDate() const {
    if (auto *value = std::get_if<TVarDate>(&FValue))
        return value->Value;
    return std::get<TVarDate>(ConvertTo(TVarType::Date).FValue).Value;
}

std::string TVariant::AsText() const {
    if (auto *value = std::get_if<std::string>(&FValue))
        return *value;
    return std::get<std::string>(ConvertTo(TVarType::Text).FValue);
}

bool TVariant::AsBoolean() const {
    if (auto *value = std::get_if<bool>(&FValue))
        return *value;
    return std::get<bool>(ConvertTo(TVarType::Boolean).FValue);
}

const TVariantArray &TVariant::AsArray() const {
    if (auto *value = std::get_if<TArrayBox>(&FValue))
        return value->Get();
    throw EVariantError(CannotConvert(*this, TVarType::Array));
}

TVariantArray &TVariant::AsArray() {
    if (auto *value = std::get_if<TArrayBox>(&FValue))
        return value->Get();
    throw EVariantError(CannotConvert(*this, TVarType::Array));
}

TAutoPtr<TAutoObject> TVariant::AsObject() const {
    if (auto *value = std::get_if<TAutoPtr<TAutoObject>>(&FValue))
        return *value;
    return std::get<TAutoPtr<TAutoObject>>(ConvertTo(TVarType::Object).FValue);
}

std::string TVariant::Literal() const {
    switch (Type()) {
    case TVarType::Empty:
        return "Empty";
    case TVarType::Null:
        return "Null";
    case TVarType::Text: {
        std::string text = "\"";
        for (char c : std::get<std::string>(FValue)) {
            switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
                    text += escape;
                } else {
                    text += c;
                }
            }
        }
        return text + "\"";
    }
    case TVarType::Date: {
        double value = std::get<TVarDate>(FValue).Value;
        if (!(value >= MinDate && value < MaxDate))
            return "#" + RealText(value) + "#";
        return "#" + DateTimeToText(value) + "#";
    }
    case TVarType::Array: {
        const TVariantArray &array = std::get<TArrayBox>(FValue).Get();
        std::string text = "[";
        for (std::size_t i = 0; i < array.Size(); ++i)
            text += (i ? ", " : "") + array.Elements()[i].Literal();
        return text + "]";
    }
    case TVarType::Object:
        return std::get<TAutoPtr<TAutoObject>>(FValue) ? "<object>" : "<null object>";
    default:
        return AsText();
    }
}

std::ostream &operator<<(std::ostream &out, const TVariant &value) { return out << value.Literal(); }

bool TVariant::operator==(const TVariant &other) const {
    if (Type() != other.Type())
        return false;
    if (Type() == TVarType::Array)
        return AsArray() == other.AsArray();
    if (Type() == TVarType::Object)
        return std::get<TAutoPtr<TAutoObject>>(FValue).Get() == std::get<TAutoPtr<TAutoObject>>(other.FValue).Get();
    return std::visit(
        [&other](const auto &mine) {
            using T = std::decay_t<decltype(mine)>;
            if constexpr (std::is_same_v<T, TArrayBox> || std::is_same_v<T, TAutoPtr<TAutoObject>>)
                return false;
            else
                return mine == std::get<T>(other.FValue);
        },
        FValue);
}

// --- arrays -------------------------------------------------------------------------------

namespace {

void CheckCount(std::int32_t count, std::int32_t low) {
    if (count < 0)
        throw EVariantError("array element count " + std::to_string(count) + " is negative");
    if (static_cast<std::int64_t>(low) + count - 1 > std::numeric_limits<std::int32_t>::max())
        throw EVariantError("array bounds " + std::to_string(low) + " + " + std::to_string(count) + " overflow");
}

} // namespace

TVariantArray::TVariantArray(std::int32_t count, std::int32_t low) : FFirst{low, count} {
    CheckCount(count, low);
    FElements.resize(static_cast<std::size_t>(count));
}

TVariantArray::TVariantArray(TArrayBound first, TArrayBound second)
    : FFirst(first), FSecond(second), FTwoDimensional(true) {
    CheckCount(first.Count, first.Low);
    CheckCount(second.Count, second.Low);
    std::uint64_t size = static_cast<std::uint64_t>(first.Count) * static_cast<std::uint64_t>(second.Count);
    if (size > (std::uint64_t{1} << 31))
        throw EVariantError("array of " + std::to_string(first.Count) + " x " + std::to_string(second.Count) +
                            " elements is too large");
    FElements.resize(static_cast<std::size_t>(size));
}

TVariantArray::TVariantArray(std::initializer_list<TVariant> elements)
    : TVariantArray(std::vector<TVariant>(elements)) {}

TVariantArray::TVariantArray(std::vector<TVariant> elements) : FElements(std::move(elements)) {
    if (FElements.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EVariantError("array of " + std::to_string(FElements.size()) + " elements is too large");
    FFirst = {0, static_cast<std::int32_t>(FElements.size())};
}

TArrayBound TVariantArray::Bound(int dimension) const {
    if (dimension == 1)
        return FFirst;
    if (dimension == 2 && FTwoDimensional)
        return FSecond;
    throw EVariantError("array has no dimension " + std::to_string(dimension));
}

std::size_t TVariantArray::Offset(std::int32_t index1, std::int32_t index2) const {
    auto outside = [](std::int32_t index, TArrayBound bound) {
        return index < bound.Low ||
               static_cast<std::int64_t>(index) > static_cast<std::int64_t>(bound.Low) + bound.Count - 1;
    };
    if (outside(index1, FFirst))
        throw EVariantError("array index " + std::to_string(index1) + " is outside " + std::to_string(FFirst.Low) +
                            ".." + std::to_string(FFirst.High()));
    std::size_t offset = static_cast<std::size_t>(static_cast<std::int64_t>(index1) - FFirst.Low);
    if (!FTwoDimensional)
        return offset;
    if (outside(index2, FSecond))
        throw EVariantError("array index " + std::to_string(index2) + " is outside " + std::to_string(FSecond.Low) +
                            ".." + std::to_string(FSecond.High()));
    return offset + static_cast<std::size_t>(static_cast<std::int64_t>(index2) - FSecond.Low) *
                        static_cast<std::size_t>(FFirst.Count);
}

const TVariant &TVariantArray::At(std::int32_t index) const {
    if (FTwoDimensional)
        throw EVariantError("array has two dimensions; one index given");
    return FElements[Offset(index, 0)];
}

TVariant &TVariantArray::At(std::int32_t index) {
    return const_cast<TVariant &>(static_cast<const TVariantArray &>(*this).At(index));
}

const TVariant &TVariantArray::At(std::int32_t index1, std::int32_t index2) const {
    if (!FTwoDimensional)
        throw EVariantError("array has one dimension; two indices given");
    return FElements[Offset(index1, index2)];
}

TVariant &TVariantArray::At(std::int32_t index1, std::int32_t index2) {
    return const_cast<TVariant &>(static_cast<const TVariantArray &>(*this).At(index1, index2));
}

void TVariantArray::Resize(std::int32_t count) {
    if (FTwoDimensional)
        throw EVariantError("a two-dimensional array cannot be resized");
    CheckCount(count, FFirst.Low);
    FElements.resize(static_cast<std::size_t>(count));
    FFirst.Count = count;
}

void TVariantArray::Append(TVariant element) {
    if (FTwoDimensional)
        throw EVariantError("a two-dimensional array cannot be appended to");
    if (FFirst.Count == std::numeric_limits<std::int32_t>::max() ||
        static_cast<std::int64_t>(FFirst.Low) + FFirst.Count > std::numeric_limits<std::int32_t>::max())
        throw EVariantError("array is full");
    FElements.push_back(std::move(element));
    ++FFirst.Count;
}
