#pragma once

#include "document/XMLClasses.h"

#include <QList>

namespace tavilo::organisation {

// What the sessions page remembers between "Copier" and "Coller": a session
// and a range of trials, both by position. Nothing is copied out of the
// document at copy time; pasting reads the source as it is then, so a change
// made in between is pasted too.
//
// Positions are 0-based. A position that no longer exists when pasting
// (the source session was shortened) ends the paste; the page forgets the
// copy whenever sessions are removed or replaced, so that a position never
// silently names another session.
class OrganisationClipboard
{
public:
    void copySession(int session) { m_session = session; }
    bool hasSession() const { return m_session >= 0; }
    int copiedSession() const { return m_session; }

    void copyTrials(int session, int first, int last);
    bool hasTrials() const { return m_trialSession >= 0; }
    int trialSession() const { return m_trialSession; }
    int firstTrial() const { return m_firstTrial; }
    int lastTrial() const { return m_lastTrial; }

    void clear();

    // Every target session other than the copied one loses its trials and
    // receives one trial per trial of the copied session, with the same
    // trial type and start mode, not done. Session names are kept.
    // Returns the number of sessions rewritten.
    int pasteSession(const document::TXMLSESSIONSTypeList &sessions,
                     const QList<int> &targets) const;

    // Overwrites trials destFirst, destFirst + 1, ... of session destSession
    // with the copied range, in increasing order, and stops at the end of the
    // destination: no trial is ever appended. Each destination takes the
    // source's trial type and start mode and becomes not done. When source
    // and destination overlap in one session, a trial already overwritten is
    // read as a source, as the copy runs one trial after the other.
    // Returns the number of trials written.
    int pasteTrials(const document::TXMLSESSIONSTypeList &sessions, int destSession,
                    int destFirst) const;

private:
    int m_session = -1;
    int m_trialSession = -1;
    int m_firstTrial = 0;
    int m_lastTrial = -1;
};

} // namespace tavilo::organisation
