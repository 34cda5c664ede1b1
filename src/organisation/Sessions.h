#pragma once

#include "document/XMLClasses.h"

#include <QString>

namespace tavilo::organisation {

// The values a trial takes: the trial type it runs, how it starts and whether
// it has been done. A new trial has no trial type yet, starts by hand and is
// not done.
inline const QString UnassignedTrialType = QStringLiteral("?");
inline const QString ManualStart = QStringLiteral("Manuel");
inline const QString AutomaticStart = QStringLiteral("Automatique");
inline const QString TrialDone = QStringLiteral("EFFECTUE");
inline const QString TrialNotDone = QStringLiteral("NON EFFECTUE");

// The largest number of trials a session may be given from the session
// dialog. Far beyond any experiment; it only keeps a mistyped figure from
// building millions of elements.
inline constexpr int MaxTrialsPerSession = 100000;

enum class TrialField { TrialType, StartMode, State };

// The number typed into the session dialog. Throws platform::ConversionError
// with the standard integer message when it is not a whole number, and Error
// when it is negative or beyond MaxTrialsPerSession.
int parseTrialCount(const QString &text);

// "SESSION" followed by the number the next session will have.
QString proposedSessionName(const document::TXMLROOTType &root);

document::TXMLESSAIType appendNewTrial(document::TXMLSESSIONType session);

// The number of trials is checked before anything is written, so a figure
// that is not valid leaves the document as it was.
document::TXMLSESSIONType addSession(document::TXMLROOTType root, const QString &name,
                                     const QString &trialCountText);
void modifySession(document::TXMLSESSIONType session, const QString &name,
                   const QString &trialCountText);

// Appends new trials, or removes trials from the end, until the session has
// `trialCount` of them.
void resizeSession(document::TXMLSESSIONType session, int trialCount);

void deleteSession(document::TXMLROOTType root, int index);

// Sets one field of trials first..last (0-based, inclusive). Rows beyond the
// session's end are ignored.
void applyToTrials(document::TXMLSESSIONType session, int first, int last, TrialField field,
                   const QString &value);

// Every trial of the session gets that state.
void markSession(document::TXMLSESSIONType session, const QString &state);

} // namespace tavilo::organisation
