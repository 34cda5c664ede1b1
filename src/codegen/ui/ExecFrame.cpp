/*
 * The page from which the user generates and compiles ADbasic code for the ticked trial types,
 * then hands the protocol over to the executor. A row's position in the list is the trial type's
 * index in the document, and the commands rely on that match. Generation and compilation write to
 * the message pane and then reread the sources list. Test and run both end in launch(), which
 * saves the document, writes a script, closes the document, starts the script and ends the
 * program.
 */
#include "codegen/ui/ExecFrame.h"

#include "codegen/AdbasicAssembly.h"
#include "codegen/Compilation.h"
#include "codegen/ExecutorLaunch.h"
#include "codegen/ui/MessagePane.h"
#include "codegen/ui/RunSubjectDialog.h"
#include "pages/CommandGuard.h"
#include "pages/DocumentCommands.h"
#include "pages/FadeIn.h"
#include "pages/HelpPages.h"
#include "pages/ProgramEvents.h"
#include "pages/RowKeys.h"
#include "pages/UserPrompts.h"
#include "pages/WrappingRow.h"
#include "platform/Error.h"
#include "platform/Scripts.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::codegen {

namespace {

const QString NoneChecked = QStringLiteral("Aucune séquence type de sélectionnée !");

const shell::Configuration &configuration()
{
    return shell::programConfiguration();
}

// Asked for at each use: the page keeps row positions, not document elements, between two
// commands.
document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

} // namespace

