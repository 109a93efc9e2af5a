// Optional values of the workbook model: "not set" is distinct from every value, a default record
// is null, and null sorts after every value.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Pairs a value with a flag that tells whether it is set. Reading an unset value throws an error
// carrying the type's name, while ValueOrDefault falls back to T(). Equality and ordering test the
// flags first and look at the stored values only when both are set.
template <class T, const char16_t *TypeName> class TNullable {
public:
    TNullable() = default;
    TNullable(T value) : FValue(value), FHasValue(true) {}
    static TNullable Create(T value) { return TNullable(value); }

    bool HasValue() const { return FHasValue; }
    bool IsNull() const { return !FHasValue; }
    void Clear() { FHasValue = false; } // the stored value stays, as files round-trip it
    const T &Value() const {
        if (!FHasValue)
            throw Exception(std::u16string(u"Invalid operation, ") + TypeName + u" has no value");
        return FValue;
    }
    // After Clear this gives T(), not the value that is still stored.
    T ValueOrDefault() const { return FHasValue ? FValue : T(); }

    friend bool Equals(const TNullable &a, const TNullable &b) {
        if (a.FHasValue && b.FHasValue)
            return a.FValue == b.FValue;
        // Reached when at least one is null: two nulls are equal even if different values remain
        // stored in them.
        return a.FHasValue == b.FHasValue;
    }
    friend bool NotEquals(const TNullable &a, const TNullable &b) { return !Equals(a, b); }
    bool operator==(const TNullable &o) const { return Equals(*this, o); }

    static int Compare(const TNullable &a, const TNullable &b) {
        // 5 against null gives -1, null against 5 gives 1, and two nulls give 0.
        if (!a.FHasValue)
            return b.FHasValue ? 1 : 0;
        if (!b.FHasValue)
            return -1;
        return a.FValue < b.FValue ? -1 : (b.FValue < a.FValue ? 1 : 0);
    }

private:
    T FValue{};
    bool FHasValue = false;
};

// Named arrays are needed because a string literal cannot be a template argument; inline gives
// each one address across translation units, so an alias names the same type everywhere.
inline constexpr char16_t NullableInt32Name[] = u"NullableInt32";
inline constexpr char16_t NullableUInt32Name[] = u"NullableUInt32";
inline constexpr char16_t NullableInt64Name[] = u"NullableInt64";
inline constexpr char16_t NullableRealNumberName[] = u"NullableRealNumber";
inline constexpr char16_t NullableBooleanName[] = u"NullableBoolean";

using NullableInt32 = TNullable<std::int32_t, NullableInt32Name>;
using NullableUInt32 = TNullable<std::uint32_t, NullableUInt32Name>;
using NullableInt64 = TNullable<std::int64_t, NullableInt64Name>;
using NullableRealNumber = TNullable<double, NullableRealNumberName>;
using NullableBoolean = TNullable<bool, NullableBooleanName>;

} // namespace sheet
