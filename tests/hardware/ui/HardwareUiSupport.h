#pragma once

// Driving the general parameters and the hardware editor headless: a small
// experiment in the program-wide document slot, the program's function
// library for the code the renaming expands, and dialogs answered by the
// test instead of a user.

#include "support/SavedProgramConfiguration.h"
#include "support/Widgets.h"

#include "document/XMLClasses.h"
#include "hardware/ui/ChannelEditor.h"
#include "hardware/ui/ChannelListPanel.h"
#include "hardware/ui/ParamGeneFrame.h"
#include "hardware/ui/SerialPortPanel.h"
#include "platform/Numbers.h"

#include "pages/ProgramEvents.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace tavilo::test {

// A force input at a third of FEG, an output played by a stimulus in T2, a
// digital output, a propagated parameter, a Polhemus sensor on port 1 whose
// values T1 and T2 transfer, record, display and plot, and a BERGERLAHR
// drive on port 2. (Expanding a transfer keeps in the recording, display
// and curve lists only the channels the trial type transfers.)
inline const QByteArray kHardwareDocument = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="Essai">
    <DESCRIPTIF TEXT="Première ligne" /><DESCRIPTIF TEXT="Seconde ligne" />
    <DUMMYNODEEXPE />
  </EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="DIFF" />
  <CTRLSAN AMPLITUDE="-5-5V" />
  <CTRLESNUM FE="250" />
  <EAN NOM="Force" FE="333.333333333333" GAIN="4" NUMERO="3" UNITE="N" AMIN="-10" AMAX="10" UMIN="-50" UMAX="50" TAILLETAMPON="1000" />
  <SAN NOM="Son" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
  <CANINT NOM="P1" GENRE="PARAMETRE" FENUMPAR="3" TAILLE="1" FORMAT="Entier" PROPAG="1" VALEUR="0" TAILLETAMPON="1000" />
  <PSERIE NUMERO="1" NOM="PS1" SYSTEME="Polhemus" BAUDRATE="57600" NBBITDATA="8" NBBITSTOP="1.5" PARITE="Sans"
          FLUX="RS485" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="60" NBCAPTEURS="2" TAILLETAMPON="1000" />
  <PSERIE NUMERO="2" NOM="Moteur" SYSTEME="BERGERLAHR" BAUDRATE="9600" NBBITDATA="7" NBBITSTOP="1" PARITE="Paire"
          FLUX="no handshake (DTR/DSR)" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="1000" NBCAPTEURS="1" TAILLETAMPON="1000" />
  <ST NOM="T1">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="PS1_C1_X" /><SORTIE NOM="PS1_C1_Y" /><SORTIE NOM="PS1_C2_Y" /><SORTIE NOM="PS1_TEMPS" />
        <SORTIE NOM="Force" /><ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="PS1_C1_X" /><LISTECANAUXENREG NOMCANAL="Force" />
    <LISTECANAUXVISU NOMCANAL="PS1_C1_Y" />
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="PS1_C1_Y" NOMCANALABSC="PS1_C1_X" COLOR="1" />
    </GRAPHES>
    <GRAPHES GENRE="Oscillo" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="Force" NOMCANALABSC="temps" COLOR="2" />
    </GRAPHES>
  </ST>
  <ST NOM="T2">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="S" TITRE="Bip" FICHIER="bip.dat" DUREE="1"><SORTIE NOM="Son" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="PS1_TEMPS" /><ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="PS1_TEMPS" />
  </ST>
</ROOT>
)xml";

// Sets the configuration a hardware test runs under (dialogs appear at
// once, a point as decimal separator, a Pro system) and opens `xml` as the
// current document; puts everything back on destruction.
class HardwareTestEnvironment
{
public:
    explicit HardwareTestEnvironment(const QByteArray &xml = kHardwareDocument)
    {
        shell::Configuration &c = shell::programConfiguration();
        c.ShowAlphaBlending = false;
        c.SystemType = QStringLiteral("ADWINPRO");
        c.NbProcess = 1;
        c.NumProcess = 1;
        c.RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
        platform::setDecimalSeparator(u'.');
        shell::currentDocument().loadFromBytes(xml, QStringLiteral("essai.tvl"));
        shell::currentDocument().setModified(false);
    }
    ~HardwareTestEnvironment() { platform::resetDecimalSeparator(); }
    HardwareTestEnvironment(const HardwareTestEnvironment &) = delete;
    HardwareTestEnvironment &operator=(const HardwareTestEnvironment &) = delete;

private:
    test::SavedProgramConfiguration m_saved;
};

inline document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// The pages asked to reload, in order, while it lives.
class ReloadRecorder
{
public:
    ReloadRecorder()
    {
        m_connection = QObject::connect(&pages::ProgramEvents::instance(), &pages::ProgramEvents::reloadRequested,
                                        [this](pages::PageId page) { pages << page; });
    }
    ~ReloadRecorder() { QObject::disconnect(m_connection); }

    bool asked(pages::PageId page) const { return pages.contains(page); }

    QList<pages::PageId> pages;

private:
    QMetaObject::Connection m_connection;
};

// Every name a trial type refers to a channel by: function bindings,
// recorded and displayed channels, curve axes.
inline QStringList referencedNames(const document::TXMLSTType &trialType)
{
    QStringList names;
    for (const auto bloc : trialType.BLOC()) {
        for (const auto function : bloc.FONCTION()) {
            for (const auto output : function.SORTIE())
                names << output.NOM();
        }
    }
    for (const auto item : trialType.LISTECANAUXENREG())
        names << item.NOMCANAL();
    for (const auto item : trialType.LISTECANAUXVISU())
        names << item.NOMCANAL();
    for (const auto graph : trialType.GRAPHES()) {
        for (const auto curve : graph.COURBES())
            names << curve.NOMCANALORDO() << curve.NOMCANALABSC();
    }
    return names;
}

