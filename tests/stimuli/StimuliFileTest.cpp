// Stimulus sets and the ".dat" layout: sample counts, resizing, the bytes of
// the file, reading files from elsewhere, imports, and files that are not
// what they claim.

#include "support/TestDocument.h"

#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "stimuli/StimuliClass.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <limits>

using namespace tavilo;
using namespace tavilo::stimuli;

namespace {

// Little-endian pieces of a file written by hand.
struct Bytes
{
    // The bytes gathered so far. It is the only member and Bytes has no constructor, so
    // Bytes{head} can start a chain from a copy of an existing piece.
    QByteArray data;
    // Appends the value at the width of its type and returns the object, so that calls chain in
    // file order.
    template <class T>
    Bytes &put(T value)
    {
        const T little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char *>(&little), sizeof little);
        return *this;
    }
    // The parameter types fix the width whatever the literal: f64(0) writes 8 bytes where put(0)
    // would write an int's 4.
    Bytes &i32(qint32 v) { return put(v); }
    Bytes &f64(double v) { return put(v); }
    // A string literal converts only up to its first NUL, so runs of zero bytes are passed as
    // QByteArray(n, '\0').
    Bytes &raw(const QByteArray &bytes)
    {
        data += bytes;
        return *this;
    }
    // A channel header: name, CR LF, divider.
    Bytes &channel(const QByteArray &name, qint32 divider) { return raw(name + "\r\n").i32(divider); }
};

// Gives each test its own temporary directory, so file names can repeat from test to test, and a
// point as decimal separator. The separator is shared state outside the fixture, which is why
// TearDown() puts it back.
class StimulusFile : public ::testing::Test
{
protected:
    void SetUp() override { platform::setDecimalSeparator(u'.'); }
    void TearDown() override { platform::resetDecimalSeparator(); }

    QString path(const QString &name) const { return m_directory.filePath(name); }
    // Returns the full path, so that a call can stand directly as the argument of a load.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        platform::writeFileBytes(path(name), bytes);
        return path(name);
    }

private:
    QTemporaryDir m_directory;
};

// Returns a copy, which stays as it was when the stimulus is resized or written to afterwards.
std::vector<double> valuesOf(const TStimulus &stimulus)
{
    return stimulus.values();
}

} // namespace

TEST_F(StimulusFile, ZeroDurationHoldsOneSamplePerChannel)
{
    // No SetDuration() call: a new set has D = 0, and each channel still holds its sample at time
    // 0.
    TStimuli set;
    set.Add(QStringLiteral("A"), 1000);
    set.Add(QStringLiteral("B"), 250);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(set.at(c).sampleCount(), 1);
        EXPECT_EQ(set.at(c).x(0), 0.0);
    }
    // The second argument is the FEG that dividers are counted from: 1000 / 1000 = 1 for A, 1000 /
    // 250 = 4 for B.
    set.Write(path("zero.dat"), 1000);
    const QByteArray expected = Bytes()
                                    .i32(1000)
                                    .f64(0)
                                    .i32(2)
                                    .channel("A", 1)
                                    .channel("B", 4)
                                    .f64(0)
                                    .f64(0)
                                    .data;
    EXPECT_EQ(platform::readFileBytes(path("zero.dat")), expected);
}

TEST_F(StimulusFile, SamplesFollowTheChannelRateAndTheDuration)
{
    TStimuli set;
    set.SetDuration(100);
    TStimulus &stimulus = set.Add(QStringLiteral("S"), 1000.0 / 4);
    // 100 ms × 250 Hz / 1000 = 25 steps, plus the sample at time 0.
    ASSERT_EQ(stimulus.sampleCount(), 26);
    for (qsizetype i = 0; i < 26; ++i)
        EXPECT_DOUBLE_EQ(stimulus.x(i), 4.0 * double(i));
    for (qsizetype i = 0; i < 26; ++i)
        stimulus.setValue(i, double(i) + 0.5);
    const std::vector<double> before = valuesOf(stimulus);

    // 200 ms gives 50 steps, so 51 samples. The 25 new ones are zero and carry on the 4 ms
    // spacing; the reference taken from Add() must stay valid through the resize.
    set.SetDuration(200);
    ASSERT_EQ(stimulus.sampleCount(), 51);
    for (qsizetype i = 26; i < 51; ++i) {
        EXPECT_EQ(stimulus.value(i), 0.0);
        EXPECT_DOUBLE_EQ(stimulus.x(i), 4.0 * double(i));
    }
    // Shortening cuts the tail only: the 26 samples come back bit for bit.
    set.SetDuration(100);
    EXPECT_EQ(valuesOf(stimulus), before);
    EXPECT_EQ(stimulus.duration(), 100.0);
}

