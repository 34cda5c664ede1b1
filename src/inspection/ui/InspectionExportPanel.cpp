/*
 * Runs the exports of the selected entry or of several entries and reports their progress and
 * outcome. Two kinds of work lie beneath: writing one subject's analysis file, and writing a list
 * of data files as text. Both read the entry and its folder from the page, so the exports over
 * several entries move the page's own selection along and call them in a loop.
 */
#include "inspection/ui/InspectionExportPanel.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"
#include "inspection/AnalysisExport.h"
#include "inspection/DataFiles.h"
#include "inspection/TextExport.h"
#include "inspection/ui/DataFileList.h"
#include "inspection/ui/DocumentRecordings.h"
#include "inspection/ui/InspectFrame.h"
#include "organisation/Subjects.h"
#include "pages/CommandGuard.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::inspection {

using namespace document;

namespace {

const QChar Q = u'"';

// The hourglass for as long as an export runs, whatever ends it.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack: one push here, one pop in the destructor. A copy would
    // pop an entry it never pushed, hence no copying.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

TXMLROOTType root()
{
    return shell::currentDocument().root();
}

} // namespace

// The page is held by reference and must outlive the panel. It must also be ready to answer for
// its entries and selection, since the constructor ends by asking for them.
InspectionExportPanel::InspectionExportPanel(TInspectFrame &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_button(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_progress(new QProgressBar(this))
{
    m_button->setObjectName(QStringLiteral("ExportSB"));
    m_button->setText(QStringLiteral("Exportation ..."));
    m_button->setPopupMode(QToolButton::MenuButtonPopup);
    m_button->setMenu(m_menu);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menu->setObjectName(QStringLiteral("ExportMenu"));
    m_progress->setObjectName(QStringLiteral("ExportProgressBar"));
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would make Qt show its busy
    // indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_subject = m_menu->addAction(QStringLiteral("Exporter ce Sujet pour Analyse"), this,
                                  &InspectionExportPanel::exportSelectedSubject);
    m_ticked = m_menu->addAction(QStringLiteral("Exporter les fichiers sélectionnées de ce Sujet (Test) au format ")
                                     + Q + QStringLiteral("texte") + Q,
                                 this, &InspectionExportPanel::exportTickedFiles);
    m_allFiles = m_menu->addAction(QStringLiteral("Exporter tous les fichiers de ce Sujet (Test) au format ") + Q
                                       + QStringLiteral("texte") + Q,
                                   this, &InspectionExportPanel::exportAllFiles);
    m_menu->addSeparator();
    m_allSubjects = m_menu->addAction(QStringLiteral("Exporter tous les Sujets pour Analyse"), this,
                                      &InspectionExportPanel::exportAllSubjects);
    m_everything =
        m_menu->addAction(QStringLiteral("Exporter tous les fichiers de tous les Sujets (Tests) au format ") + Q
                              + QStringLiteral("texte") + Q,
                          this, &InspectionExportPanel::exportEverything);
    // Brought up to date just before the menu opens, so a change of selection need not be told to
    // the panel.
    connect(m_menu, &QMenu::aboutToShow, this, &InspectionExportPanel::updateActions);
    // A click on the button itself asks first, whereas the menu item starts the same export at
    // once.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_page.isSubjectSelected() && pages::prompts().confirm(this, CreateAnalysisQuestion, pages::MessageKind::Information))
            exportSelectedSubject();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_progress);
    updateActions();
}

// The text exports of one entry serve subjects and tests alike. Both analysis exports need a
// subject to be selected, and the last item only a list that is not empty.
void InspectionExportPanel::updateActions()
{
    const bool selected = !m_page.selectedEntry().isEmpty();
    const bool subject = m_page.isSubjectSelected();
    m_subject->setEnabled(subject);
    m_ticked->setEnabled(selected);
    m_allFiles->setEnabled(selected);
    m_allSubjects->setEnabled(subject);
    m_everything->setEnabled(!m_page.entries().isEmpty());
}

