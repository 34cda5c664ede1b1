#pragma once

// The signal generator of a simulation input: a prepared signal that the
// runner plays into the channel in place of the value typed in the value
// grid. Its samples are at the channel's own rate, shaped with the shape
// dialog, loaded from a simulation file (".sim") or imported from a text or
// a recorded data file (".sau").
//
// A ".sim" file holds the samples as consecutive little-endian 8-byte
// doubles, sample 0 first, without header: the sample count is the file's
// size divided by 8.

#include "simulation/StepBatch.h"
#include "stimuli/ShapeTarget.h"

#include <QString>

#include <vector>

namespace tavilo::simulation {

// The samples of a ".sim" file. An empty file, a size that is not a whole
// number of samples, or more samples than a signal may hold
// (stimuli::MaxSamples) is refused with tavilo::Error naming the file.
std::vector<double> readSimFile(const QString &path);
// Writes the samples through a temporary file beside the target, which
// replaces it only once complete (platform::FileError otherwise).
void writeSimFile(const QString &path, const std::vector<double> &samples);

class TGenerator : public stimuli::ShapeTarget, public InputSource
{
public:
    // The generator of `channel`, sampled every `period` steps of the
    // simulation (the channel table's whole-number period) at `feg` steps per
    // second. Whole-number channels ("int") keep values 0 and 1 when loading
    // and importing. One sample 0.0, used.
    TGenerator(const QString &channel, int feg, int period, bool wholeNumbers);

    const QString &channel() const { return m_channel; }
    int period() const { return m_period; }
    // The channel's timing changed in the document; the samples stay.
    void setTiming(int feg, int period);
    bool wholeNumbers() const { return m_wholeNumbers; }
    // "int" or "float", the channel's value type.
    QString valueType() const;

    // When not used, the runner takes the value grid's value instead.
    bool isUsed() const { return m_used; }
    void setUsed(bool used) { m_used = used; }

    // ---- ShapeTarget
    // The rate: FEG / period samples per second.
    double frequency() const override;
    qsizetype sampleCount() const override { return qsizetype(m_samples.size()); }
    // In milliseconds: the last duration set, or after a load or an import
    // the time of the last sample ((count - 1) / rate), which gives back the
    // same count when set.
    double duration() const override { return m_duration; }
    double value(qsizetype index) const override { return m_samples[size_t(index)]; }
    void setValue(qsizetype index, double value) override { m_samples[size_t(index)] = value; }
    // One number per line, either decimal separator; blank lines at the end
    // are ignored. The buffer grows to the number of lines, never shrinks;
    // sample i takes line i, the samples past the last line 0.0. A line that
    // is not a number refuses the whole import (platform::ConversionError
    // naming the line and the file) and leaves the samples as they were.
    void importText(const QString &path) override;
    // A ".sau" file (little-endian 32-bit floats): the buffer grows to the
    // file's sample count, never shrinks; sample i takes value i, the samples
    // past the file's end 0.0.
    void importBinary(const QString &path) override;

    // ---- InputSource
    // Sample k at the step of Index 1 + k × period, 0.0 at the steps between
    // (where the channel is not acquired) and past the last sample.
    double valueAt(qint32 index) const override;

    // ---- the generator's own operations
    const std::vector<double> &samples() const { return m_samples; }
    // Trunc(duration × rate / 1000) + 1 samples (a duration within rounding
    // of a whole number of periods counts as that, see
    // stimuli::sampleCountForShownDuration), keeping those that remain, new
    // ones 0.0. Refused (tavilo::Error, nothing changed) for a negative
    // or non-finite duration and beyond stimuli::MaxSamples.
    void setDuration(double milliseconds);
    void clear();

    // The samples become exactly the file's (0/1 rule for whole numbers) and
    // the file name is remembered. A refused file changes nothing.
    void load(const QString &path);
    // Writes every sample to the remembered file (tavilo::Error when there
    // is none).
    void save() const;
    // Writes to `path`, which becomes the remembered file once written.
    void saveAs(const QString &path);
    const QString &fileName() const { return m_fileName; }

private:
    void replaceSamples(std::vector<double> samples);

    QString m_channel;
    int m_feg;
    int m_period;
    bool m_wholeNumbers;
    bool m_used = true;
    std::vector<double> m_samples{0.0};
    double m_duration = 0.0;
    QString m_fileName;
};

} // namespace tavilo::simulation
