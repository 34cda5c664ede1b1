#pragma once

// Driving the organisation page headless: a document in the program-wide
// slot, and modal dialogs answered as soon as they show.

#include "support/ModalDialogs.h"
#include "support/SavedProgramConfiguration.h"

#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavilo::test {

// Two trial types A and B, a parameter channel P1, a session of four
// trials and a subject.
inline const QByteArray kPageDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="Essais"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" />
  <CTRLSAN AMPLITUDE="-10-10V" />
  <CTRLESNUM FE="1000" />
  <CANINT NOM="P1" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" />
  <ST NOM="A" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /></ST>
  <ST NOM="B &amp; C" FULLSCREEN="0" STATUSBAR="1"><DUMMYNODEST /></ST>
  <SESSION NOM="S1">
    <ESSAI NOMST="?" MODEDEM="Manuel" ETAT="NON EFFECTUE" />
    <ESSAI NOMST="?" MODEDEM="Manuel" ETAT="NON EFFECTUE" />
    <ESSAI NOMST="?" MODEDEM="Manuel" ETAT="NON EFFECTUE" />
    <ESSAI NOMST="?" MODEDEM="Manuel" ETAT="NON EFFECTUE" />
  </SESSION>
  <SUJET NOM="Paul" PARAMSFILEPATH="">
    <ATTRIBUT NOM="Age" VALEUR="27" />
  </SUJET>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
</ROOT>
)";

// Opens the document as if it were the file `path`, with dialogs that
// appear at once; the program's configuration is put back and the document
// closed when it goes.
class PageDocument
{
public:
    PageDocument(const QString &path, const QString &experimentsDirectory)
    {
        shell::programConfiguration().ShowAlphaBlending = false;
        shell::programConfiguration().RepManips = experimentsDirectory;
        shell::currentDocument().loadFromBytes(kPageDocument, path);
    }
    ~PageDocument() { shell::currentDocument().close(); }
    PageDocument(const PageDocument &) = delete;
    PageDocument &operator=(const PageDocument &) = delete;

private:
    SavedProgramConfiguration m_saved;
};

inline QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace tavilo::test