TExecFrame::TExecFrame(QWidget *parent)
    : QWidget(parent)
    , m_trialTypes(new QListWidget(this))
    , m_invert(new QToolButton(this))
    , m_messages(new MessagePane(this))
    , m_sources(new QListWidget(this))
    , m_calibration([](QWidget *over) {
        pages::inform(over, QStringLiteral("La fenêtre de calibration et de monitoring n'est pas disponible dans "
                                           "cette version de Tavilo."));
    })
{
    setObjectName(QStringLiteral("ExecFrame"));
    m_trialTypes->setObjectName(QStringLiteral("TrialTypeList"));
    m_invert->setObjectName(QStringLiteral("InvertChecksButton"));
    m_messages->setObjectName(QStringLiteral("MessagePane"));
    m_sources->setObjectName(QStringLiteral("SourcesList"));

    // A label without a buddy shows "&" as it is, so the doubled form needed for button texts is
    // reduced to one.
    auto *title = new QLabel(QStringLiteral("Génération, Compilation, Tests && Exécution").replace(
                                 QStringLiteral("&&"), QStringLiteral("&")),
                             this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    title->setWordWrap(true);

    auto *messages = new QGroupBox(QStringLiteral(" Messages de génération et compilations "), this);
    auto *messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(m_messages);
    auto *sources = new QGroupBox(QStringLiteral(" Fichiers sources et binaires "), this);
    auto *sourcesLayout = new QVBoxLayout(sources);
    sourcesLayout->addWidget(m_sources);
    // Side by side on a wide screen, the sources below the messages on a
    // small one (the page then scrolls down).
    auto *splitter = new pages::WrappingRow(this);
    splitter->setObjectName(QStringLiteral("MessagesSourcesRow"));
    messages->setParent(splitter);
    sources->setParent(splitter);
    splitter->addWidget(messages, 3);
    splitter->addWidget(sources, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(buildTrialTypes());
    right->addWidget(splitter, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildButtons());
    layout->addLayout(right, 1);

    // The Delete key on the sources list arrives through eventFilter(); opening goes through the
    // row keys and the double click below, both ending in openSource().
    m_sources->installEventFilter(this);
    pages::bindRowKeys(
        m_sources,
        [this] {
            // The list may have no current row, in which case the key does nothing.
            if (QListWidgetItem *item = m_sources->currentItem())
                pages::runCommand(this, [&] { openSource(item); });
        },
        {});
    connect(m_sources, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { pages::runCommand(this, [&] { openSource(item); }); });
}

QWidget *TExecFrame::buildButtons()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // Makes one command button and adds it to the column, so the order of the calls is the order
    // on screen. `action` is captured by copy, because the connection outlives this call; the
    // click runs it through pages::runCommand.
    const auto button = [&](const QString &text, const char *name, void (TExecFrame::*action)()) {
        auto *b = new QPushButton(text, panel);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(130);
        connect(b, &QPushButton::clicked, this, [this, action] { pages::runCommand(this, [&] { (this->*action)(); }); });
        column->addWidget(b);
    };
    button(QStringLiteral("Génération"), "GenerationButton", &TExecFrame::generate);
    button(QStringLiteral("Compilation"), "CompilationButton", &TExecFrame::compile);
    column->addSpacing(12);
    button(QStringLiteral("Test"), "TestButton", &TExecFrame::test);
    button(QStringLiteral("Execution"), "ExecutionButton", &TExecFrame::run);
    column->addSpacing(12);
    // In a button text "&&" shows as a single "&", where one alone would mark a shortcut letter.
    button(QStringLiteral("Calib. && Monitor."), "CalibrationButton", &TExecFrame::calibrate);
    column->addStretch(1);

    QToolButton *help = pages::makeHelpButton(panel, pages::helpPageFor(pages::PageId::Execution));
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setIconSize(QSize(32, 32));
    column->addWidget(help, 0, Qt::AlignHCenter);
    return panel;
}

QWidget *TExecFrame::buildTrialTypes()
{
    auto *box = new QGroupBox(QStringLiteral(" Séquences types "), this);
    // Three columns filled top to bottom.
    m_trialTypes->setFlow(QListView::TopToBottom);
    m_trialTypes->setWrapping(true);
    m_trialTypes->setResizeMode(QListView::Adjust);
    m_trialTypes->setUniformItemSizes(true);
    // At most about eight text lines high, which leaves the rest of the page to the messages and
    // sources.
    m_trialTypes->setMaximumHeight(fontMetrics().height() * 8);
    m_invert->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_invert->setToolTip(QStringLiteral("Inverser les coches"));
    connect(m_invert, &QToolButton::clicked, this, &TExecFrame::invertChecks);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(m_trialTypes, 1);
    layout->addWidget(m_invert, 0, Qt::AlignTop);
    return box;
}

// Replaces the notice installed by the constructor; calibrate() calls whatever was set last.
void TExecFrame::setCalibrationWindow(CalibrationWindow open)
{
    m_calibration = std::move(open);
}

// ---------------------------------------------------------------- page duties

void TExecFrame::loadFromDocument()
{
    fillTrialTypes();
    refreshSources();
}

// Empties the widgets only; the document and the files on disk are not touched.
void TExecFrame::clearPage()
{
    m_trialTypes->clear();
    m_sources->clear();
    m_messages->clearLines();
}

// Rebuilds both lists, so ticks set before the page was left are gone when it is shown again.
void TExecFrame::refreshOnShow()
{
    fillTrialTypes();
    refreshSources();
}

void TExecFrame::fillTrialTypes()
{
    // Row k must stay the k-th ST element, because generate() and compile() pass row numbers to
    // Items(). Sorting or filtering this list would make them act on the wrong trial type.
    m_trialTypes->clear();
    for (const document::TXMLSTType trialType : root().ST()) {
        auto *item = new QListWidgetItem(trialType.NOM(), m_trialTypes);
        // Without the selectable flag a row can be ticked but not selected; the tick is the only
        // choice the commands read.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layOutColumns();
}

void TExecFrame::layOutColumns()
{
    // A third of the visible width less 2 pixels, so that three columns fit: 600 gives 198, and
    // three of those take 594. Below 60 the width stops shrinking, and a narrow list shows fewer
    // columns.
    const int width = std::max(60, m_trialTypes->viewport()->width() / 3 - 2);
    m_trialTypes->setGridSize(QSize(width, fontMetrics().height() + 6));
}

void TExecFrame::resizeEvent(QResizeEvent *event)
{
    // The grid depends on the list's width and has to be computed again at each resize.
    QWidget::resizeEvent(event);
    layOutColumns();
}

void TExecFrame::checkTrialType(int position)
{
    // item() gives null for a position outside the list, so such a call does nothing.
    if (QListWidgetItem *item = m_trialTypes->item(position))
        item->setCheckState(Qt::Checked);
}

bool TExecFrame::isTrialTypeChecked(int position) const
{
    const QListWidgetItem *item = m_trialTypes->item(position);
    // A position outside the list counts as not ticked.
    return item && item->checkState() == Qt::Checked;
}

QList<int> TExecFrame::checkedTrialTypes() const
{
    // Rows are visited from the top, so the result is in ascending document order; test() relies
    // on this when it takes the first one.
    QList<int> checked;
    for (int row = 0; row < m_trialTypes->count(); ++row) {
        if (isTrialTypeChecked(row))
            checked << row;
    }
    return checked;
}

void TExecFrame::invertChecks()
{
    for (int row = 0; row < m_trialTypes->count(); ++row) {
        QListWidgetItem *item = m_trialTypes->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// ---------------------------------------------------------------- generation and compilation

void TExecFrame::generate()
{
    const QList<int> checked = checkedTrialTypes();
    if (checked.isEmpty()) {
        pages::inform(this, QStringLiteral("Aucune séquence type de sélectionné !"));
        return;
    }
    const document::TXMLROOTType r = root();
    QStringList names;
    for (const int k : checked)
        names << r.ST().Items(k).NOM();
    // A failed deletion is reported but does not stop the generation.
    if (!deleteSources(names, configuration()))
        pages::inform(this, QStringLiteral("Impossible de supprimer les fichiers sources !"));

    // Generation starts a fresh message log, whereas compile() adds to the one already there.
    m_messages->clearLines();
    m_messages->addLines({{QStringLiteral("GENERATION DU CODE ADBASIC"), MessageStyle::Heading}, {}});
    for (const int k : checked) {
        // One trial type that cannot be generated does not keep the others
        // from being generated.
        MessageLines lines;
        // `lines` is declared outside the try, so messages gathered before a failure are still
        // shown, followed by the error. Only Error is caught here; other exceptions leave the
        // loop.
        try {
            AssembleTrialType(r, k, configuration(), lines);
        } catch (const Error &error) {
            addLine(lines, error.message(), MessageStyle::Error);
            addEmptyLine(lines);
        }
        m_messages->addLines(lines);
        m_messages->scrollToEnd();
    }
    // Files were deleted and perhaps written, so the list is read again from the disk.
    refreshSources();
}

void TExecFrame::compile()
{
    const QList<int> checked = checkedTrialTypes();
    if (checked.isEmpty()) {
        pages::inform(this, NoneChecked);
        return;
    }
    // The pane is not cleared, so the generation messages stay above those of the compiler.
    m_messages->scrollToEnd();
    m_messages->addLines({{QStringLiteral("COMPILATION DU CODE ADBASIC"), MessageStyle::Heading}, {}});
    const document::TXMLROOTType r = root();
    for (const int k : checked) {
        const CompilationResult result = compileTrialType(r.ST().Items(k).NOM(), configuration());
        m_messages->addLines(result.messages);
        m_messages->scrollToEnd();
        // When the compiler could not be started, the remaining trial types are not attempted. The
        // list is still refreshed after the loop.
        if (!result.compilerStarted) {
            pages::inform(this, result.failure);
            break;
        }
    }
    refreshSources();
}

// ---------------------------------------------------------------- hand-over to the executor

void TExecFrame::test()
{
    const QList<int> checked = checkedTrialTypes();
    if (checked.isEmpty()) {
        pages::inform(this, NoneChecked);
        return;
    }
    // Only the topmost ticked trial type is tested: with rows 2 and 5 ticked, position 2 is handed
    // over.
    const int position = checked.front();
    // The lambda is called by launch() once the document is saved, as only then is the path on
    // disk final.
    launch([position](const QString &path) { return testCommandLine(configuration(), path, position); }, true);
}

void TExecFrame::run()
{
    TRunSubjectDialog dialog(root(), shell::programRandom(), this);
    if (pages::execFadingIn(&dialog) != QDialog::Accepted)
        return;
    const int subject = dialog.subjectIndex();
    bool allowed = false;
    QString sessions;
    // A single session needs a subject, a session and a gauge below 100, which means trials are
    // left to do.
    if (!dialog.severalSessions()) {
        const int session = dialog.sessionIndex();
        allowed = subject >= 0 && session >= 0 && dialog.trialsGauge() < 100;
        sessions = QString::number(session);
    } else {
        // One index of -1 refuses the whole run rather than dropping that session from the list.
        QList<int> chosen;
        for (const QString &item : dialog.chosenItems())
            chosen << sessionIndexOfItem(item);
        allowed = subject >= 0 && !chosen.isEmpty() && !chosen.contains(-1);
        sessions = sessionsArgument(chosen);
    }
    if (allowed) {
        launch([subject, sessions](const QString &path) {
            return runCommandLine(configuration(), path, subject, sessions);
        }, false);
    } else if (dialog.trialsGauge() == 100) {
        pages::inform(this, QStringLiteral("La session est totalement effectuée !"));
    }
}

// Shared end of test() and run(). The order matters: everything that can refuse without harm comes
// before the document is closed, and the program ends only after the script has started.
// `commandLine` receives the absolute path of the saved document, and `storePlacement` also
// records the window placement.
void TExecFrame::launch(const std::function<QString(const QString &)> &commandLine, bool storePlacement)
{
    pages::DocumentCommands *commands = pages::documentCommands(this);
    if (!commands)
        throw Error(QStringLiteral("La page d'exécution n'est pas dans la fenêtre principale : rien n'est lancé."));
    // The program ends once the executor is started: it must be there first.
    const QString executor = executorPath(configuration());
    if (!platform::isStartableProgram(executor)) {
        pages::warn(this, QStringLiteral("L'exécuteur \"%1\" est introuvable ou ne peut pas être lancé : rien n'est "
                                         "lancé et le protocole reste ouvert.")
                              .arg(QDir::toNativeSeparators(executor)));
        return;
    }
    // The executor reads the document from the disk: it runs what was saved.
    document::ProtocolDocument &document = shell::currentDocument();
    if (document.isModified() && !commands->saveDocumentCommand())
        return;
    // Tested again after saving: a document that still has unsaved changes is not launched, as the
    // executor would read an older state.
    if (document.isModified())
        return;
    // Written while the document is still open, because its file name is needed. The path is made
    // absolute so that it does not depend on the directory the script runs in.
    writeRunScript(configuration(), commandLine(QFileInfo(document.fileName()).absoluteFilePath()));
    // Closing can be refused; the script then stays on disk unused and the program goes on.
    if (!commands->closeDocumentCommand())
        return;
    // By now the document is closed. On failure the program stays open and shows the error.
    if (!platform::startScript(runScriptPath(configuration()))) {
        pages::showError(this, QStringLiteral("Impossible de lancer \"%1\" : l'exécuteur n'a pas démarré.")
                                   .arg(QDir::toNativeSeparators(runScriptPath(configuration()))));
        return;
    }
    if (storePlacement)
        commands->storeWindowPlacement();
    commands->endProgram();
}

void TExecFrame::calibrate()
{
    pages::DocumentCommands *commands = pages::documentCommands(this);
    // Outside the main window there are no commands to suspend, and the calibration call still
    // goes ahead, unlike launch(), which throws in that case.
    if (commands)
        commands->suspendRefresh(true);
    // Refreshing resumes as soon as this call returns, so the function set here must not return
    // before its window is closed if the pause is to cover it.
    m_calibration(this);
    if (commands)
        commands->suspendRefresh(false);
}

// ---------------------------------------------------------------- sources list

void TExecFrame::refreshSources()
{
    m_sources->clear();
    const QIcon sourceIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon processIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    // Each item is created with the list as its parent, which adds it and makes the list its
    // owner; clear() deletes it.
    for (const SourceEntry &entry : listSources(configuration()))
        new QListWidgetItem(entry.source ? sourceIcon : processIcon, entry.caption, m_sources);
}

void TExecFrame::openSource(QListWidgetItem *item)
{
    // Only .BAS rows open, in upper or lower case; a double click on a binary does nothing.
    if (!item || !item->text().endsWith(QStringLiteral(".BAS"), Qt::CaseInsensitive))
        return;
    // Joined without a separator, so the directory text has to end with one and the row's caption
    // has to be the bare file name.
    const QString path = sourcesDirectory(configuration()) + item->text();
    // The program is checked before it is started, and both failures give the same message. Being
    // detached, the editor stays open when this program ends.
    if (!platform::isStartableProgram(configuration().adBasicProgramPath)
        || !QProcess::startDetached(configuration().adBasicProgramPath, {path}))
        pages::inform(this, QStringLiteral("le fichier à exécuter n existe pas"));
}

void TExecFrame::deleteSource()
{
    QListWidgetItem *item = m_sources->currentItem();
    // A row reading "?" is left alone, and no question is asked for it.
    if (!item || item->text() == QLatin1String("?"))
        return;
    if (!pages::prompts().confirm(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce fichier ?"),
                                  pages::MessageKind::Warning))
        return;
    // The caption is what identifies the entry to delete; the list is then read again, so it shows
    // what is really left on disk.
    deleteSourceEntry(item->text(), configuration());
    refreshSources();
}

bool TExecFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since only a key press may be treated as a
    // QKeyEvent.
    if (watched == m_sources && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        pages::runCommand(this, [this] { deleteSource(); });
        // Returning true keeps the key from the list itself; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavilo::codegen
