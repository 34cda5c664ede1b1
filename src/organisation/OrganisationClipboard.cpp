/*
 * Remembers a copied session and a copied range of trials as positions only, and turns them into
 * document changes when pasted. Copying just stores numbers, so validity is checked against the
 * session list handed to each paste. Both pastes work through views of the document's elements,
 * carry over trial type and start mode, and reset the state to not done. They return how many
 * items they wrote, 0 meaning that nothing applied.
 */
#include "organisation/OrganisationClipboard.h"

#include "organisation/Sessions.h"

#include <utility>
#include <vector>

namespace tavilo::organisation {

using namespace document;

namespace {

std::vector<TXMLESSAIType> trialsOf(const TXMLSESSIONType &session)
{
    std::vector<TXMLESSAIType> trials;
    for (const TXMLESSAIType trial : session.ESSAI())
        trials.push_back(trial);
    return trials;
}

} // namespace

void OrganisationClipboard::copyTrials(int session, int first, int last)
{
    m_trialSession = session;
    m_firstTrial = first;
    m_lastTrial = last;
}

void OrganisationClipboard::clear()
{
    *this = OrganisationClipboard();
}

int OrganisationClipboard::pasteSession(const TXMLSESSIONSTypeList &sessions,
                                        const QList<int> &targets) const
{
    const int count = sessions.Count();
    // The initial -1 fails this test too, so pasting before any copy returns 0.
    if (m_session < 0 || m_session >= count)
        return 0;
    // The source is read once, before any target changes.
    std::vector<std::pair<QString, QString>> source;
    for (const TXMLESSAIType trial : sessions.Items(m_session).ESSAI())
        source.emplace_back(trial.NOMST(), trial.MODEDEM());

    int pasted = 0;
    for (const int target : targets) {
        // The source is skipped because clearing it would lose its trials. A target listed twice
        // is rewritten and counted twice.
        if (target == m_session || target < 0 || target >= count)
            continue;
        TXMLSESSIONType session = sessions.Items(target);
        session.ESSAI().Clear();
        for (const auto &[trialType, startMode] : source) {
            TXMLESSAIType trial = session.ESSAI().Add();
            trial.setNOMST(trialType);
            trial.setMODEDEM(startMode);
            trial.setETAT(TrialNotDone);
        }
        ++pasted;
    }
    return pasted;
}

int OrganisationClipboard::pasteTrials(const TXMLSESSIONSTypeList &sessions, int destSession,
                                       int destFirst) const
{
    const int count = sessions.Count();
    if (m_trialSession < 0 || m_trialSession >= count || destSession < 0 || destSession >= count
        || destFirst < 0)
        return 0;
    // Views of the trials, not their values: a destination written earlier
    // in this paste is read as it is now when it serves as a source.
    const std::vector<TXMLESSAIType> source = trialsOf(sessions.Items(m_trialSession));
    const std::vector<TXMLESSAIType> destination = trialsOf(sessions.Items(destSession));
    int written = 0;
    // With trials 0 to 2 pasted at 1 in the same session, trial 0 goes to 1, then the new trial 1
    // to 2, then the new 2 to 3, so all three end up with trial 0's values. The initial range, 0
    // to -1, runs no step.
    for (int k = 0; k <= m_lastTrial - m_firstTrial; ++k) {
        const int to = destFirst + k;
        const int from = m_firstTrial + k;
        if (to >= int(destination.size()) || from < 0 || from >= int(source.size()))
            break;
        const QString trialType = source[from].NOMST();
        const QString startMode = source[from].MODEDEM();
        TXMLESSAIType trial = destination[to];
        trial.setNOMST(trialType);
        trial.setMODEDEM(startMode);
        trial.setETAT(TrialNotDone);
        ++written;
    }
    return written;
}

} // namespace tavilo::organisation
