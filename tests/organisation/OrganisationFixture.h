#pragma once

// Small documents and readers shared by the organisation tests.

#include "support/TestDocument.h"

#include <QStringList>

namespace tavilo::test {

// Two trial types A and B, two parameter channels P1 and P2 beside a pure
// internal channel, and no session yet.
inline const QByteArray kOrganisationDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="Essais"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" />
  <CTRLSAN AMPLITUDE="-10-10V" />
  <CTRLESNUM FE="1000" />
  <CANINT NOM="P1" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" />
  <CANINT NOM="Pur" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" />
  <CANINT NOM="P2" GENRE="PARAMETRE" FENUMPAR="2" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" />
  <ST NOM="A" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /></ST>
  <ST NOM="B" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /></ST>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
</ROOT>
)";

inline std::unique_ptr<document::ProtocolDocument> loadDocument(const QByteArray &xml = kOrganisationDocument)
{
    return testsupport::loadXml(xml);
}

// "NOMST|MODEDEM|ETAT" per trial, so one comparison shows every field.
inline QStringList trialsOf(const document::TXMLSESSIONType &session)
{
    QStringList trials;
    for (const document::TXMLESSAIType trial : session.ESSAI())
        trials << trial.NOMST() + u'|' + trial.MODEDEM() + u'|' + trial.ETAT();
    return trials;
}

inline QStringList trialTypesOf(const document::TXMLSESSIONType &session)
{
    QStringList names;
    for (const document::TXMLESSAIType trial : session.ESSAI())
        names << trial.NOMST();
    return names;
}

// A session named `name` whose trials run the given trial types, started by
// hand and not done.
inline document::TXMLSESSIONType addSessionOf(document::TXMLROOTType root, const QString &name,
                                              const QStringList &trialTypes)
{
    document::TXMLSESSIONType session = root.SESSION().Add();
    session.setNOM(name);
    for (const QString &trialType : trialTypes) {
        document::TXMLESSAIType trial = session.ESSAI().Add();
        trial.setNOMST(trialType);
        trial.setMODEDEM(QStringLiteral("Manuel"));
        trial.setETAT(QStringLiteral("NON EFFECTUE"));
    }
    return session;
}

} // namespace tavilo::test
