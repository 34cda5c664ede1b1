#pragma once

// Plausible recordings for trying the inspection out before any experiment
// has run: for each recorded channel of a subject's done trials (or of three
// test runs of a trial type), a ".sau" file named as the executor names them.
// The signals follow a reaction-time trial: a cue at 0.5 s, then after a
// reaction time that varies from trial to trial a force that rises and falls
// back, with sensor noise and a little 50 Hz mains hum; internal channels
// carry its smoothed copy, integer and digital channels its detection above a
// threshold, outputs the cue.

#include <QString>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::inspection {

struct ExampleDataOptions
{
    double seconds = 2.0; // length of each trial
    quint32 seed = 1;
    int testRuns = 3; // trials written for a "Test_" entry
};

// Writes the files of `entry` (a subject's name or "Test_" + a trial type's
// name) into its data directory, creating it; returns the file names
// written. Throws Error for an unknown entry and platform::FileError.
QStringList writeExampleData(const document::TXMLROOTType &root, const QString &entry,
                             const hardware::TInfoCanaux &table, const QString &experimentsDirectory,
                             const ExampleDataOptions &options = {});

} // namespace tavilo::inspection
