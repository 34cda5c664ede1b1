/*
 * Builds the command lines that start the outside executor, writes them to the run script, and
 * prepares the session choices for a subject's run. Nothing here starts the script. The session
 * functions share one item format: subjectSessions numbers the items, randomiseItems may reorder
 * them, sessionIndexOfItem turns them back into 0-based indexes, and sessionsArgument joins such
 * indexes for runCommandLine. The number travels inside the item text, so an item still leads to
 * its session after a shuffle.
 */
#include "codegen/ExecutorLaunch.h"

#include "document/XMLClasses.h"
#include "platform/Paths.h"
#include "platform/Scripts.h"
#include "settings/Configuration.h"
#include "platform/RandomGenerator.h"

namespace tavilo::codegen {

using namespace document;

QString executorPath(const settings::Configuration &c)
{
    // The separator is ensured first, so the setting may be stored with or without one at its end.
    return platform::withTrailingSeparator(c.RepRacine) + platform::programFileName(QStringLiteral("Execute"));
}

QString runScriptPath(const settings::Configuration &c)
{
    return platform::withTrailingSeparator(c.RepManips) + platform::scriptFileName(QStringLiteral("Run"));
}

QString testCommandLine(const settings::Configuration &c, const QString &documentPath, int position)
{
    return platform::scriptCommand(executorPath(c), {platform::quoteScriptArgument(documentPath),
                                                     QStringLiteral("TEST"), QString::number(position)});
}

QString runCommandLine(const settings::Configuration &c, const QString &documentPath, int subject,
                       const QString &sessions)
{
    return platform::scriptCommand(executorPath(c), {platform::quoteScriptArgument(documentPath),
                                                     QStringLiteral("EXEC"), QString::number(subject),
                                                     // "(2-0-1)" would be shell syntax unquoted
                                                     platform::quoteScriptArgument(sessions)});
}

QString sessionsArgument(const QList<int> &sessions)
{
    QStringList numbers;
    for (int s : sessions)
        numbers << QString::number(s);
    const QString joined = numbers.join(u'-');
    // An empty list gives an empty string, without parentheses.
    return sessions.size() >= 2 ? u'(' + joined + u')' : joined;
}

void writeRunScript(const settings::Configuration &c, const QString &commandLine)
{
    platform::writeScript(runScriptPath(c), {commandLine});
}

int sessionGauge(const TXMLSESSIONType &session)
{
    // A session without trials shows 100, in line with subjectSessions, which counts it as done.
    return session.ESSAI().isEmpty() ? 100 : session.PercentDone();
}

SubjectSessions subjectSessions(const TXMLSUJETType &subject)
{
    SubjectSessions result;
    int done = 0;
    int count = 0;
    for (const TXMLSESSIONType session : subject.SESSION()) {
        ++count;
        const QString name = session.NOM();
        if (session.ESSAI().isEmpty()) {
            result.emptySessions << name;
            ++done;
        } else if (session.PercentDone() == 100) {
            // Only a full 100 percent counts; a session at 99 adds nothing to the gauge.
            ++done;
        }
        result.sessionNames << name;
        // The count was already raised for this session, so numbering starts at 1, as
        // sessionIndexOfItem expects.
        result.availableItems << QString::number(count) + u'-' + name;
    }
    // Multiplying before the integer division matters: 2 of 3 gives 200 / 3 = 66, while 2 / 3
    // first would give 0. A subject without sessions gets 0 and avoids a division by zero.
    result.doneGauge = count > 0 ? 100 * done / count : 0;
    return result;
}

int sessionIndexOfItem(const QString &item)
{
    // Only the first dash separates, so a name may contain more: "2-A-B" gives index 1.
    const qsizetype dash = item.indexOf(u'-');
    bool ok = false;
    const int number = dash > 0 ? item.left(dash).toInt(&ok) : 0;
    // ok stays false when the dash is missing or comes first, and "0-X" is refused because
    // numbering starts at 1.
    return ok && number >= 1 ? number - 1 : -1;
}

void randomiseItems(QStringList &items, platform::RandomGenerator &random)
{
    if (items.size() < 2)
        return;
    // Items are moved out of a copy, so each one, duplicates included, comes back exactly once.
    // The bound shrinks with the copy: three items draw below 3, then 2, then 1.
    QStringList remaining = items;
    items.clear();
    while (!remaining.isEmpty())
        items << remaining.takeAt(random.below(int(remaining.size())));
}

} // namespace tavilo::codegen
