// The mixed-radix transform against a direct DFT in long double: every N up
// to 200 and a sample of larger ones with every kind of radix, the
// factorisation rules, the refusal of large prime factors and the phase
// rule of the complex type.

#include "inspection/FFTs.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace tavilo::inspection;

namespace {

using Exact = std::complex<long double>;

std::vector<TComplex> randomSignal(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<TComplex> x(n);
    for (TComplex &c : x)
        c = {value(random), value(random)};
    return x;
}

std::vector<Exact> directDft(const std::vector<TComplex> &x)
{
    const std::size_t n = x.size();
    // e^(−2πi·m/N) for every m; the exponent k·j is taken modulo N.
    std::vector<Exact> roots(n);
    for (std::size_t m = 0; m < n; ++m) {
        const long double angle = -2.0L * std::numbers::pi_v<long double> * m / n;
        roots[m] = Exact(std::cos(angle), std::sin(angle));
    }
    std::vector<Exact> result(n);
    for (std::size_t k = 0; k < n; ++k) {
        Exact sum = 0;
        for (std::size_t j = 0; j < n; ++j)
            sum += Exact(x[j].re, x[j].im) * roots[(k * j) % n];
        result[k] = sum;
    }
    return result;
}

// The largest error over every bin, relative to the signal's energy scale
// (√N for values in [−1, 1]), so that one figure fits every N.
double relativeError(const std::vector<TComplex> &x)
{
    const int n = int(x.size());
    std::vector<TComplex> y(n);
    FFT(x.data(), y.data(), n);
    const std::vector<Exact> expected = directDft(x);
    long double worst = 0;
    for (int k = 0; k < n; ++k)
        worst = std::max(worst, std::abs(Exact(y[k].re, y[k].im) - expected[k]));
    return double(worst / std::sqrt((long double)n));
}

} // namespace

TEST(Fft, EveryLengthUpTo200MatchesTheDirectTransform)
{
    for (int n = 1; n <= 200; ++n)
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), 1e-6) << "N = " << n;
}

TEST(Fft, LargerLengthsOfEveryRadixMatchTheDirectTransform)
{
    // Powers of two with the 8 × 2 rule, tens, odd primes alone and
    // combined, the largest prime allowed.
    for (const int n : {256, 512, 1000, 1021, 1024, 2 * 1021, 3 * 7 * 11 * 13, 2000, 4096, 4410, 5000})
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), 3e-6) << "N = " << n;
}

// Long transforms against FFTW in double precision: the twiddles of a long
// stage are many powers of one root, where rounding could pile up.
TEST(Fft, LongTransformsMatchFftw)
{
    for (const int n : {44100, 65536, 1000000}) {
        const std::vector<TComplex> x = randomSignal(n, 3);
        std::vector<TComplex> y(n);
        FFT(x.data(), y.data(), n);
        fftw_complex *in = fftw_alloc_complex(n);
        fftw_complex *out = fftw_alloc_complex(n);
        const fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        for (int i = 0; i < n; ++i) {
            in[i][0] = x[i].re;
            in[i][1] = x[i].im;
        }
        fftw_execute(plan);
        double worst = 0;
        for (int k = 0; k < n; ++k)
            worst = std::max(worst, std::hypot(y[k].re - out[k][0], y[k].im - out[k][1]));
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
        EXPECT_LT(worst / std::sqrt(double(n)), 1e-6) << "N = " << n;
    }
}

TEST(Fft, FactorisationRules)
{
    EXPECT_EQ(fftFactors(1), std::vector<int>{});
    EXPECT_EQ(fftFactors(16), (std::vector<int>{4, 4}));
    EXPECT_EQ(fftFactors(1000), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(fftFactors(14), (std::vector<int>{7, 2}));
    EXPECT_EQ(fftFactors(1024), (std::vector<int>{4, 4, 8, 8}));
    EXPECT_EQ(fftFactors(44100), (std::vector<int>{7, 7, 3, 3, 10, 10}));
    EXPECT_EQ(fftFactors(80), (std::vector<int>{8, 10}));
    EXPECT_EQ(fftFactors(160), (std::vector<int>{4, 4, 10}));
    EXPECT_EQ(fftFactors(1031), std::vector<int>{1031});
    EXPECT_EQ(fftFactors(7 * 7 * 11), (std::vector<int>{11, 7, 7}));
}

TEST(Fft, OnePointIsItself)
{
    const TComplex x{2.5f, -1.0f};
    TComplex y;
    FFT(&x, &y, 1);
    EXPECT_EQ(y, x);
}

TEST(Fft, InputAndOutputMayBeTheSameArray)
{
    std::vector<TComplex> x = randomSignal(60, 7);
    std::vector<TComplex> separate(60);
    FFT(x.data(), separate.data(), 60);
    FFT(x.data(), x.data(), 60);
    EXPECT_EQ(x, separate);
}

TEST(Fft, PrimeFactorsAbove1021AreRefused)
{
    std::vector<TComplex> x(1031), y(1031, TComplex{9.0f, 9.0f});
    try {
        FFT(x.data(), y.data(), 1031);
        FAIL() << "1031 points were transformed";
    } catch (const MathError &error) {
        EXPECT_EQ(error.message(), PrimeFactorTooLargeMessage);
    }
    EXPECT_EQ(y[0], (TComplex{9.0f, 9.0f})) << "nothing is written when refused";
    EXPECT_NO_THROW(FFT(x.data(), x.data(), 1021));
}

TEST(Complex, PhaseRule)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case { TComplex c; float phase; };
    const Case cases[] = {
        {{0, 0}, 0},          {{1, 0}, 0},          {{-1, 0}, pi},        {{0, 1}, pi / 2},
        {{0, -1}, -pi / 2},   {{1, 1}, pi / 4},     {{-1, -1}, -3 * pi / 4},
        {{-1, 1}, 3 * pi / 4}, {{-1, -1e-6f}, -pi + 1e-6f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(phase(c.c), c.phase, 1e-6) << c.c.re << ", " << c.c.im;
    EXPECT_FLOAT_EQ(modulus({3, -4}), 5.0f);
    EXPECT_EQ((TComplex{1, 2} * TComplex{3, 4}), (TComplex{-5, 10}));
}
