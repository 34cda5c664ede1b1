#include "inspection/FFTs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavilo::inspection {

namespace {

// The butterfly constants, each rounded once to single precision.
constexpr float c3_1 = -1.5f;                   // cos(2π/3) − 1
constexpr float c3_2 = 0.866025403784439f;      // sin(2π/3)
constexpr float c5_1 = -1.25f;                  // (cos(2π/5) + cos(4π/5))/2 − 1
constexpr float c5_2 = 0.559016994374947f;      // (cos(2π/5) − cos(4π/5))/2
constexpr float c5_3 = -0.951056516295154f;     // −sin(2π/5)
constexpr float c5_4 = -1.538841768587627f;     // −(sin(2π/5) + sin(4π/5))
constexpr float c5_5 = 0.363271264002680f;      // sin(2π/5) − sin(4π/5)
constexpr float c8 = 0.707106781186548f;        // √2/2

// The work tables of one transform, sized for its largest radix (at most
// cMaxPrimeFactor).
struct Work
{
    explicit Work(int largestRadix)
        : twiddle(std::size_t(largestRadix))
        , trig(std::size_t(largestRadix))
        , z(std::size_t(largestRadix))
        , v(std::size_t((largestRadix + 1) / 2))
        , w(std::size_t((largestRadix + 1) / 2))
    {
    }

    std::vector<TComplex> twiddle;
    std::vector<TComplex> trig;
    std::vector<TComplex> z;
    std::vector<TComplex> v;
    std::vector<TComplex> w;
};

// One stage's place in the mixed-radix decomposition.
struct Stage
{
    int radix;
    int sofar;  // product of the radices already processed
    int remain; // product of the radices still to come
};

// Roots of unity come by repeated multiplication. The running product is
// kept in double precision and each power rounded once to single: carried in
// single precision, its rounding errors pile up over the thousands of steps
// of a long transform (a relative error of 1e-4 at 44,100 points and of 1e-2
// at 10,000,000), where this keeps every bin within single-precision rounding.
// (The product is written out: std::complex's checks for infinities would
// cost more than the rest of a short stage.)
struct Rotation
{
    double re = 1.0;
    double im = 0.0;

