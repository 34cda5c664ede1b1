#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavilo::document {
class TXMLSESSIONType;
class TXMLSUJETType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::platform {
class RandomGenerator;
}

namespace tavilo::codegen {

// The outside executor runs a trial-type test or a subject's sessions on
// the ADwin system: it is started, with the saved protocol document, by the
// one-line script "Run" of the experiments directory.

// RepRacine + "Execute".
QString executorPath(const settings::Configuration &configuration);
// RepManips + "Run.sh" (or "Run.bat").
QString runScriptPath(const settings::Configuration &configuration);

// The executor's command line for a test of trial type `position` (0-based):
// executor, document, "TEST", position.
QString testCommandLine(const settings::Configuration &configuration, const QString &documentPath, int position);
// ... for a run of subject `subject` (0-based): executor, document, "EXEC",
// subject, sessions (sessionsArgument).
QString runCommandLine(const settings::Configuration &configuration, const QString &documentPath, int subject,
                       const QString &sessions);

// The chosen sessions (0-based, in the chosen order) joined by "-", in
// parentheses when there are two or more: "(2-0-1)", "3".
QString sessionsArgument(const QList<int> &sessions);

// Writes the script that starts the executor (throws platform::FileError).
void writeRunScript(const settings::Configuration &configuration, const QString &commandLine);

// ---------------------------------------------------------------- the run-subject dialog

// A subject's sessions as the run-subject dialog shows them.
struct SubjectSessions
{
    QStringList sessionNames;   // the session list, in order
    QStringList availableItems; // "1-SESSION1", "2-SESSION2" ...
    QStringList emptySessions;  // sessions without trials (counted as done)
    int doneGauge = 0;          // integer part of 100 x done / sessions
};

SubjectSessions subjectSessions(const document::TXMLSUJETType &subject);

// The trials-done gauge of one session: its percentage of performed trials,
// 100 for a session without trials.
int sessionGauge(const document::TXMLSESSIONType &session);

// The 0-based session index of an item "n-NAME" (n - 1), or -1 when the
// item does not start with a number and a "-".
int sessionIndexOfItem(const QString &item);

// Reorders the items at random: one remaining item, drawn uniformly, is
// appended until none remains. Fewer than two items stay as they are.
void randomiseItems(QStringList &items, platform::RandomGenerator &random);

} // namespace tavilo::codegen