// The questions and checks come before the writing: a refusal, or a folder without data files,
// ends the command with no analysis file written.
void InspectionExportPanel::exportSelectedSubject()
{
    if (!m_page.isSubjectSelected())
        return;
    pages::runCommand(this, [this] {
        const TXMLROOTType documentRoot = root();
        // Subjects come before tests in the entry list, so the entry's index is also its index in
        // SUJET().
        const int index = m_page.selectedEntryIndex();
        if (!allSessionsDone(documentRoot.SUJET().Items(index))) {
            pages::warn(this, SessionsNotDoneMessage);
            if (!pages::prompts().confirm(this, CreateAnywayQuestion, pages::MessageKind::Warning))
                return;
        }
        if (listDataFiles(m_page.selectedDirectory()).isEmpty()) {
            pages::warn(this, NoDataFilesMessage);
            return;
        }
        AnalysisExportResult result;
        {
            // Lives only in this block, so the hourglass is gone before the messages below wait
            // for the user.
            const BusyCursor busy;
            // At least 1, so that a subject without sessions does not give the range 0 to 0.
            m_progress->setRange(0, std::max(1, documentRoot.SUJET().Items(index).SESSION().Count()));
            m_progress->setValue(0);
            const DocumentRecordings data = documentRecordings();
            result = writeAnalysisFile(data.root, index, data.table, data.experiments,
                                       [this](int done) { m_progress->setValue(done); });
        }
        pages::inform(this, AnalysisFileCreatedMessage);
        if (!result.leftOut.isEmpty())
            pages::warn(this, leftOutMessage(result.leftOut));
    });
}

// The names are looked up in the selected entry's folder, so they must come from that entry's
// list. Returning the files left out lets a caller report them at once or gather them over several
// entries.
QStringList InspectionExportPanel::exportText(const QStringList &fileNames)
{
    const DocumentRecordings data = documentRecordings();
    const BusyCursor busy;
    m_progress->setRange(0, std::max<int>(1, int(fileNames.size())));
    m_progress->setValue(0);
    const TextExportResult result =
        exportTextFiles(m_page.selectedDirectory(), fileNames, data.table, data.feg, data.options,
                        platform::decimalSeparator(), [this](int done) { m_progress->setValue(done); });
    return result.skipped;
}

void InspectionExportPanel::tellTextExported(const QStringList &skipped)
{
    pages::inform(this, TextExportDoneMessage);
    if (!skipped.isEmpty())
        pages::warn(this, skippedTextFilesMessage(skipped));
}

void InspectionExportPanel::exportTickedFiles()
{
    // The argument is evaluated first: the hourglass has ended when the message appears, and an
    // exception during the export skips the message.
    pages::runCommand(this, [this] { tellTextExported(exportText(m_page.fileList()->tickedFiles())); });
}

void InspectionExportPanel::exportAllFiles()
{
    pages::runCommand(this, [this] { tellTextExported(exportText(m_page.fileList()->files())); });
}

// The page is disabled so that the user cannot change the selection while the work itself moves it
// from entry to entry.
void InspectionExportPanel::runDisabled(const std::function<void()> &work)
{
    m_page.setEnabled(false);
    pages::runCommand(this, work);
    m_page.setEnabled(true);
}

void InspectionExportPanel::exportAllSubjects()
{
    runDisabled([this] {
        const int subjects = root().SUJET().Count();
        // With 3 subjects, entries 0, 1 and 2 are visited and the tests from 3 on are left alone.
        // Each subject brings its own questions and messages, and declining one only skips that
        // subject.
        for (int index = 0; index < subjects; ++index) {
            m_page.selectEntry(index);
            exportSelectedSubject();
        }
    });
}

void InspectionExportPanel::exportEverything()
{
    // One message at the end rather than one per subject and test.
    runDisabled([this] {
        QStringList skipped;
        for (int index = 0; index < m_page.entries().size(); ++index) {
            // Must come before exportText(): selecting the entry refills the file list and changes
            // the folder the names are looked up in.
            m_page.selectEntry(index);
            skipped += exportText(m_page.fileList()->files());
        }
        tellTextExported(skipped);
    });
}

} // namespace tavilo::inspection