    Rotation &operator*=(const Rotation &other)
    {
        const double real = re * other.re - im * other.im;
        im = im * other.re + re * other.im;
        re = real;
        return *this;
    }
};

// powers[i] = base^i for i = 0 .. count−1.
void fillPowers(const Rotation &base, int count, TComplex *powers)
{
    Rotation power;
    for (int i = 0; i < count; ++i) {
        powers[i] = {float(power.re), float(power.im)};
        power *= base;
    }
}

Rotation unitRoot(double turns)
{
    const double angle = 2.0 * std::numbers::pi * turns;
    return {std::cos(angle), -std::sin(angle)};
}

// Powers 0 .. r−1 of (cos 2π/r, −sin 2π/r).
void initTrig(int radix, TComplex *trig)
{
    fillPowers(unitRoot(1.0 / radix), radix, trig);
}

inline void butterfly2(TComplex *z)
{
    const TComplex sum = z[0] + z[1];
    z[1] = z[0] - z[1];
    z[0] = sum;
}

inline void butterfly3(TComplex *z)
{
    const TComplex t1 = z[1] + z[2];
    z[0] = z[0] + t1;
    const TComplex m1 = t1 * c3_1;
    const TComplex m2{c3_2 * (z[1].im - z[2].im), c3_2 * (z[2].re - z[1].re)};
    const TComplex s1 = z[0] + m1;
    z[1] = s1 + m2;
    z[2] = s1 - m2;
}

inline void butterfly4(TComplex *a)
{
    const TComplex t1 = a[0] + a[2];
    const TComplex t2 = a[1] + a[3];
    const TComplex m2 = a[0] - a[2];
    const TComplex m3{a[1].im - a[3].im, a[3].re - a[1].re};
    a[0] = t1 + t2;
    a[2] = t1 - t2;
    a[1] = m2 + m3;
    a[3] = m2 - m3;
}

inline void butterfly5(TComplex *a)
{
    const TComplex t1 = a[1] + a[4];
    const TComplex t2 = a[2] + a[3];
    const TComplex t3 = a[1] - a[4];
    const TComplex t4 = a[3] - a[2];
    const TComplex t5 = t1 + t2;
    a[0] = a[0] + t5;
    const TComplex m1 = t5 * c5_1;
    const TComplex m2 = (t1 - t2) * c5_2;
    const TComplex m3{-c5_3 * (t3.im + t4.im), c5_3 * (t3.re + t4.re)};
    const TComplex m4{-c5_4 * t4.im, c5_4 * t4.re};
    const TComplex m5{-c5_5 * t3.im, c5_5 * t3.re};
    const TComplex s3 = m3 - m4;
    const TComplex s5 = m3 + m5;
    const TComplex s1 = a[0] + m1;
    const TComplex s2 = s1 + m2;
    const TComplex s4 = s1 - m2;
    a[1] = s2 + s3;
    a[2] = s4 + s5;
    a[3] = s4 - s5;
    a[4] = s2 - s3;
}

// Two radix-4 butterflies on the even and odd elements, joined by the
// eighth roots of unity.
inline void butterfly8(TComplex *z)
{
    TComplex a[4] = {z[0], z[2], z[4], z[6]};
    TComplex b[4] = {z[1], z[3], z[5], z[7]};
    butterfly4(a);
    butterfly4(b);
    b[1] = {c8 * (b[1].re + b[1].im), c8 * (b[1].im - b[1].re)};
    b[2] = {b[2].im, -b[2].re};
    b[3] = {c8 * (b[3].im - b[3].re), -c8 * (b[3].re + b[3].im)};
    for (int i = 0; i < 4; ++i) {
        z[i] = a[i] + b[i];
        z[i + 4] = a[i] - b[i];
    }
}

// Two radix-5 butterflies on interleaved elements (2 and 5 are coprime, so
// no twiddle is needed between them).
inline void butterfly10(TComplex *z)
{
    TComplex a[5] = {z[0], z[2], z[4], z[6], z[8]};
    TComplex b[5] = {z[5], z[7], z[9], z[1], z[3]};
    butterfly5(a);
    butterfly5(b);
    z[0] = a[0] + b[0];
    z[5] = a[0] - b[0];
    z[6] = a[1] + b[1];
    z[1] = a[1] - b[1];
    z[2] = a[2] + b[2];
    z[7] = a[2] - b[2];
    z[8] = a[3] + b[3];
    z[3] = a[3] - b[3];
    z[4] = a[4] + b[4];
    z[9] = a[4] - b[4];
}

// Any odd radix: the sums and differences of symmetric pairs, combined with
// the radix's roots of unity.
void butterflyOdd(int radix, Work &work)
{
    TComplex *z = work.z.data();
    const TComplex *trig = work.trig.data();
    TComplex *v = work.v.data();
    TComplex *w = work.w.data();
    const int n = radix;
    const int max = (n + 1) / 2;
    for (int j = 1; j < max; ++j) {
        v[j] = {z[j].re + z[n - j].re, z[j].im - z[n - j].im};
        w[j] = {z[j].re - z[n - j].re, z[j].im + z[n - j].im};
    }
    for (int j = 1; j < max; ++j) {
        z[j] = z[0];
        z[n - j] = z[0];
        int k = j;
        for (int i = 1; i < max; ++i) {
            const float rere = trig[k].re * v[i].re;
            const float imim = trig[k].im * v[i].im;
            const float reim = trig[k].re * w[i].im;
            const float imre = trig[k].im * w[i].re;
            z[n - j].re += rere + imim;
            z[n - j].im += reim - imre;
            z[j].re += rere - imim;
            z[j].im += reim + imre;
            k += j;
            if (k >= n)
                k -= n;
        }
    }
    for (int j = 1; j < max; ++j) {
        z[0].re += v[j].re;
        z[0].im += w[j].im;
    }
}

template <int Radix>
inline void dedicatedButterfly(TComplex *z)
{
    if constexpr (Radix == 2)
        butterfly2(z);
    else if constexpr (Radix == 3)
        butterfly3(z);
    else if constexpr (Radix == 4)
        butterfly4(z);
    else if constexpr (Radix == 5)
        butterfly5(z);
    else if constexpr (Radix == 8)
        butterfly8(z);
    else
        butterfly10(z);
}

// The twiddle of element b of data position d is w^(b·d), w = e^(−2πi/(s·r)).
// The powers of w^d come by repeated multiplication; w^d itself advances by
// one multiplication per data position.
class TwiddleWalk
{
public:
    explicit TwiddleWalk(const Stage &stage)
        : m_step(unitRoot(1.0 / (double(stage.sofar) * stage.radix)))
    {
    }