TEST_F(StimulusFile, LayoutIsExactToTheByte)
{
    TStimuli set;
    set.SetDuration(2);
    TStimulus &sortie = set.Add(QStringLiteral("Sortie é€"), 1000); // 3 samples
    // sortie is still used after this second Add(), so adding a channel must not move those
    // already in the set.
    TStimulus &lent = set.Add(QStringLiteral("Lent"), 500);         // 2 samples
    sortie.setValue(0, 1.5);
    sortie.setValue(2, -2);
    lent.setValue(1, 1e-300);
    set.Write(path("layout.dat"), 1000);

    // All channel headers come first, then all values, one whole channel after the other and not
    // interleaved by time. In the name, é and € take one byte each, E9 and 80.
    const QByteArray expected = Bytes()
                                    .i32(1000)
                                    .f64(2)
                                    .i32(2)
                                    .channel("Sortie \xE9\x80", 1)
                                    .channel("Lent", 2)
                                    .f64(1.5)
                                    .f64(0)
                                    .f64(-2)
                                    .f64(0)
                                    .f64(1e-300)
                                    .data;
    EXPECT_EQ(platform::readFileBytes(path("layout.dat")), expected);
    // A successful write clears the modified flag, including the changes made through the stimuli.
    EXPECT_FALSE(set.IsModified());
}

TEST_F(StimulusFile, WriteThenReadGivesTheSameSet)
{
    TStimuli set;
    set.SetDuration(37.5);
    TStimulus &a = set.Add(QStringLiteral("Consigne"), 1000);
    // 37.5 ms at this rate is 53.57 steps, rounded down, so 54 samples; Consigne has 38.
    TStimulus &b = set.Add(QStringLiteral("Détection"), 10000.0 / 7); // decimation 7 of FEG 10000
    for (qsizetype i = 0; i < a.sampleCount(); ++i)
        a.setValue(i, std::sin(double(i)));
    // A nonzero last sample, so that a count one short on writing or reading would show.
    b.setValue(b.sampleCount() - 1, 3);
    set.Write(path("round.dat"), 10000);

    // Trunc(10000 / f) would give 6 here; the file keeps the decimation.
    const QByteArray bytes = platform::readFileBytes(path("round.dat"));
    // Offset of the second channel's divider: 16 bytes of F, D and C, then 10 + 4 for the first
    // channel's header, then the 11 bytes of the second name with its CR LF, 41 in all.
    const qsizetype divider = 4 + 8 + 4 + QByteArray("Consigne\r\n").size() + 4 + QByteArray("D\xE9tection\r\n").size();
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + divider), 7);

    TStimuli read(path("round.dat"));
    ASSERT_EQ(read.count(), 2);
    EXPECT_EQ(read.duration(), 37.5);
    EXPECT_FALSE(read.IsModified());
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(read.at(c).title(), set.at(c).title());
        EXPECT_DOUBLE_EQ(read.at(c).frequency(), set.at(c).frequency());
        EXPECT_EQ(read.at(c).values(), set.at(c).values());
    }
}

