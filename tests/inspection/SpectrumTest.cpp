// The spectrum window's content: bins in its order, normalised moduli, the
// phase threshold and the caption.

#include "inspection/FFTs.h"
#include "inspection/Spectrum.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavilo;
using namespace tavilo::inspection;

// The modulus is divided by the number of points, here 1, so the value comes back unchanged.
TEST(Spectrum, OnePointIsOneBinAtFrequencyZero)
{
    const std::vector<float> values{2.5f};
    const Spectrum spectrum = computeSpectrum(values, 100.0, 1e-4);
    ASSERT_EQ(spectrum.points.size(), 1u);
    EXPECT_EQ(spectrum.points[0].frequency, 0.0);
    EXPECT_FLOAT_EQ(spectrum.points[0].modulus, 2.5f);
}

// Five points at 10 per second are 2 Hz apart. Bins 3 and 4 lie past the half and stand for 3 − 5
// = −2 and 4 − 5 = −1 steps, that is −4 and −2 Hz.
TEST(Spectrum, PositiveFrequenciesComeFirstThenTheNegativeOnes)
{
    const std::vector<float> values(5, 0.0f);
    const Spectrum spectrum = computeSpectrum(values, 10.0, 1e-4);
    std::vector<double> frequencies;
    for (const SpectrumPoint &point : spectrum.points)
        frequencies.push_back(point.frequency);
    EXPECT_EQ(frequencies, (std::vector<double>{0, 2, 4, -4, -2}));
    EXPECT_DOUBLE_EQ(spectrum.resolution(), 2.0);
}

// Bins other than zero may hold a rounding residue, whose phase would be arbitrary; it stays under
// the threshold of 1e-4, so the phase is exactly 0.
TEST(Spectrum, AConstantCurveIsItsValueAtZeroAndNothingElse)
{
    const std::vector<float> values(48, 3.0f);
    const Spectrum spectrum = computeSpectrum(values, 48.0, 1e-4);
    EXPECT_FLOAT_EQ(spectrum.points[0].modulus, 3.0f);
    for (const SpectrumPoint &point : spectrum.points) {
        EXPECT_EQ(point.phase, 0.0f) << point.frequency;
        if (point.frequency != 0.0) {
            EXPECT_LT(point.modulus, 1e-6f) << point.frequency;
        }
    }
}

TEST(Spectrum, PhaseIsZeroBelowTheThreshold)
{
    // A sine of amplitude 2 at 1 Hz (−π/2 at +1 Hz, modulus 1) plus a small
    // cosine of 0.001 at 3 Hz (phase 0 anyway) and a small sine at 2 Hz.
    std::vector<float> values(16);
    // Sixteen samples cover one second, a whole number of periods of both sines, so neither leaks
    // into other bins. Each modulus is half the amplitude: 2 gives 1, 0.0002 gives 0.0001.
    for (int k = 0; k < 16; ++k) {
        const double t = k / 16.0;
        values[std::size_t(k)] = float(2.0 * std::sin(2 * std::numbers::pi * t)
                                       + 0.0002 * std::sin(2 * std::numbers::pi * 2 * t));
    }
    // The two thresholds lie on either side of the small sine's 0.0001, so its phase is kept in
    // one spectrum and zeroed in the other.
    const Spectrum loose = computeSpectrum(values, 16.0, 1e-5);
    const Spectrum strict = computeSpectrum(values, 16.0, 1e-3);
    EXPECT_FLOAT_EQ(loose.points[1].modulus, 1.0f);
    EXPECT_NEAR(loose.points[1].phase, -std::numbers::pi / 2, 1e-5);
    EXPECT_NEAR(strict.points[1].phase, -std::numbers::pi / 2, 1e-5);
    EXPECT_NEAR(loose.points[2].modulus, 0.0001, 1e-6);
    EXPECT_NEAR(loose.points[2].phase, -std::numbers::pi / 2, 1e-3);
    EXPECT_EQ(strict.points[2].phase, 0.0f) << "modulus 0.0001 is below 0.001";
}

TEST(Spectrum, CaptionAndRefusals)
{
    platform::setDecimalSeparator(u',');
    // The step is 1000 / 11 / 8 = 11.3636…, which the caption shows with 15 significant digits and
    // the decimal comma set above.
    const Spectrum spectrum = computeSpectrum(std::vector<float>(8, 1.0f), 1000.0 / 11.0, 1e-4);
    EXPECT_EQ(spectrumCaption("EAN1_S1_E1", spectrum), "EAN1_S1_E1 - 8 points - df = 11,3636363636364");
    platform::resetDecimalSeparator();

    // No values give an empty spectrum without an exception, while a length of 1031 passes on the
    // transform's refusal of large primes.
    EXPECT_TRUE(computeSpectrum({}, 100.0, 1e-4).points.empty());
    EXPECT_THROW(computeSpectrum(std::vector<float>(1031), 100.0, 1e-4), MathError);
    EXPECT_EQ(ModulusThresholds[DefaultModulusThreshold], "0.0001");
}
