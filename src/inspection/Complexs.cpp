/*
 * Turns a complex number into polar form, length and angle, in plain single-precision arithmetic.
 */
#include "inspection/Complexs.h"

#include <cmath>
#include <numbers>

namespace tavilo::inspection {

float modulus(TComplex c)
{
    return std::sqrt(c.re * c.re + c.im * c.im);
}

float phase(TComplex c)
{
    constexpr float pi = std::numbers::pi_v<float>;
    if (c.re == 0.0f && c.im == 0.0f)
        return 0.0f;
    float result;
    if (std::fabs(c.re) > std::fabs(c.im)) {
        result = std::atan(c.im / c.re);
        if (c.re < 0.0f)
            result += pi;
    } else {
        result = pi / 2.0f - std::atan(c.re / c.im);
        if (c.im < 0.0f)
            result += pi;
    }
    // The branches can pass π: −1 − i gives π/2 − π/4 + π = 5π/4, which becomes −3π/4.
    if (result > pi)
        result -= 2.0f * pi;
    return result;
}

} // namespace tavilo::inspection