TEST_F(StimulusFile, AFileFromAnotherFegKeepsItsOwnRates)
{
    // Written where FEG was 2000: divider 8 is 250 Hz whatever FEG is now.
    const QString file = write(QStringLiteral("other.dat"),
                               Bytes().i32(2000).f64(100).i32(1).channel("S", 8).raw(QByteArray(26 * 8, '\0')).data);
    TStimuli set(file);
    ASSERT_EQ(set.count(), 1);
    // 2000 / 8 = 250 Hz, and 100 ms at that rate needs the 26 values written above.
    EXPECT_EQ(set.at(0).frequency(), 250.0);
    EXPECT_EQ(set.at(0).sampleCount(), 26);

    // Written again under FEG 1000, the rate stays and the divider follows.
    set.Write(path("again.dat"), 1000);
    // The divider is now 1000 / 250 = 4 in place of 8.
    TStimuli again(path("again.dat"));
    EXPECT_EQ(again.at(0).frequency(), 250.0);
}

TEST_F(StimulusFile, WhatCannotBeStoredIsRefusedBeforeWriting)
{
    // The content need not be a stimulus file: finding it unchanged shows that the refusal comes
    // before the target is touched.
    const QString file = write(QStringLiteral("kept.dat"), "previous");
    const struct
    {
        QString title;
        double frequency;
        int feg;
    } cases[] = {
        {QStringLiteral("deux\r\nlignes"), 1000, 1000},
        {QStringLiteral("fin\n"), 1000, 1000},
        {QStringLiteral("Ω"), 1000, 1000},
        {QStringLiteral("S"), 300, 1000}, // not 1000 over a whole number
        {QStringLiteral("S"), 1000, 0},
    };
    for (const auto &c : cases) {
        TStimuli set;
        // Add() accepts these titles and rates; it is Write() that checks them, since a rate can
        // only be judged against the FEG. 1000 / 300 is not whole, and Ω has no byte in
        // Windows-1252.
        set.Add(c.title, c.frequency);
        EXPECT_THROW(set.Write(file, c.feg), Error) << c.title.toStdString();
        // A refused write must leave the set marked as unsaved.
        EXPECT_TRUE(set.IsModified());
        EXPECT_EQ(platform::readFileBytes(file), QByteArray("previous"));
    }
}

TEST_F(StimulusFile, FindAddRemoveAndTheModifiedFlag)
{
    TStimuli set;
    EXPECT_FALSE(set.IsModified());
    // Kept across the two Add() calls below and used after them.
    TStimulus &first = set.Add(QStringLiteral("X"), 1000);
    TStimulus &second = set.Add(QStringLiteral("X"), 500);
    set.Add(QStringLiteral("x"), 500);
    // The search is case-sensitive: "x" was added later and still does not match.
    EXPECT_EQ(set.Find(QStringLiteral("X")), &second); // the last of equal titles
    EXPECT_EQ(set.Find(QStringLiteral("Y")), nullptr);
    EXPECT_TRUE(set.IsModified());

    // Add() has already set the flag. It is cleared here, and again before Remove(), so that each
    // check answers for one change.
    set.setModified(false);
    first.setValue(0, 1);
    EXPECT_TRUE(set.IsModified()) << "a modified stimulus makes the set modified";
    set.setModified(false);
    // Removal goes by address, not by title: the other "X" stays, and Find() then falls back to
    // it. second is not used after this.
    set.Remove(&second);
    EXPECT_TRUE(set.IsModified());
    EXPECT_EQ(set.Find(QStringLiteral("X")), &first);
    EXPECT_EQ(set.count(), 2);
}

