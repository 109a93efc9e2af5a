// TVariant: the value that crosses every automation call (arguments, results, properties,
// event parameters), with the kinds of an OLE variant and conversions between them. Text is
// UTF-8, dates are the suite's TDateTime, currency is fixed point x10000. A conversion that
// cannot be made raises EVariantError naming the value and the kinds.
#pragma once

#include "platform/com/AutoPtr.h"
#include "platform/system/DateTime.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TAutoObject;
class TVariantArray;

// In the order of the values a TVariant holds.
enum class TVarType : std::uint8_t {
    Empty,
    Null,
    Int16,
    Int32,
    Int64,
    Single,
    Double,
    Currency,
    Date,
    Text,
    Boolean,
    Array,
    Object,
};

// "Int32", "Text", ...: the names used in error messages.
const char *VarTypeName(TVarType type);

class EVariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TNullValue {
    bool operator==(const TNullValue &) const = default;
};

// Fixed point with four decimals: Value 123456 is 12.3456.
struct TCurrency {
    static constexpr std::int64_t Scale = 10000;
    std::int64_t Value = 0;
    auto operator<=>(const TCurrency &) const = default;
};

// A date-time as a distinct kind, so that a date argument is not taken for a plain number.
struct TVarDate {
    TDateTime Value = 0;
    bool operator==(const TVarDate &) const = default;
};

class TVariant {
public:
    TVariant();
    TVariant(TNullValue);
    TVariant(std::int16_t value);
    TVariant(std::int32_t value);
    TVariant(std::int64_t value);
    // Other integer types take the smallest kind that holds every value of the type.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int16_t> && !std::same_as<T, std::int32_t> &&
             !std::same_as<T, std::int64_t>) TVariant(T value)
        : TVariant(Widen(value)) {}
    TVariant(float value);
    TVariant(double value);
    TVariant(bool value);
    TVariant(TCurrency value);
    TVariant(TVarDate value);
    TVariant(const char *text);
    TVariant(std::string text);
    TVariant(std::string_view text);
    TVariant(TVariantArray array);
    TVariant(TAutoPtr<TAutoObject> object);
    TVariant(TAutoObject *object);
    template <class T>
    requires std::derived_from<T, TAutoObject> TVariant(const TAutoPtr<T> &object)
        : TVariant(static_cast<TAutoObject *>(object.Get())) {}

    TVariant(const TVariant &other);
    TVariant(TVariant &&other) noexcept;
    TVariant &operator=(const TVariant &other);
    TVariant &operator=(TVariant &&other) noexcept;
    ~TVariant();

    static TVariant Null() { return TVariant(TNullValue{}); }
    static TVariant FromDate(TDateTime value) { return TVariant(TVarDate{value}); }
    static TVariant FromCurrency(std::int64_t scaled) { return TVariant(TCurrency{scaled}); }

    TVarType Type() const { return static_cast<TVarType>(FValue.index()); }
    bool IsEmpty() const { return Type() == TVarType::Empty; }
    bool IsNull() const { return Type() == TVarType::Null; }

    // Conversions; each raises EVariantError when the value does not convert. Integers from
    // fractions round half to even (as OLE does); Boolean true is -1 as a number; text is read
    // and written in the C locale; dates as text use the suite's "yyyy/mm/dd hh:nn:ss" form.
    std::int16_t AsInt16() const;
    std::int32_t AsInt32() const;
    std::int64_t AsInt64() const;
    float AsSingle() const;
    double AsDouble() const;
    TCurrency AsCurrency() const;
    TDateTime AsDate() const;
    std::string AsText() const;
    bool AsBoolean() const;
    // The array itself; EVariantError when the value is not an array.
    const TVariantArray &AsArray() const;
    TVariantArray &AsArray();
    // Empty and Null give a null object.
    TAutoPtr<TAutoObject> AsObject() const;

    bool TryConvert(TVarType type, TVariant &result, std::string &error) const;
    TVariant ConvertTo(TVarType type) const;

    // The value as a reader sees it in a log line: texts quoted with C escapes, dates as
    // #yyyy/mm/dd hh:nn:ss#, arrays as [a, b], Empty, Null, objects as <object>.
    std::string Literal() const;

    // Same kind and same value (arrays element by element, objects by identity).
    bool operator==(const TVariant &other) const;

private:
    // Keeps arrays values: copying a variant copies its array.
    class TArrayBox {
    public:
        explicit TArrayBox(TVariantArray array);
        TArrayBox(const TArrayBox &other);
        TArrayBox(TArrayBox &&other) noexcept = default;
        TArrayBox &operator=(const TArrayBox &other);
        TArrayBox &operator=(TArrayBox &&other) noexcept = default;
        ~TArrayBox();
        TVariantArray &Get() const { return *FArray; }

    private:
        std::unique_ptr<TVariantArray> FArray;
    };

    template <class T> static auto Widen(T value) {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 2)
            return static_cast<std::int16_t>(value);
        else if constexpr (sizeof(T) <= 2 || (std::is_signed_v<T> && sizeof(T) <= 4))
            return static_cast<std::int32_t>(value);
        else if constexpr (std::is_signed_v<T> || sizeof(T) <= 4)
            return static_cast<std::int64_t>(value);
        else
            return CheckedUnsigned(static_cast<std::uint64_t>(value));
    }
    static std::int64_t CheckedUnsigned(std::uint64_t value);

    std::variant<std::monostate, TNullValue, std::int16_t, std::int32_t, std::int64_t, float, double, TCurrency,
                 TVarDate, std::string, bool, TArrayBox, TAutoPtr<TAutoObject>>
        FValue;
};

// Writes Literal(): for logs and test failure messages.
std::ostream &operator<<(std::ostream &out, const TVariant &value);

struct TArrayBound {
    std::int32_t Low = 0;
    std::int32_t Count = 0;
    std::int32_t High() const { return Low + Count - 1; }
    bool operator==(const TArrayBound &) const = default;
};

// A one- or two-dimensional array of variants with bounds, like a SAFEARRAY; elements of a
// two-dimensional array are stored with the first index running fastest.
class TVariantArray {
public:
    TVariantArray() = default; // one dimension, no elements, low bound 0
    explicit TVariantArray(std::int32_t count, std::int32_t low = 0);
    TVariantArray(TArrayBound first, TArrayBound second);
    TVariantArray(std::initializer_list<TVariant> elements);
    TVariantArray(std::vector<TVariant> elements);

    int Dimensions() const { return FTwoDimensional ? 2 : 1; }
    // dimension 1 or 2; EVariantError for another one.
    TArrayBound Bound(int dimension) const;
    std::size_t Size() const { return FElements.size(); }

    // EVariantError naming the index when it lies outside the bounds or the dimensions differ.
    const TVariant &At(std::int32_t index) const;
    TVariant &At(std::int32_t index);
    const TVariant &At(std::int32_t index1, std::int32_t index2) const;
    TVariant &At(std::int32_t index1, std::int32_t index2);

    // One-dimensional arrays only: keeps the first elements (ReDim Preserve).
    void Resize(std::int32_t count);
    void Append(TVariant element);

    const std::vector<TVariant> &Elements() const { return FElements; }
    bool operator==(const TVariantArray &other) const = default;

private:
    std::size_t Offset(std::int32_t index1, std::int32_t index2) const;

    TArrayBound FFirst;
    TArrayBound FSecond;
    bool FTwoDimensional = false;
    std::vector<TVariant> FElements;
};
