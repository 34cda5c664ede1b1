#pragma once

// The complex numbers of the spectral analysis: two single-precision values,
// real part first, so that an array of them has the layout of interleaved
// real and imaginary parts. Every result is single precision.

namespace tavilo::inspection {

struct TComplex
{
    float re = 0.0f;
    float im = 0.0f;

    friend bool operator==(const TComplex &, const TComplex &) = default;
};

inline TComplex MakeComplex(float re, float im)
{
    return {re, im};
}

inline TComplex operator+(TComplex a, TComplex b)
{
    return {a.re + b.re, a.im + b.im};
}

inline TComplex operator-(TComplex a, TComplex b)
{
    return {a.re - b.re, a.im - b.im};
}

inline TComplex operator*(TComplex a, TComplex b)
{
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

inline TComplex operator*(TComplex a, float s)
{
    return {a.re * s, a.im * s};
}

// sqrt(re² + im²).
float modulus(TComplex c);

// The argument in radians, in (−π, π]; 0 for 0. The quotient is always taken
// of the smaller part by the larger one, so it never overflows.
float phase(TComplex c);

} // namespace tavilo::inspection
