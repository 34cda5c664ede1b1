#pragma once

// Driving the organisation page headless: a document in the program-wide
// slot, and modal dialogs answered as soon as they show.

#include "support/ModalDialogs.h"
#include "support/SavedProgramConfiguration.h"
#include "support/WidgetQueries.h"
#include "support/Widgets.h"

#include "organisation/ui/AttributeEditor.h"
#include "organisation/ui/DistributionDialog.h"
#include "organisation/ui/OrganisationGrid.h"
#include "organisation/ui/SessionsPage.h"
#include "organisation/ui/StatisticsDialog.h"
#include "organisation/ui/SubjectChoiceDialog.h"
#include "organisation/ui/SubjectsPage.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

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

// ---------------------------------------------------------------- controls
// The controls the tests drive, found by their object names.

// The page and its two tabs.
inline QTabWidget *tabs(const QObject *w) { return child<QTabWidget>(w, "organisationTabs"); }
inline organisation::SessionsPage *sessionsPage(const QObject *w) { return child<organisation::SessionsPage>(w); }
inline organisation::SubjectsPage *subjectsPage(const QObject *w) { return child<organisation::SubjectsPage>(w); }

// Sessions and trials; the two dialogs exist once they were first opened.
inline organisation::OrganisationGrid *sessionsGrid(const QObject *w)
{
    return child<organisation::OrganisationGrid>(w, "sessionsGrid");
}
inline organisation::OrganisationGrid *trialsGrid(const organisation::SessionsPage *w)
{
    return child<organisation::OrganisationGrid>(w, "trialsGrid");
}
inline organisation::DistributionDialog *distributionDialog(const QObject *w)
{
    return w->findChild<organisation::DistributionDialog *>();
}
inline organisation::StatisticsDialog *statisticsDialog(const QObject *w)
{
    return w->findChild<organisation::StatisticsDialog *>();
}
inline QListWidget *availableList(const QObject *w) { return child<QListWidget>(w, "availableList"); }
inline QListWidget *selectedList(const QObject *w) { return child<QListWidget>(w, "selectedList"); }
inline QTabWidget *distributionPages(const QObject *w) { return child<QTabWidget>(w, "distributionPages"); }
inline QLineEdit *positionsEdit(const QObject *w) { return child<QLineEdit>(w, "positionsEdit"); }
inline QLineEdit *packetSizeEdit(const QObject *w) { return child<QLineEdit>(w, "packetSizeEdit"); }
inline organisation::OrganisationGrid *table(const organisation::StatisticsDialog *w)
{
    return child<organisation::OrganisationGrid>(w, "statisticsTable");
}
inline QListWidget *list(const organisation::SubjectChoiceDialog *w)
{
    return child<QListWidget>(w, "subjectChoiceList");
}

// The session and subject dialogs.
inline QLineEdit *nameEdit(const QObject *w) { return child<QLineEdit>(w, "nameEdit"); }
inline QLineEdit *trialCountEdit(const QObject *w) { return child<QLineEdit>(w, "trialCountEdit"); }

// Subjects.
inline QListWidget *subjectList(const QObject *w) { return child<QListWidget>(w, "subjectList"); }
inline organisation::AttributeEditor *attributeEditor(const QObject *w) { return child<organisation::AttributeEditor>(w); }
inline QTableWidget *table(const organisation::AttributeEditor *w) { return child<QTableWidget>(w, "attributeTable"); }
inline organisation::OrganisationGrid *trialsGrid(const organisation::SubjectsPage *w)
{
    return child<organisation::OrganisationGrid>(w, "subjectTrialsGrid");
}
inline organisation::OrganisationGrid *parameterGrid(const QObject *w)
{
    return child<organisation::OrganisationGrid>(w, "parameterGrid");
}

} // namespace tavilo::test
