// The signal generator: its value at each step, its duration, its ".sim"
// file, and the text and ".sau" imports.

#include "platform/Error.h"
#include "platform/Numbers.h"
#include "simulation/GeneratorClass.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo;
using namespace tavilo::simulation;

namespace {

// Exercises TGenerator, which keeps the samples of one channel and gives them back by step index.
// The fixture's helpers build files byte by byte in a temporary directory; the tests load or
// import them, then read the samples, the duration and the file name back. A duration in
// milliseconds and a sample count are converted into each other, with a sample at both ends, so
// many cases sit on that boundary. The cases of refused input also check that the generator stays
// as it was.
class Generator : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when the local QFile goes out of scope, so the bytes are on disk
        // before the caller opens the returned path.
        return path;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QByteArray doubles(std::initializer_list<double> values)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream writes big-endian unless told otherwise, while these files are
        // little-endian.
        out.setByteOrder(QDataStream::LittleEndian);
        for (double v : values)
            out << v;
        return bytes;
    }

    static QByteArray floats(std::initializer_list<float> values)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        // At the stream's default precision even a float takes 8 bytes; .sau values take 4.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (float v : values)
            out << v;
        return bytes;
    }

    static QByteArray readAll(const QString &file)
    {
        QFile in(file);
        // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
        // cleanly.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Generator, PlaysSampleKAtTheStepsItsChannelIsAcquiredAndZeroElsewhere)
{
    TGenerator generator(QStringLiteral("Force"), 1000, 10, false);
    EXPECT_EQ(generator.frequency(), 100.0);
    EXPECT_TRUE(generator.isUsed());
    for (qint32 index : {1, 2, 11, 1000})
        EXPECT_EQ(generator.valueAt(index), 0.0) << "a fresh generator";

    generator.setDuration(1000);
    // 1000 ms at 100 Hz is 100 intervals, hence 101 samples with the one at time 0.
    ASSERT_EQ(generator.sampleCount(), 101);
    for (qsizetype i = 0; i < generator.sampleCount(); ++i)
        generator.setValue(i, double(i + 1));
    EXPECT_EQ(generator.valueAt(1), 1.0);
    // Sample k plays at Index k x 10 + 1: Index 11 gives sample 1, which holds 2, and Index 1001
    // gives sample 100, the last.
    EXPECT_EQ(generator.valueAt(11), 2.0);
    EXPECT_EQ(generator.valueAt(5), 0.0);    // between two acquisitions
    EXPECT_EQ(generator.valueAt(1001), 101.0);
    EXPECT_EQ(generator.valueAt(1011), 0.0); // past the end
    EXPECT_EQ(generator.valueAt(0), 0.0);

    // The period is the channel table's: with FEG 2000 and period 15,
    // Trunc(FEG / rate) would give 14.
    TGenerator odd(QStringLiteral("Force"), 2000, 15, false);
    odd.setDuration(1000);
    odd.setValue(1, 7.0);
    // Sample 1 belongs at 1 x 15 + 1 = 16. A period of 14 would play it at 15, where silence is
    // expected.
    EXPECT_EQ(odd.valueAt(16), 7.0);
    EXPECT_EQ(odd.valueAt(15), 0.0);
}

TEST_F(Generator, SetDurationTruncatesKeepsTheSamplesAndIsRefusedBeyondReason)
{
    TGenerator generator(QStringLiteral("Force"), 1000, 10, false);
    generator.setDuration(1000);
    generator.setValue(100, 5.0);
    generator.setDuration(1009.9); // Trunc(100.99) + 1
    EXPECT_EQ(generator.sampleCount(), 101);
    EXPECT_EQ(generator.value(100), 5.0);
    EXPECT_EQ(generator.duration(), 1009.9); // as typed
    generator.setDuration(2000);
    EXPECT_EQ(generator.sampleCount(), 201);
    EXPECT_EQ(generator.value(100), 5.0);
    // Growing the buffer fills the new samples with zero.
    EXPECT_EQ(generator.value(200), 0.0);
    generator.setDuration(0);
    // A duration of zero still keeps the sample at time 0; only clear() below empties the buffer.
    EXPECT_EQ(generator.sampleCount(), 1);

    EXPECT_THROW(generator.setDuration(-1), Error);
    // 1e15 ms at 100 Hz would need about 1e14 samples. The refusal comes before the buffer is
    // touched, as the unchanged count shows.
    EXPECT_THROW(generator.setDuration(1e15), Error);
    EXPECT_EQ(generator.sampleCount(), 1);

    generator.clear();
    EXPECT_EQ(generator.sampleCount(), 0);
    EXPECT_EQ(generator.valueAt(1), 0.0);
}

TEST_F(Generator, TheDurationShownAfterALoadGivesItsSamplesBack)
{
    // At rates that do not divide 1000, (n - 1) x 1000 / f multiplied back
    // falls just under n - 1 for many n: applying the duration the window
    // shows (15 digits) dropped the last sample.
    struct Rate
    {
        int feg;
        int period;
    };
    for (const Rate rate : {Rate{1000, 3}, Rate{10000, 7}, Rate{44100, 13}, Rate{3000, 11}}) {
        for (const int count : {2, 4, 20, 37, 1001, 4097}) {
            const std::vector<double> ones(size_t(count), 1.0);
            const QString file = write(QStringLiteral("n.sim"),
                                       QByteArray(reinterpret_cast<const char *>(ones.data()), count * 8));
            TGenerator generator(QStringLiteral("Force"), rate.feg, rate.period, false);
            generator.load(file);
            // Goes through the text the window shows. With FEG 1000 and period 3, 4 samples last 3
            // x 3 = 9 ms; if 9 ms came back as 2.999... intervals, truncation would leave 3
            // samples.
            const double shown = *platform::parseReal(platform::formatReal(generator.duration()));
            generator.setDuration(shown);
            EXPECT_EQ(generator.sampleCount(), count) << rate.feg << '/' << rate.period;
            // Bounds the tolerance from the other side: with 2 samples this is 0.999999 of an
            // interval and must give 1 sample, so setDuration may forgive only less than a
            // millionth of an interval.
            generator.setDuration(generator.duration() * (1.0 - 1e-6)); // a shorter duration is still shorter
            EXPECT_EQ(generator.sampleCount(), count - 1) << rate.feg << '/' << rate.period;
        }
    }
}

TEST_F(Generator, SimFilesLoadExactlyWithTheZeroOneRuleAndSaveThroughATemporaryFile)
{
    const QString file = write(QStringLiteral("dix.sim"), doubles({0.6, 1.7, -2, 1, 0.999, 3, 4, 5, 6, 7}));
    ASSERT_EQ(QFile(file).size(), 80);

    TGenerator analog(QStringLiteral("Force"), 1000, 1, false);
    analog.load(file);
    EXPECT_EQ(analog.sampleCount(), 10);
    EXPECT_EQ(analog.value(0), 0.6);
    EXPECT_EQ(analog.fileName(), file);
    EXPECT_DOUBLE_EQ(analog.duration(), 9.0); // the last sample's time, in ms

    TGenerator digital(QStringLiteral("Bouton"), 1000, 1, true);
    digital.load(file);
    // The 0/1 rule is a threshold at 1, not a rounding: 0.6 and 0.999 give 0, 1.7 gives 1 and -2
    // gives 0.
    EXPECT_EQ(digital.value(0), 0.0);
    EXPECT_EQ(digital.value(1), 1.0);
    EXPECT_EQ(digital.value(2), 0.0);
    EXPECT_EQ(digital.value(3), 1.0);
    EXPECT_EQ(digital.value(4), 0.0);

    analog.setValue(9, 70.0);
    // Writes back to the file that load() remembered.
    analog.save();
    EXPECT_EQ(readAll(file), doubles({0.6, 1.7, -2, 1, 0.999, 3, 4, 5, 6, 70}));
    analog.saveAs(path(QStringLiteral("copie.sim")));
    // saveAs also makes the copy the generator's current file.
    EXPECT_EQ(analog.fileName(), path(QStringLiteral("copie.sim")));
    EXPECT_EQ(readAll(path(QStringLiteral("copie.sim"))).size(), 80);

    // A failed save leaves the old file as it was.
    TGenerator other(QStringLiteral("Force"), 1000, 1, false);
    EXPECT_THROW(other.save(), Error); // no file yet
    // The folder does not exist, so nothing can be written. The new name is kept only once a save
    // succeeds, hence the empty name after it.
    EXPECT_THROW(other.saveAs(path(QStringLiteral("absent/x.sim"))), Error);
    EXPECT_TRUE(other.fileName().isEmpty());
}

TEST_F(Generator, BrokenSimFilesAreRefusedAndChangeNothing)
{
    TGenerator generator(QStringLiteral("Force"), 1000, 1, false);
    // 4 ms at 1000 Hz gives the 5 samples checked after each refusal.
    generator.setDuration(4);
    generator.setValue(2, 9.0);
    const QString cases[] = {
        write(QStringLiteral("vide.sim"), QByteArray()),
        write(QStringLiteral("coupe.sim"), doubles({1, 2}).left(12)),
        path(QStringLiteral("absent.sim")),
    };
    for (const QString &file : cases) {
        // The exception is caught by hand because its message must name the file at fault.
        try {
            generator.load(file);
            ADD_FAILURE() << file.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QFileInfo(file).fileName())) << error.message().toStdString();
        }
        EXPECT_EQ(generator.sampleCount(), 5);
        EXPECT_EQ(generator.value(2), 9.0);
        EXPECT_TRUE(generator.fileName().isEmpty());
    }
}

