// The stimulus subcommands, run through tavilo-cli on the example
// experiment (Consigne: analog output; Force_filtre: float pure internal
// channel; Detection: whole-number pure internal channel; Led: digital
// output).

#include "support/CliRunner.h"

#include "platform/TextFile.h"

#include <QtEndian>

#include <cmath>

using tavilo::test::CliRun;

namespace {

// Drives the stimulus subcommands end to end through the command line, so that what one run stores
// is seen by the next only through the file. Most tests make a file with create(), change it with
// shape() or stimulus-import, then read it back as text with dump(). Refusals are checked by exit
// status and, where it matters, by the error text or by the file's bytes.
class StimuliCli : public tavilo::test::CliTest
{
protected:
    CliRun run(const QStringList &arguments) const { return runCli(arguments); }

    // A new file of those channels over `duration` ms.
    QString create(const QString &name, const QString &duration, const QStringList &channels) const
    {
        const CliRun made = run(QStringList{QStringLiteral("stimulus-new"), exampleDocument, path(name),
                                            QStringLiteral("--duration"), duration}
                                + channels);
        // EXPECT, since the fatal ASSERT macros cannot stand in a function that returns a value. A
        // failed run is recorded and the test goes on with the path.
        EXPECT_EQ(made.status, 0) << made.err.toStdString();
        return path(name);
    }

    // The lines printed for a file: one for the set, then one header per channel, then one line of
    // values per channel. With two channels the values are therefore at indices 3 and 4, with one
    // channel at index 2. Dropping empty parts removes the piece after the last line feed.
    QStringList dump(const QString &file) const
    {
        const CliRun dumped = run({QStringLiteral("stimulus-dump"), file});
        EXPECT_EQ(dumped.status, 0) << dumped.err.toStdString();
        return dumped.out.split(u'\n', Qt::SkipEmptyParts);
    }

    // The status is left unchecked here, unlike in create() and dump(), because the tests also use
    // this for shapes that must be refused.
    CliRun shape(const QString &file, const QStringList &arguments) const
    {
        return run(QStringList{QStringLiteral("stimulus-shape"), exampleDocument, file} + arguments);
    }
};

} // namespace

TEST_F(StimuliCli, NewFileIsZeroAtEachChannelsRate)
{
    const QString file = create(QStringLiteral("new.dat"), QStringLiteral("4"), {"Consigne", "Detection"});
    // The header fields are title, divider, rate in Hz and sample count. 4 ms at 1000 Hz is 4
    // steps, and the sample at time 0 makes 5.
    EXPECT_EQ(dump(file), (QStringList{"F=1000 D=4 C=2", "Consigne\t1\t1000\t5", "Detection\t1\t1000\t5",
                                       "0 0 0 0 0", "0 0 0 0 0"}));

    // Channels a stimulus cannot drive, named twice, and durations out of bounds.
    for (const QStringList &bad : {QStringList{"--duration", "4", "Force"}, QStringList{"--duration", "4", "Inconnu"},
                                   QStringList{"--duration", "4", "Led", "Led"},
                                   QStringList{"--duration", "1e12", "Led"}, QStringList{"--duration", "-1", "Led"}}) {
        const CliRun refused = run(QStringList{QStringLiteral("stimulus-new"), exampleDocument, path("bad.dat")} + bad);
        EXPECT_EQ(refused.status, 1) << bad.join(u' ').toStdString();
        EXPECT_FALSE(refused.err.isEmpty());
        // The cases share this path, so a file left behind by one would also fail those after it.
        EXPECT_FALSE(QFile::exists(path("bad.dat")));
    }
}

TEST_F(StimuliCli, ShapesAreAppliedInPlace)
{
    const QString file = create(QStringLiteral("shapes.dat"), QStringLiteral("4"), {"Consigne", "Detection"});
    // From 0 at 0 ms to 2 at 4 ms: 0 0.5 1 1.5 2. The next shape adds 0.25 to samples 1 and 2
    // only, which gives 0.75 and 1.25. Its amplitude is written with a comma, the others with a
    // point or none.
    ASSERT_EQ(shape(file, {"Consigne", "Rampe", "0", "0", "4", "2"}).status, 0);
    ASSERT_EQ(shape(file, {"Consigne", "Constante", "1", "2", "0,25", "--add"}).status, 0);
    // 250 Hz is a period of 4 ms with 1 ms in state 1. Samples 0 and 1 are high because the
    // boundary sample keeps the initial state, 2 and 3 are low, and sample 4 opens the next
    // period.
    ASSERT_EQ(shape(file, {"Detection", "Carre", "0", "4", "250", "1", "1"}).status, 0);
    const QStringList lines = dump(file);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("0 0.75 1.25 1.5 2"));
    EXPECT_EQ(lines[4], QStringLiteral("1 1 0 0 1"));

    // A shape the channel's kind does not offer, a value that is not a
    // number, a wrong count, an option the shape does not take: refused,
    // the file as it was.
    const QByteArray before = tavilo::platform::readFileBytes(file);
    // Two cases go beyond those reasons: a level of 0.5 is neither 0 nor 1, and Led, though a
    // digital output of the experiment, has no place in this file.
    for (const QStringList &bad :
         {QStringList{"Consigne", "Niveau", "0", "4", "1"}, QStringList{"Detection", "Sinus", "0", "4", "1", "1", "0", "0"},
          QStringList{"Consigne", "Constante", "0", "x", "1"}, QStringList{"Consigne", "Constante", "0", "4"},
          QStringList{"Detection", "Niveau", "0", "4", "1", "--add"}, QStringList{"Detection", "Niveau", "0", "4", "0.5"},
          QStringList{"Led", "Niveau", "0", "4", "1"}}) {
        const CliRun refused = shape(file, bad);
        EXPECT_NE(refused.status, 0) << bad.join(u' ').toStdString();
        EXPECT_EQ(tavilo::platform::readFileBytes(file), before) << bad.join(u' ').toStdString();
    }
}

