/*
 * Transforms a curve into modulus and phase per frequency bin and writes the related captions.
 * computeSpectrum runs the FFT in place on a complex copy of the samples, then reads the bins out
 * in display order; withThreshold can later blank phases without a new transform.
 */
#include "inspection/Spectrum.h"

#include "inspection/FFTs.h"
#include "platform/Numbers.h"

#include <limits>

namespace tavilo::inspection {

Spectrum computeSpectrum(std::span<const float> values, double rate, double threshold)
{
    Spectrum spectrum;
    spectrum.rate = rate;
    if (values.empty())
        return spectrum;
    // FFT takes its length as an int, so the size is checked before it is narrowed.
    if (values.size() > std::size_t(std::numeric_limits<int>::max()))
        throw MathError(QStringLiteral("Trop de points pour la FFT"));
    const int n = int(values.size());
    spectrum.pointCount = n;

    std::vector<TComplex> bins(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        bins[i] = {values[i], 0.0f};
    FFT(bins.data(), bins.data(), n);

    const auto point = [&](int k, double frequency) {
        const float normalised = modulus(bins[std::size_t(k)]) / float(n);
        return SpectrumPoint{frequency, normalised,
                             double(normalised) >= threshold ? phase(bins[std::size_t(k)]) : 0.0f};
    };
    spectrum.points.reserve(values.size());
    for (int k = 0; k <= n / 2; ++k)
        spectrum.points.push_back(point(k, double(k) * rate / n));
    // Bins above N/2 stand for negative frequencies. With N = 5, k = 0, 1, 2 give 0, f/5, 2f/5,
    // then k = 3, 4 give −2f/5, −f/5.
    for (int k = n / 2 + 1; k < n; ++k)
        spectrum.points.push_back(point(k, -double(n - k) * rate / n));
    return spectrum;
}

// Can only clear phases, not restore them, so lowering the threshold has to start again from the
// spectrum that kept every phase.
Spectrum withThreshold(Spectrum spectrum, double threshold)
{
    for (SpectrumPoint &point : spectrum.points) {
        if (double(point.modulus) < threshold)
            point.phase = 0.0f;
    }
    return spectrum;
}

QString spectrumCaption(const QString &title, const Spectrum &spectrum)
{
    return QStringLiteral("%1 - %2 points - df = %3")
        .arg(title, QString::number(spectrum.pointCount), platform::formatReal(spectrum.resolution()));
}

QString emptySpectrumMessage(const QString &title)
{
    return QStringLiteral("La courbe \"%1\" ne contient aucun point : son spectre ne peut pas être calculé.")
        .arg(title);
}

} // namespace tavilo::inspection
