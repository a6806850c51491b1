#pragma once
// Float to integer for block values: a float outside the target's range is
// undefined behaviour in C++ (and a different garbage on every platform), so
// NaN gives 0 and out-of-range values saturate before the bits are kept.
// Truncates toward zero; callers that round add 0.5 first.

#include <cmath>
#include <limits>
#include <type_traits>

template <typename T, typename F = float>
T blockFloatToInt(F value)
{
    static_assert(std::is_integral_v<T> && std::is_floating_point_v<F>);
    if (std::isnan(value))
        return 0;
    const double v = value;
    if (v <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}