TEST_F(StimuliCli, ModulatedSquarePrintsItsPlan)
{
    const QString file = create(QStringLiteral("bips.dat"), QStringLiteral("1000"), {"Detection"});
    // After the span come start and end frequency, step, minimum stage duration and silence. --bip
    // is a percentage of the longest bip: 40 % of 25 ms gives the 10 ms printed last.
    const CliRun planned = shape(file, {"Detection", "CarreModule", "0", "1000", "10", "20", "5", "100", "50", "--bip", "40"});
    ASSERT_EQ(planned.status, 0) << planned.err.toStdString();
    // Commas become points, so the comparison holds whichever decimal separator the program
    // prints.
    EXPECT_EQ(QString(planned.out).replace(u',', u'.').split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"Taille maximum des bips (ms) : 25", "Le palier à 10 Hz dure 0.1 s",
                           "Il y a 1 bips dans ce palier", "-----", "Le palier à 15 Hz dure 0.133333333333333 s",
                           "Il y a 2 bips dans ce palier", "-----", "Le palier à 20 Hz dure 0.1 s",
                           "Il y a 2 bips dans ce palier", "-----", "Durée totale (ms) : 433.333333333333",
                           "Durée du \"Bip\" :10 ms"}));
    const QStringList values = dump(file).at(2).split(u' ');
    ASSERT_EQ(values.size(), 1001);
    // Samples 0 to 9 are high and sample 10 is already low: a 10 ms bip excludes its end, where
    // Carre keeps the boundary sample in the initial state.
    EXPECT_EQ(values.mid(0, 12), (QStringList{"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "0"}));

    // With a step of 0 the frequency would never get from 10 to 20 Hz.
    const CliRun stepless = shape(file, {"Detection", "CarreModule", "0", "1000", "10", "20", "0", "100", "50"});
    EXPECT_EQ(stepless.status, 1);
    EXPECT_TRUE(stepless.err.contains(QStringLiteral("taille des paliers"))) << stepless.err.toStdString();
}

TEST_F(StimuliCli, ImportsFromTextAndRecordedData)
{
    const QString file = create(QStringLiteral("import.dat"), QStringLiteral("3"), {"Consigne", "Detection"});
    // Two lines for four samples: the last two must read 0.
    const QString text = writeFile(QStringLiteral("values.txt"), "1,5\n-2\n");
    ASSERT_EQ(run({QStringLiteral("stimulus-import"), exampleDocument, file, QStringLiteral("Consigne"),
                   QStringLiteral("text"), text})
                  .status,
              0);
    QByteArray floats;
    // Five floats for four samples, so the 9 has no place. 0.5 becomes 0 and 3 becomes 1.
    for (const float v : {0.5f, 1.0f, 3.0f, 0.0f, 9.0f}) {
        const float little = qToLittleEndian(v);
        floats.append(reinterpret_cast<const char *>(&little), 4);
    }
    const QString sau = writeFile(QStringLiteral("data.sau"), floats);
    ASSERT_EQ(run({QStringLiteral("stimulus-import"), exampleDocument, file, QStringLiteral("Detection"),
                   QStringLiteral("sau"), sau})
                  .status,
              0);
    const QStringList lines = dump(file);
    EXPECT_EQ(lines[3], QStringLiteral("1.5 -2 0 0"));
    EXPECT_EQ(lines[4], QStringLiteral("0 1 1 0")) << "a whole-number channel keeps 0 and 1";

    // The second line is not a number; the message must name the text file, not the stimulus file.
    const CliRun broken = run({QStringLiteral("stimulus-import"), exampleDocument, file, QStringLiteral("Consigne"),
                               QStringLiteral("text"), writeFile(QStringLiteral("bad.txt"), "1\ndeux\n")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("bad.txt"))) << broken.err.toStdString();
}

TEST_F(StimuliCli, DumpPrintsExactRealsAndRefusesBrokenFiles)
{
    // FEG 3000, divider 7: f = 3000 / 7, which no short decimal writes.
    QByteArray bytes;
    // The argument's type sets the number of bytes written, hence qint32(3000) for 4 bytes and
    // plain doubles for 8.
    const auto put = [&](auto value) {
        const auto little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    };
    put(qint32(3000));
    put(0.1);
    put(qint32(1));
    // E9 is é in Windows-1252, one byte per character.
    bytes += "Sortie \xE9\r\n";
    put(qint32(7));
    // One value is enough: 0.1 ms is shorter than one step of 7/3 ms, so the channel holds only
    // its sample at time 0.
    put(1.0 / 3);
    const QString file = writeFile(QStringLiteral("exact.dat"), bytes);
    const QStringList lines = dump(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("F=3000 D=0.1 C=1"));
    const QStringList header = lines[1].split(u'\t');
    EXPECT_EQ(header[0], QStringLiteral("Sortie é"));
    EXPECT_EQ(header[1], QStringLiteral("7"));
    // Compared exactly: the printed text must carry enough digits to read back as the same double.
    // The value 1/3 below is held to the same rule.
    EXPECT_EQ(header[2].toDouble(), 3000.0 / 7);
    EXPECT_EQ(header[3], QStringLiteral("1"));
    EXPECT_EQ(lines[2].toDouble(), 1.0 / 3);

    // The fixed header takes 16 bytes, so 20 bytes end four letters into the channel name.
    const CliRun broken = run({QStringLiteral("stimulus-dump"), writeFile(QStringLiteral("cut.dat"), bytes.left(20))});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("cut.dat"))) << broken.err.toStdString();
}