TEST_F(Generator, ImportsExtendTheBufferButNeverShortenIt)
{
    TGenerator generator(QStringLiteral("Force"), 1000, 1, false);
    generator.setDuration(9);
    for (qsizetype i = 0; i < 10; ++i)
        generator.setValue(i, 9.0);
    // A comma and a point both serve as decimal separator, and the blank line at the end does not
    // refuse the import.
    generator.importText(write(QStringLiteral("trois.txt"), "1,5\n2.5\n-3\n\n"));
    ASSERT_EQ(generator.sampleCount(), 10);
    EXPECT_EQ(generator.value(0), 1.5);
    EXPECT_EQ(generator.value(2), -3.0);
    // Beyond the imported values the old 9.0 samples are zeroed, not kept.
    for (qsizetype i = 3; i < 10; ++i)
        EXPECT_EQ(generator.value(i), 0.0);

    generator.importBinary(write(QStringLiteral("douze.sau"), floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5f})));
    ASSERT_EQ(generator.sampleCount(), 12);
    EXPECT_EQ(generator.value(11), 12.5);
    EXPECT_DOUBLE_EQ(generator.duration(), 11.0);
    generator.importBinary(write(QStringLiteral("deux.sau"), floats({4, 5})));
    // Two values leave the length at 12; it is the first two samples that change, and the rest
    // become zero.
    ASSERT_EQ(generator.sampleCount(), 12);
    EXPECT_EQ(generator.value(1), 5.0);
    EXPECT_EQ(generator.value(2), 0.0);

    // Whole numbers: the 0/1 rule.
    TGenerator digital(QStringLiteral("Bouton"), 1000, 1, true);
    digital.importText(write(QStringLiteral("niveaux.txt"), "0.5\n1\n2.7\n"));
    EXPECT_EQ(digital.samples(), (std::vector<double>{0, 1, 1}));
    digital.importBinary(write(QStringLiteral("niveaux.sau"), floats({0.99f, 1.0f})));
    // 0.99 falls below the threshold; the third 0 is the cleared remainder of the earlier import.
    EXPECT_EQ(digital.samples(), (std::vector<double>{0, 1, 0}));
}

TEST_F(Generator, ATextLineThatIsNotANumberRefusesTheWholeImport)
{
    TGenerator generator(QStringLiteral("Force"), 1000, 1, false);
    generator.setDuration(2);
    generator.setValue(0, 4.0);
    try {
        generator.importText(write(QStringLiteral("faux.txt"), "1\n2\ndeux\n4\n"));
        ADD_FAILURE();
    } catch (const platform::ConversionError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ligne 3"))) << error.message().toStdString();
    }
    // The two valid lines before the bad one are not stored either: the buffer changes only once
    // the whole text has been read.
    EXPECT_EQ(generator.samples(), (std::vector<double>{4, 0, 0}));
}
