/*
 * Creates, resizes and edits the sessions of a document and the trials in them. Text typed for a
 * trial count goes through one range check before the document is touched, and new trials all get
 * their starting values in one place. The session arguments are views, so writing through them
 * changes the document itself.
 */
#include "organisation/Sessions.h"

#include "platform/Numbers.h"

#include <vector>

namespace tavilo::organisation {

using namespace document;

int parseTrialCount(const QString &text)
{
    // Text that is not a whole number already throws here; the range test then accepts both ends,
    // 0 and MaxTrialsPerSession.
    const int count = platform::toInt(text);
    if (count < 0 || count > MaxTrialsPerSession) {
        throw Error(QStringLiteral("Le nombre d'essais doit être compris entre 0 et %1")
                        .arg(MaxTrialsPerSession));
    }
    return count;
}

QString proposedSessionName(const TXMLROOTType &root)
{
    return QStringLiteral("SESSION") + QString::number(root.SESSION().Count() + 1);
}

TXMLESSAIType appendNewTrial(TXMLSESSIONType session)
{
    TXMLESSAIType trial = session.ESSAI().Add();
    trial.setNOMST(UnassignedTrialType);
    trial.setMODEDEM(ManualStart);
    trial.setETAT(TrialNotDone);
    return trial;
}

TXMLSESSIONType addSession(TXMLROOTType root, const QString &name, const QString &trialCountText)
{
    // Parsed before Add, so a bad count does not leave an empty session behind.
    const int count = parseTrialCount(trialCountText);
    TXMLSESSIONType session = root.SESSION().Add();
    session.setNOM(name);
    for (int i = 0; i < count; ++i)
        appendNewTrial(session);
    return session;
}

void modifySession(TXMLSESSIONType session, const QString &name, const QString &trialCountText)
{
    const int count = parseTrialCount(trialCountText);
    session.setNOM(name);
    resizeSession(session, count);
}

void resizeSession(TXMLSESSIONType session, int trialCount)
{
    int count = 0;
    std::vector<TXMLESSAIType> surplus;
    for (const TXMLESSAIType trial : session.ESSAI()) {
        // Shrinking 5 trials to 3 collects those at positions 2 + 1 = 3 and 4. Growing 5 to 7
        // collects none and leaves count at 5, so the loop below appends two.
        if (count++ >= trialCount)
            surplus.push_back(trial);
    }
    for (; count < trialCount; ++count)
        appendNewTrial(session);
    if (surplus.empty())
        return;
    // Removed straight from the DOM: the list's Delete(i) walks the children
    // for each item, which would make shrinking a long session quadratic.
    for (const TXMLESSAIType &trial : surplus)
        session.dom().remove_child(trial.dom());
    // Removing nodes directly bypasses the list's own methods, so the change has to be flagged by
    // hand for the document to count as modified.
    if (session.domState())
        session.domState()->modified = true;
}

void deleteSession(TXMLROOTType root, int index)
{
    root.SESSION().Delete(index);
}

void applyToTrials(TXMLSESSIONType session, int first, int last, TrialField field,
                   const QString &value)
{
    int row = 0;
    for (TXMLESSAIType trial : session.ESSAI()) {
        // Tested before row is incremented, so the last row is included: for 1 to 2, row 0 is
        // skipped, rows 1 and 2 are written, and the loop breaks at row 3.
        if (row > last)
            break;
        if (row++ < first)
            continue;
        switch (field) {
        case TrialField::TrialType:
            trial.setNOMST(value);
            break;
        case TrialField::StartMode:
            trial.setMODEDEM(value);
            break;
        case TrialField::State:
            trial.setETAT(value);
            break;
        }
    }
}

void markSession(TXMLSESSIONType session, const QString &state)
{
    for (TXMLESSAIType trial : session.ESSAI())
        trial.setETAT(state);
}

} // namespace tavilo::organisation