TEST_F(StimulusFile, DurationsBeyondTheBoundAreRefusedWhole)
{
    TStimuli set;
    set.SetDuration(10);
    set.Add(QStringLiteral("lent"), 1);
    set.Add(QStringLiteral("rapide"), 100000);
    set.setModified(false);
    // At 1e9 ms, lent alone would need 1,000,001 samples and rapide about 1e11. Resizing channel
    // by channel would have changed lent before failing on rapide, so the check must cover the
    // whole set first. NaN compares false with everything, so a test for d < 0 alone would let it
    // through.
    for (const double d : {1e9, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(set.SetDuration(d), Error) << d;
        EXPECT_EQ(set.duration(), 10.0);
        EXPECT_EQ(set.at(0).sampleCount(), 1);
        EXPECT_EQ(set.at(1).sampleCount(), 1001);
        EXPECT_FALSE(set.IsModified());
    }
    // A rate of 0 would give no spacing between samples; the constructor refuses it.
    EXPECT_THROW(TStimulus(QStringLiteral("S"), 0, 10), Error);
}

TEST_F(StimulusFile, TextImportSetsTheLinesAndZeroesTheRest)
{
    TStimulus stimulus(QStringLiteral("S"), 1000, 9); // 10 samples
    for (qsizetype i = 0; i < 10; ++i)
        stimulus.setValue(i, 9);
    // Mixes CR LF with LF and a point with a comma, and ends on an empty line, which is not taken
    // for a bad number. Samples 3 to 9 held 9 and must now read 0.
    stimulus.LoadText(write(QStringLiteral("three.txt"), "1.5\r\n-2,25\n3\n\n"));
    EXPECT_EQ(valuesOf(stimulus), (std::vector<double>{1.5, -2.25, 3, 0, 0, 0, 0, 0, 0, 0}));

    TStimulus numeric(QStringLiteral("N"), 1000, 2);
    // Set before loading, because the kind decides how values are stored: 0.5 becomes 0 and 2.7
    // becomes 1.
    numeric.setSignalKind(SignalKind::Num);
    numeric.LoadText(write(QStringLiteral("levels.txt"), "0.5\n1\n2.7\n"));
    EXPECT_EQ(valuesOf(numeric), (std::vector<double>{0, 1, 1}));

    // A line that is not a number stops the import where it stands.
    TStimulus partial(QStringLiteral("P"), 1000, 3);
    EXPECT_THROW(partial.LoadText(write(QStringLiteral("bad.txt"), "4\nquatre\n5\n")),
                 platform::ConversionError);
    // The 4 read before the bad line stays, the 5 after it is never reached, and the zeros were
    // there since construction.
    EXPECT_EQ(valuesOf(partial), (std::vector<double>{4, 0, 0, 0}));
}

TEST_F(StimulusFile, BinaryImportWithAndWithoutExtension)
{
    QByteArray floats;
    for (const float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        floats.append(reinterpret_cast<const char *>(&v), 4);
    const QString sau = write(QStringLiteral("data.sau"), floats + "xy"); // a stray tail is not a value

    TStimulus shorter(QStringLiteral("S"), 1000, 2); // 3 samples
    shorter.setGain(2);
    shorter.setOffset(-1);
    // The gain applies before the offset: 1 × 2 − 1 = 1, then 3 and 5. Without extension the
    // stimulus keeps its 3 samples and the last two floats are dropped.
    shorter.LoadBinary(sau, false);
    EXPECT_EQ(valuesOf(shorter), (std::vector<double>{1, 3, 5}));

    TStimulus longer(QStringLiteral("L"), 1000, 7); // 8 samples
    // The opposite case: five floats for eight samples, and the rest is zero.
    longer.LoadBinary(sau, false);
    EXPECT_EQ(valuesOf(longer), (std::vector<double>{1, 2, 3, 4, 5, 0, 0, 0}));

    // The inspection views' use: a D = 0 stimulus grows to the file, the
    // appended samples placed in seconds.
    TStimulus grown(QStringLiteral("G"), 100, 0);
    grown.setSignalKind(SignalKind::Num);
    grown.setGain(0.5);
    // The gain applies before the reduction to levels: 1 × 0.5 = 0.5 gives 0, while the other
    // floats give 1 to 2.5 and so 1.
    grown.LoadBinary(sau, true);
    EXPECT_EQ(valuesOf(grown), (std::vector<double>{0, 1, 1, 1, 1}));
    EXPECT_EQ(grown.x(0), 0.0);
    // 100 Hz is a step of 10 ms, here 0.01; samples appended by SetDuration() are placed in
    // milliseconds instead.
    EXPECT_DOUBLE_EQ(grown.x(1), 0.01);
    EXPECT_DOUBLE_EQ(grown.x(4), 0.04);

    EXPECT_THROW(grown.LoadBinary(path("missing.sau"), true), Error);
}

// Files that are not stimulus files: each is refused with the file's name,
// before anything is allocated, and the set keeps what it held.
TEST_F(StimulusFile, TruncatedAndHostileFilesAreRefused)
{
    // F = 1000 and D = 2: a channel with divider 1 then needs 3 values, 24 bytes.
    const QByteArray head = Bytes().i32(1000).f64(2).data;
    const struct
    {
        const char *what;
        // The content under test. The divider cases carry a full 24 bytes of values, so a short
        // file cannot be what refuses them. Two channels need 6 values and get 5. The last case
        // announces 1e9 Hz over 1e9 ms, about 1e15 samples, from a few bytes.
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"inside the fixed header", Bytes().i32(1000).f64(2).data},
        {"F of 0", Bytes().i32(0).f64(2).i32(0).data},
        {"negative F", Bytes().i32(-1000).f64(2).i32(0).data},
        {"negative D", Bytes().i32(1000).f64(-1).i32(0).data},
        {"D not a number", Bytes().i32(1000).f64(std::numeric_limits<double>::quiet_NaN()).i32(0).data},
        {"infinite D", Bytes().i32(1000).f64(std::numeric_limits<double>::infinity()).i32(0).data},
        {"negative C", Bytes{head}.i32(-1).data},
        {"C beyond the file", Bytes{head}.i32(2'000'000'000).channel("A", 1).data},
        {"name past the end", Bytes{head}.i32(1).raw("Consigne\r").data},
        {"name without CR LF", Bytes{head}.i32(1).raw("Consigne\n\r1234").data},
        {"divider cut", Bytes{head}.i32(1).raw("A\r\n\x01\x00").data},
        {"divider of 0", Bytes{head}.i32(1).channel("A", 0).raw(QByteArray(24, '\0')).data},
        {"negative divider", Bytes{head}.i32(1).channel("A", -4).raw(QByteArray(24, '\0')).data},
        {"fewer values than announced",
         Bytes{head}.i32(2).channel("A", 1).channel("B", 1).raw(QByteArray(5 * 8, '\0')).data},
        {"more samples than the bound", Bytes().i32(1'000'000'000).f64(1e9).i32(1).channel("A", 1).data},
    };
    for (const auto &c : cases) {
        const QString file = write(QStringLiteral("bad.dat"), c.bytes);
        // Already filled, so that a read that fails halfway and has cleared or resized the set is
        // noticed.
        TStimuli set;
        set.SetDuration(5);
        set.Add(QStringLiteral("gardé"), 1000);
        // try rather than EXPECT_THROW, because the message is checked too.
        try {
            set.Read(file);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("bad.dat"))) << c.what << ": " << error.what();
        }
        // ASSERT, since at(0) below needs the channel to be there.
        ASSERT_EQ(set.count(), 1) << c.what;
        EXPECT_EQ(set.at(0).title(), QStringLiteral("gardé"));
        EXPECT_EQ(set.duration(), 5.0);
    }
}

TEST_F(StimulusFile, ANameMayHoldALoneCarriageReturnOrLineFeed)
{
    // Only CR followed by LF ends a name; the reader takes what precedes it.
    const QString file = write(QStringLiteral("odd.dat"), Bytes()
                                                             .i32(1000)
                                                             .f64(0)
                                                             .i32(1)
                                                             .channel("a\rb\nc\x80", 1)
                                                             .f64(7)
                                                             .raw("trailing bytes are not read")
                                                             .data);
    // D = 0 calls for a single value, so reading ends 8 bytes after the divider and the text
    // behind it is no error.
    TStimuli set(file);
    ASSERT_EQ(set.count(), 1);
    // A CR must be judged together with the byte after it: "\rb" belongs to the name, and only the
    // CR LF after byte 80, which is € in Windows-1252, ends it.
    EXPECT_EQ(set.at(0).title(), QStringLiteral("a\rb\nc€"));
    EXPECT_EQ(set.at(0).value(0), 7.0);
}
