/*
 * Supplies the XML of a small experiment as a constant, and a function that turns it into a
 * document ready to load. The constant holds a run of sibling elements without a common root, so
 * it is passed through documentWith before use. Names, sizes and list orders are chosen so that
 * sorting, prefix matching and per-channel sizes give visibly different results when they go
 * wrong; changing a value here changes what tests built on it must expect.
 */
#pragma once

// A document whose trial types configure different channels: A transfers
// two analog inputs, an element of an internal array and a value of the
// second of two Bird sensors, and plays a stimulus; B transfers one input
// and the whole array; C transfers nothing.

#include "support/TestDocument.h"

#include "document/XMLClasses.h"

namespace tavilo::testsupport {

// The xml delimiter of the raw string is required: GENRE="Y=f(X)" contains a closing parenthesis
// followed by a quote, which would end a plain raw string. The outputs of A list b before a, so a
// missing sort shows. The serial port name B is a prefix of B2, and b has a buffer of 2000 where
// the other channels have 1000.
inline const QByteArray kExecOptionsChannels = R"xml(
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
  <EAN NOM="a" FE="1000" GAIN="1" NUMERO="1" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="1000" />
  <EAN NOM="b" FE="1000" GAIN="1" NUMERO="2" UNITE="V" AMIN="0" AMAX="1" UMIN="0" UMAX="1" TAILLETAMPON="2000" />
  <SAN NOM="s" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
  <CANINT NOM="tab" GENRE="PUR" FENUMPAR="500" TAILLE="3" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <PSERIE NUMERO="1" NOM="B" SYSTEME="Bird" NBCAPTEURS="1" FREQUENCE="100" TAILLETAMPON="1000" />
  <PSERIE NUMERO="2" NOM="B2" SYSTEME="Bird" NBCAPTEURS="1" FREQUENCE="100" TAILLETAMPON="1000" />
  <ST NOM="A" FULLSCREEN="1" STATUSBAR="0">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="">
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="b" /><SORTIE NOM="a" /><SORTIE NOM="tab[2]" /><SORTIE NOM="B2_X" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="S" TITRE="Stim" FICHIER="s.dat" DUREE="1"><SORTIE NOM="s" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="a" /><LISTECANAUXENREG NOMCANAL="B2_X" />
    <LISTECANAUXVISU NOMCANAL="a" /><LISTECANAUXVISU NOMCANAL="b" />
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="0" XMIN="-2" XMAX="2.5">
      <COURBES NOMCANALORDO="a" NOMCANALABSC="b" COLOR="255" />
    </GRAPHES>
    <GRAPHES GENRE="Oscillo" TEMPSVISU="2" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="b" NOMCANALABSC="temps" COLOR="65280" />
    </GRAPHES>
    <GRAPHES GENRE="Fréquence" TEMPSVISU="256" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="a" NOMCANALABSC="fréquence" COLOR="16711680" />
    </GRAPHES>
    <DUMMYNODEST />
  </ST>
  <ST NOM="B" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="">
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="a" /><SORTIE NOM="tab" /><ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="a" />
    <DUMMYNODEST />
  </ST>
  <ST NOM="C" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" />
    <DUMMYNODEST />
  </ST>
  <SESSION NOM="Matin" />)xml";

// Builds a new byte array on each call, so a caller may modify its copy without changing the
// constant.
inline QByteArray execOptionsDocument()
{
    return documentWith(kExecOptionsChannels);
}

} // namespace tavilo::testsupport
