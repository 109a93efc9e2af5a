// Doubles from files, replies and inputs become integers only through these: converting NaN, an
// infinity or a value the integer type cannot hold is undefined behaviour.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// The value truncated toward zero into out; false, out untouched, when it is no number or its
// whole part lies outside T.
template <class T>
bool TryTruncate(double value, T &out) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    // The lowest value is a power of two and so exact as a double; the highest is one below its negation.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::lowest());
    const double whole = std::trunc(value);
    if (!(whole >= low && whole < -low))
        return false;
    out = static_cast<T>(whole);
    return true;
}

// The value truncated toward zero and held within minimum to maximum; NaN gives minimum.
template <class T>
T ClampTruncated(double value, T minimum, T maximum) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    if (!(value > static_cast<double>(minimum)))
        return minimum;
    if (value >= static_cast<double>(maximum))
        return maximum;
    return static_cast<T>(std::trunc(value));
}

// The same within the whole of T: an index or a count that no number can push past T's ends.
template <class T>
T ClampTruncated(double value) {
    return ClampTruncated(value, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
}
