#pragma once

// The discrete Fourier transform of the inspection's spectra: a mixed-radix
// fast transform that accepts any number of points whose prime factors do
// not exceed cMaxPrimeFactor. Radices 2, 3, 4, 5, 8 and 10 have their own
// butterflies; any other prime radix goes through a general odd butterfly
// whose cost is quadratic in the radix, which is why large prime factors are
// refused. Samples, butterflies and results are single precision; the roots
// of unity are generated in double precision and rounded once, so that every
// bin stays within single-precision rounding of the exact transform whatever
// the length.
//
//     X[k] = Σ x[n]·e^(−2πi·k·n/N), k = 0 .. N−1, no scaling, no inverse.

#include "inspection/Complexs.h"
#include "platform/Error.h"

#include <vector>

namespace tavilo::inspection {

inline constexpr int cMaxPrimeFactor = 1021;
inline constexpr int cMaxFactorCount = 20;

// A computation that cannot be carried out (a prime factor too large).
class MathError : public Error
{
public:
    using Error::Error;
};

inline const QString PrimeFactorTooLargeMessage =
    QStringLiteral("Prime factor trop grand pour la FFT. Changez la valeur de cMaxPrimeFactor dans l'unité FFTs");

// The radices of N in the order the stages process them. The radices 10, 8,
// 5, 4, 3, 2 are divided out first (as often as each divides); a final 2
// after an 8 turns that pair into 4 × 4; what is left is split by trial
// division; the list is then reversed, so a large leftover prime comes first.
// Empty for N ≤ 1.
std::vector<int> fftFactors(int n);

// Throws MathError when N has a prime factor above cMaxPrimeFactor; nothing
// is written to `output` then. N = 0 does nothing. `input` and `output` may
// be the same array.
void FFT(const TComplex *input, TComplex *output, int n);

} // namespace tavilo::inspection