// ---------------------------------------------------------------- controls
// The controls the tests drive, found by their object names.

inline QLineEdit *nameEdit(const QObject *w) { return child<QLineEdit>(w, "NomEdit"); }
inline QLineEdit *nameEdit(const hardware::ParamGeneFrame *w) { return child<QLineEdit>(w, "NomExpeEdit"); }
inline QPushButton *okButton(const QObject *w) { return child<QPushButton>(w, "OKButton"); }

// The channel dialogs.
inline QComboBox *frequencyCombo(const QObject *w) { return child<QComboBox>(w, "FeComboBox"); }
inline QLineEdit *unitEdit(const QObject *w) { return child<QLineEdit>(w, "UniteEdit"); }
inline QComboBox *numberCombo(const QObject *w) { return child<QComboBox>(w, "NumeroComboBox"); }
inline QComboBox *gainCombo(const QObject *w) { return child<QComboBox>(w, "GainComboBox"); }
inline QComboBox *kindCombo(const QObject *w) { return child<QComboBox>(w, "TypeComboBox"); }
inline QLabel *frequencyLabel(const QObject *w) { return child<QLabel>(w, "FeLabel"); }
inline QComboBox *sizeCombo(const QObject *w) { return child<QComboBox>(w, "TailleComboBox"); }
inline QComboBox *formatCombo(const QObject *w) { return child<QComboBox>(w, "FormatComboBox"); }
inline QCheckBox *propagateCheck(const QObject *w) { return child<QCheckBox>(w, "PropagerCheckBox"); }

// The general parameters.
inline QLineEdit *frequencyEdit(const QObject *w) { return child<QLineEdit>(w, "FEGEdit"); }
inline QToolButton *applyFrequencyButton(const QObject *w) { return child<QToolButton>(w, "MAJFEGBitBtn"); }
inline QPlainTextEdit *descriptionMemo(const QObject *w) { return child<QPlainTextEdit>(w, "DescriptionMemo"); }
inline QToolButton *helpButton(const QObject *w) { return child<QToolButton>(w, "AideBitBtn"); }

// The hardware page: its tabs, shared settings, channel lists and serial ports.
inline hardware::ChannelEditor *channelEditor(const QObject *w) { return child<hardware::ChannelEditor>(w); }
inline QTabWidget *tabs(const QObject *w) { return child<QTabWidget>(w, "PageControl"); }
inline QComboBox *inputRangeCombo(const QObject *w) { return child<QComboBox>(w, "AmplitudeEANComboBox"); }
inline QComboBox *wiringCombo(const QObject *w) { return child<QComboBox>(w, "SEDIFFComboBox"); }
inline QComboBox *outputRangeCombo(const QObject *w) { return child<QComboBox>(w, "AmplitudeSANComboBox"); }
inline QComboBox *digitalFrequencyCombo(const QObject *w) { return child<QComboBox>(w, "FeESNumComboBox"); }
inline hardware::ChannelListPanel *channelList(const QObject *w, hardware::ChannelKind kind)
{
    for (hardware::ChannelListPanel *list : w->findChildren<hardware::ChannelListPanel *>()) {
        if (list->kind() == kind)
            return list;
    }
    qFatal("no channel list of kind %d", int(kind));
}
inline QPushButton *addButton(const QObject *w) { return child<QPushButton>(w, "AjouterButton"); }
inline QPushButton *deleteButton(const QObject *w) { return child<QPushButton>(w, "SupprimerButton"); }
inline hardware::SerialPortPanel *serialPort(const QObject *w, int port)
{
    for (hardware::SerialPortPanel *panel : w->findChildren<hardware::SerialPortPanel *>()) {
        if (panel->port() == port)
            return panel;
    }
    qFatal("no serial port %d", port);
}

// A serial port panel.
inline QCheckBox *usedCheck(const QObject *w) { return child<QCheckBox>(w, "UtiliserCheckBox"); }
inline QWidget *settingsPanel(const QObject *w) { return child<QWidget>(w, "ParametresPanel"); }
inline QComboBox *typeCombo(const QObject *w) { return child<QComboBox>(w, "TypeComboBox"); }
inline QComboBox *baudRateCombo(const QObject *w) { return child<QComboBox>(w, "VitesseComboBox"); }
inline QComboBox *stopBitsCombo(const QObject *w) { return child<QComboBox>(w, "BitsStopComboBox"); }
inline QComboBox *parityCombo(const QObject *w) { return child<QComboBox>(w, "PariteComboBox"); }
inline QComboBox *handshakeCombo(const QObject *w) { return child<QComboBox>(w, "FluxComboBox"); }
inline QComboBox *sensorCountCombo(const QObject *w) { return child<QComboBox>(w, "NbCapteursComboBox"); }
inline QComboBox *modeCombo(const QObject *w) { return child<QComboBox>(w, "ModeComboBox"); }
inline QComboBox *frequencyCombo(const hardware::SerialPortPanel *w) { return child<QComboBox>(w, "FreqComboBox"); }
inline QPushButton *applyButton(const QObject *w) { return child<QPushButton>(w, "AppliquerButton"); }

} // namespace tavilo::test
