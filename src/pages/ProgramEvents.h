#pragma once

#include <QObject>
#include <QString>

namespace tavilo::pages {

// The pages of the main window.
enum class PageId {
    Summary,
    Hardware, // general parameters and hardware configuration
    Description,
    Organisation,
    Simulation,
    ExecutionOptions,
    Execution,
    Inspection,
};

// Requests a page makes of the rest of the program without knowing who
// serves them: the main window connects to these signals. Pages emit; no page
// holds a pointer to another page.
class ProgramEvents : public QObject
{
    Q_OBJECT

public:
    static ProgramEvents &instance();

Q_SIGNALS:
    // Another page changed the document in a way this page shows.
    void reloadRequested(tavilo::pages::PageId page);
    // Text for the main window's status bar.
    void statusMessage(const QString &text);
    // A user command ran to its end without a failure (pages::runCommand):
    // a failure still shown in the status bar is over.
    void commandSucceeded();
    // While an in-place editor has the focus the main menu and tool bar are
    // disabled, so their shortcuts do not act on a half-edited value.
    void mainCommandsEnabled(bool enabled);
    // Show help page `page` (0 is the index).
    void helpPageRequested(int page);

private:
    ProgramEvents() = default;
};

} // namespace tavilo::pages
