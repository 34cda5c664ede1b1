#pragma once

// A sampled signal as the inspection shows it: values at regular times
// k / rate seconds, with the gain, offset and file they were loaded with.
// Compact on purpose (single-precision values, times computed, not stored):
// a ten-minute recording at 10 kHz is 6,000,000 points.
//
// It follows the stimulus curves' binary load: gain, offset, growth and the
// rule of digital curves, so that both kinds of curve read ".sau" files the
// same way.

#include <QString>

#include <span>
#include <vector>

namespace tavilo::inspection {

class TCurve
{
public:
    TCurve() = default;
    TCurve(QString title, double rate);

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Samples per second; always positive.
    double rate() const { return m_rate; }
    qsizetype count() const { return qsizetype(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    float value(qsizetype k) const { return m_values[std::size_t(k)]; }
    double time(qsizetype k) const { return double(k) / m_rate; }
    std::span<const float> values() const { return m_values; }

    // New points are 0; surplus points are dropped.
    void resize(qsizetype count);
    void setValues(std::vector<float> values) { m_values = std::move(values); }

    double gain() const { return m_gain; }
    double offset() const { return m_offset; }
    void setGain(double gain) { m_gain = gain; }
    void setOffset(double offset) { m_offset = offset; }

    // A digital curve holds only 0 and 1.
    bool isDigital() const { return m_digital; }
    void setDigital(bool digital) { m_digital = digital; }

    // The file the curve was last loaded from, whole path.
    const QString &filePath() const { return m_filePath; }

    // Loads a ".sau" file: with `grow` the curve is first extended to the
    // file's sample count (never shortened), without it keeps its length and
    // surplus samples are ignored. Every point that has a sample becomes
    // gain × sample + offset, every point beyond the end of the file 0; a
    // digital curve then holds 1 where the value is ≥ 1 and 0 elsewhere.
    // Throws platform::FileError when the file cannot be read; the curve is
    // then unchanged.
    void LoadBinary(const QString &path, bool grow);

    // Loads the remembered file again, without growth (after a change of
    // gain or offset).
    void reload() { LoadBinary(m_filePath, false); }

private:
    QString m_title;
    double m_rate = 1.0;
    std::vector<float> m_values;
    double m_gain = 1.0;
    double m_offset = 0.0;
    bool m_digital = false;
    QString m_filePath;
};

} // namespace tavilo::inspection
