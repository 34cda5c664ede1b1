#pragma once

#include "pages/DocumentCommands.h"
#include "pages/ProgramEvents.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/ProgramPages.h"

#include <QMainWindow>
#include <QStringList>

class QSplitter;
class QTimer;

namespace tavilo::shell {

class PageArea;
class TAboutBox;
class THelpForm;
class THelpFrame;
class TOptionsForm;

// The main window. It owns the open document for as long as it is open,
// hosts every page, and runs the document's lifecycle: new, open, save,
// save as, close and quit, with the menus and pages following the state.
class TTaviForm : public QMainWindow, public pages::DocumentCommands
{
    Q_OBJECT

public:
    explicit TTaviForm(const PageFactories &pages = programPages(), QWidget *parent = nullptr);
    ~TTaviForm() override;

    // Start: the arguments after the program's name. A document path alone
    // opens it on "Résumé" (a missing file is ignored without a word); the
    // path followed by "TEST" and a trial-type position, or by "EXEC", opens
    // it on "Exécution", checking that trial type for "TEST".
    void readCommandLine(const QStringList &arguments);
    // Applies the saved size and position, maximized when so saved, and shows.
    void showWithPlacement();

    // Opens a document by path; an error is shown and false returned.
    bool openDocument(const QString &path);

    // Shows page `page` of PageControl1 (and tab `tab` of the protocol tab
    // set when not -1), then runs the page change.
    void goToPage(int page, int tab = -1);
    // Shows help page `page` in the help window when it is visible,
    // otherwise in the docked panel.
    void showHelpPage(int page);

    const MainCommands &commands() const { return m_commands; }
    TOptionsForm *optionsForm() const { return m_options; }
    bool isDocumentOpen() const { return m_open; }

    // DocumentCommands, for the pages that hand the document over.
    bool saveDocumentCommand() override { return saveDocument(); }
    bool closeDocumentCommand() override { return closeDocument(); }
    void storeWindowPlacement() override;
    void endProgram() override;
    void suspendRefresh(bool suspended) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectCommands();
    void connectProgramEvents();
    bool command(const std::function<void()> &body);

    // Commands; they throw on failure, runCommand reports it.
    void newDocument();
    void openWithDialog();
    void openRecentFile(int slot);
    void openByPath(const QString &path);
    bool saveDocument();   // false when the user cancelled the file name
    bool saveDocumentAs(); // false when cancelled
    bool closeDocument();  // false when the save it needed did not happen

    void enterOpenState();
    void enterClosedState();
    void loadPages(const QList<pages::PageId> &ids);
    void loadAllPages();
    void clearAllPages();
    void refreshShownPage();
    void pageChanged();
    void tabSelected(int tab);
    void removeToolsMenu();
    void updateCommandStates();
    void refreshTick();
    void rememberRecentFile(const QString &path);
    void tellDone(const QString &text); // what the program just did, in the status bar
    void showStatus(const QString &text);
    QString experimentsDirectory(); // RepManips, created when missing
    bool isTemplate(const QString &path) const;
    void setDocumentTitle(const QString &path);
    void scrollDescription(int pixels);

    MainCommands m_commands;
    PageArea *m_pages;
    THelpFrame *m_helpFrame;
    QSplitter *m_splitter;
    THelpForm *m_helpForm;
    TOptionsForm *m_options;
    TAboutBox *m_about;
    QTimer *m_refreshTimer;
    QAction *m_toolsMenu = nullptr; // the description page's "O&utils", while in the bar
    bool m_open = false;
    // The failure the status bar shows, cleared by the next success.
    bool m_statusIsFailure = false;
    QString m_failureStatus;
    bool m_ending = false; // endProgram: the placement is not written at close
    bool m_commandsSuspended = false;
    int m_wheelRemainder = 0;
};

} // namespace tavilo::shell