    // Fills twiddle[0 .. radix−1] with the powers of the current w^d, then
    // moves on to w^(d+1).
    void next(int radix, TComplex *twiddle)
    {
        fillPowers(m_current, radix, twiddle);
        m_current *= m_step;
    }

private:
    Rotation m_step;
    Rotation m_current;
};

// A stage with a dedicated butterfly; the group lives in registers.
template <int Radix>
void dedicatedStage(const Stage &stage, TComplex *y, Work &work)
{
    const int sofar = stage.sofar;
    const int groupStride = sofar * Radix;
    TwiddleWalk walk(stage);
    TComplex *twiddle = work.twiddle.data();
    for (int dataNo = 0; dataNo < sofar; ++dataNo) {
        if (sofar > 1)
            walk.next(Radix, twiddle);
        const bool twiddled = sofar > 1 && dataNo > 0;
        TComplex *group = y + dataNo;
        for (int groupNo = 0; groupNo < stage.remain; ++groupNo, group += groupStride) {
            TComplex z[Radix];
            z[0] = group[0];
            if (twiddled) {
                for (int b = 1; b < Radix; ++b)
                    z[b] = twiddle[b] * group[b * sofar];
            } else {
                for (int b = 1; b < Radix; ++b)
                    z[b] = group[b * sofar];
            }
            dedicatedButterfly<Radix>(z);
            for (int b = 0; b < Radix; ++b)
                group[b * sofar] = z[b];
        }
    }
}

void oddStage(const Stage &stage, TComplex *y, Work &work)
{
    const int radix = stage.radix;
    const int sofar = stage.sofar;
    const int groupStride = sofar * radix;
    initTrig(radix, work.trig.data());
    TwiddleWalk walk(stage);
    TComplex *twiddle = work.twiddle.data();
    TComplex *z = work.z.data();
    for (int dataNo = 0; dataNo < sofar; ++dataNo) {
        if (sofar > 1)
            walk.next(radix, twiddle);
        const bool twiddled = sofar > 1 && dataNo > 0;
        TComplex *group = y + dataNo;
        for (int groupNo = 0; groupNo < stage.remain; ++groupNo, group += groupStride) {
            z[0] = group[0];
            for (int b = 1; b < radix; ++b)
                z[b] = twiddled ? twiddle[b] * group[b * sofar] : group[b * sofar];
            butterflyOdd(radix, work);
            for (int b = 0; b < radix; ++b)
                group[b * sofar] = z[b];
        }
    }
}

void runStage(const Stage &stage, TComplex *y, Work &work)
{
    switch (stage.radix) {
    case 2:
        dedicatedStage<2>(stage, y, work);
        break;
    case 3:
        dedicatedStage<3>(stage, y, work);
        break;
    case 4:
        dedicatedStage<4>(stage, y, work);
        break;
    case 5:
        dedicatedStage<5>(stage, y, work);
        break;
    case 8:
        dedicatedStage<8>(stage, y, work);
        break;
    case 10:
        dedicatedStage<10>(stage, y, work);
        break;
    default:
        oddStage(stage, y, work);
        break;
    }
}

// Output position i takes the input element whose index has the digits of i
// (in the mixed radix of the stages) in reverse order. `remain` is indexed
// like the stages from 1, with remain[0] = N.
void permute(const TComplex *x, TComplex *y, int n, const std::vector<int> &factors,
             const std::vector<int> &remain)
{
    const int count = int(factors.size());
    std::vector<int> counter(count + 2, 0);
    int k = 0;
    for (int i = 0; i <= n - 2; ++i) {
        y[i] = x[k];
        int j = 1;
        k += remain[j];
        ++counter[1];
        while (counter[j] >= factors[j - 1]) {
            counter[j] = 0;
            k = k - remain[j - 1] + remain[j + 1];
            ++j;
            ++counter[j];
        }
    }
    y[n - 1] = x[n - 1];
}

} // namespace

std::vector<int> fftFactors(int n)
{
    std::vector<int> factors;
    constexpr int radices[] = {10, 8, 5, 4, 3, 2};
    for (const int radix : radices) {
        while (n > 1 && n % radix == 0) {
            n /= radix;
            factors.push_back(radix);
        }
    }
    if (!factors.empty() && factors.back() == 2) {
        // 8 × 2 costs more than 4 × 4.
        for (auto it = factors.rbegin() + 1; it != factors.rend(); ++it) {
            if (*it == 8) {
                *it = 4;
                factors.back() = 4;
                break;
            }
        }
    }
    if (n > 1) {
        const int bound = int(std::sqrt(double(n)));
        for (int k = 2; k <= bound; ++k) {
            while (n % k == 0) {
                n /= k;
                factors.push_back(k);
            }
        }
        if (n > 1)
            factors.push_back(n);
    }
    return {factors.rbegin(), factors.rend()};
}

void FFT(const TComplex *input, TComplex *output, int n)
{
    if (n <= 0)
        return;
    const std::vector<int> factors = fftFactors(n);
    if (!factors.empty() && factors.front() > cMaxPrimeFactor)
        throw MathError(PrimeFactorTooLargeMessage);

    // remain[0] = N; stage s (from 1) has remain[s] = remain[s−1] / radix.
    const int stageCount = int(factors.size());
    std::vector<int> remain(stageCount + 2, 1);
    remain[0] = n;
    std::vector<Stage> stages;
    stages.reserve(stageCount);
    int sofar = 1;
    for (int s = 1; s <= stageCount; ++s) {
        const int radix = factors[s - 1];
        remain[s] = remain[s - 1] / radix;
        stages.push_back({radix, sofar, remain[s]});
        sofar *= radix;
    }

    std::vector<TComplex> copy;
    if (input == output) {
        copy.assign(input, input + n);
        input = copy.data();
    }
    permute(input, output, n, factors, remain);

    Work work(factors.empty() ? 1 : *std::max_element(factors.begin(), factors.end()));
    for (const Stage &stage : stages)
        runStage(stage, output, work);
}

} // namespace tavilo::inspection
