#pragma once

// The spectrum ("TFD") of a curve as its window shows it: the modulus
// |X[k]| / N and the phase of every bin of the transform (FFTs.h), the
// positive frequencies k·f/N (k = 0 .. N div 2) first, then the negative ones
// −(N − k)·f/N (k = N div 2 + 1 .. N − 1).

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace tavilo::inspection {

// The choices of "Seuil de module : " and the one selected at first.
inline const QStringList ModulusThresholds = {
    QStringLiteral("0.1"),       QStringLiteral("0.01"),       QStringLiteral("0.001"),
    QStringLiteral("0.0001"),    QStringLiteral("0.00001"),    QStringLiteral("0.000001"),
    QStringLiteral("0.0000001"), QStringLiteral("0.00000001"), QStringLiteral("0.000000001"),
    QStringLiteral("0.0000000001"),
};
inline constexpr int DefaultModulusThreshold = 3; // "0.0001"

struct SpectrumPoint
{
    double frequency = 0.0;
    float modulus = 0.0f; // |X[k]| / N
    float phase = 0.0f;   // 0 where the modulus is below the threshold
};

struct Spectrum
{
    int pointCount = 0; // N
    double rate = 0.0;  // f, samples per second
    std::vector<SpectrumPoint> points; // in the window's order (above)

    // f / N, the distance between two bins.
    double resolution() const { return pointCount > 0 ? rate / pointCount : 0.0; }
};

// Throws MathError when N has a prime factor above cMaxPrimeFactor. An empty
// curve gives an empty spectrum.
Spectrum computeSpectrum(std::span<const float> values, double rate, double threshold);

// A spectrum computed with threshold 0 (every phase kept) shown with
// another threshold: the phases whose modulus is below it become 0.
Spectrum withThreshold(Spectrum spectrum, double threshold);

// The window's caption after "TFD de ": title + " - " + N + " points - df = "
// + f / N in its shortest decimal form.
QString spectrumCaption(const QString &title, const Spectrum &spectrum);

// A curve without points has no spectrum: the window is not opened.
QString emptySpectrumMessage(const QString &title);

} // namespace tavilo::inspection
