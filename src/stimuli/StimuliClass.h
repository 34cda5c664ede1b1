#pragma once

// Stimulus sets and their ".dat" file: one sampled signal per channel over a
// duration common to the set. The file is read outside this program too (the
// executor, the generated simulation library), so its layout is fixed:
//
//   F  int32    the general sampling frequency FEG (Hz) when it was written
//   D  float64  duration in milliseconds
//   C  int32    number of channels
//   C times:    name (Windows-1252 bytes), CR LF, divider (int32, F / f)
//   C times:    n = Trunc(f × D / 1000) + 1 float64 values
//
// little-endian, no padding, f = F / divider. No widgets here: a chart
// attaches from the ui side.

#include "stimuli/ShapeTarget.h"

#include <QString>

#include <memory>
#include <vector>

namespace tavilo::stimuli {

// How a channel's values are taken: "num" (whole-number channels, values 0
// and 1), "ana" (analog outputs), "canint" (float internal channels).
enum class SignalKind { Num, Ana, Canint };
// "num", "ana" or "canint".
QString signalKindName(SignalKind kind);

// Above this, a duration or a signal is refused rather than exhausting the
// memory: 100 million samples of 8 bytes per channel.
inline constexpr qint64 MaxSamples = 100'000'000;

// n = Trunc(f × D / 1000) + 1. Throws tavilo::Error naming `title` for a
// frequency that is not strictly positive, a duration that is negative or
// not finite, and a count above MaxSamples.
qsizetype sampleCountFor(double frequency, double duration, const QString &title);
// The same for a duration that nothing outside the program recomputes the
// count from (a signal generator's): f × D / 1000 within rounding of a
// whole number counts as that number, so that the duration shown for n
// samples, (n - 1) × 1000 / f written with 15 digits, gives n back. The
// ".dat" count keeps the exact formula, which its other readers share.
qsizetype sampleCountForShownDuration(double frequency, double duration, const QString &title);

// The whole-number divider d with FEG / d = f. A frequency that is not FEG
// divided by a whole number (the channel's decimation) would come back as
// another rate from the file, so it is refused with a message naming the
// channel.
int dividerFor(int feg, double frequency, const QString &title);

// The 0/1 rule of "num" signals: 1 for values of at least 1, else 0.
inline double numericLevel(double value)
{
    return value >= 1.0 ? 1.0 : 0.0;
}

class TStimulus : public ShapeTarget
{
public:
    // n = Trunc(f × D / 1000) + 1 samples of value 0; gain 1, offset 0.
    // Throws as sampleCountFor does.
    TStimulus(const QString &title, double frequency, double duration);

    const QString &title() const { return m_title; }

    double frequency() const override { return m_frequency; }
    qsizetype sampleCount() const override { return qsizetype(m_values.size()); }
    double duration() const override { return m_duration; }
    double value(qsizetype index) const override { return m_values[size_t(index)]; }
    void setValue(qsizetype index, double value) override;
    void shapeApplied() override { m_modified = true; }
    void importText(const QString &path) override { LoadText(path); }
    void importBinary(const QString &path) override { LoadBinary(path, false); }

    // Where sample `index` sits, in milliseconds (index × 1000 / f), except
    // for samples appended by LoadBinary with extension, which sit at
    // index / f (seconds, the unit of the inspection views).
    double x(qsizetype index) const;
    const std::vector<double> &values() const { return m_values; }

    SignalKind signalKind() const { return m_kind; }
    void setSignalKind(SignalKind kind) { m_kind = kind; }
    double gain() const { return m_gain; }
    void setGain(double gain) { m_gain = gain; }
    double offset() const { return m_offset; }
    void setOffset(double offset) { m_offset = offset; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // One value per line (either decimal separator); sample i takes line i,
    // or 0 past the last line; lines beyond the samples are ignored. A line
    // that is not a number stops the load with a ConversionError naming the
    // file and the line; the samples before it keep their new values.
    void LoadText(const QString &path);
    // The whole file as little-endian 32-bit floats; sample i takes
    // gain × value i + offset, or 0 past the file's values. With `extend`,
    // samples are first appended until there are as many as the file holds.
    void LoadBinary(const QString &path, bool extend);

private:
    friend class TStimuli;

    // Sets D and the sample count for it (already checked by the caller).
    void resize(double duration, qsizetype count);
    void applyNumericRule();

    QString m_title;
    double m_frequency;
    double m_duration;
    SignalKind m_kind = SignalKind::Canint;
    double m_gain = 1.0;
    double m_offset = 0.0;
    std::vector<double> m_values;
    // Empty while every sample sits at index × 1000 / f; filled only once
    // LoadBinary with extension has placed samples elsewhere.
    std::vector<double> m_x;
    bool m_modified = false;
};

class TStimuli
{
public:
    // An empty set with D = 0.
    TStimuli() = default;
    // A set read from `path` when it is not empty; not modified.
    explicit TStimuli(const QString &path);

    TStimuli(const TStimuli &) = delete;
    TStimuli &operator=(const TStimuli &) = delete;
    TStimuli(TStimuli &&) = default;
    TStimuli &operator=(TStimuli &&) = default;

    // Replaces the whole set by the file's content. Everything is checked
    // before anything is allocated; a file that is not a stimulus file
    // throws tavilo::Error naming it, and the set is left as it was.
    void Read(const QString &path);
    // Writes the layout above with F = `feg`, through a temporary file
    // beside the target, which is replaced only when complete. Names that
    // cannot be stored (CR or LF, a character outside Windows-1252) and
    // frequencies that are not `feg` over a whole number are refused before
    // anything is written. Clears the modified flags.
    void Write(const QString &path, int feg);

    double duration() const { return m_duration; }
    // F of the file last read, 0 for a set that was not read.
    int fileFrequency() const { return m_fileFrequency; }
    // Resizes every stimulus to the new duration, keeping the values that
    // remain; appended samples are 0. Refused as a whole (nothing changed)
    // when any stimulus would exceed MaxSamples.
    void SetDuration(double duration);

    // Appends a stimulus of zero samples over the current duration.
    TStimulus &Add(const QString &title, double frequency);
    // Removes and frees it; a stimulus of another set is ignored.
    void Remove(const TStimulus *stimulus);
    // The last stimulus titled exactly `title`, or nullptr.
    TStimulus *Find(const QString &title) const;

    int count() const { return int(m_stimuli.size()); }
    TStimulus &at(int index) const { return *m_stimuli[size_t(index)]; }

    bool IsModified() const;
    // Clearing also clears every stimulus's flag.
    void setModified(bool modified);

private:
    std::vector<std::unique_ptr<TStimulus>> m_stimuli;
    double m_duration = 0.0;
    int m_fileFrequency = 0;
    bool m_modified = false;
};

} // namespace tavilo::stimuli
