#pragma once

#include <QWidget>

namespace tavilo::pages {

// The main window's document commands as a page may call them, for the
// pages that hand the document over to another program (the execution
// page). The main window implements this; a page finds it through its own
// window.
class DocumentCommands
{
public:
    virtual ~DocumentCommands() = default;

    // The "Enregistrer" command: true once the document is saved, false when
    // the user cancelled its file name. A failure throws tavilo::Error and
    // leaves the document modified.
    virtual bool saveDocumentCommand() = 0;
    // The "Fermer" command: false when the save it needed did not happen.
    virtual bool closeDocumentCommand() = 0;
    // Writes the window's placement into the configuration file.
    virtual void storeWindowPlacement() = 0;
    // Ends the program (the document is already closed); the placement is
    // not written again.
    virtual void endProgram() = 0;
    // Stops (true) or restarts the refresh timer, around a modal window that
    // drives the acquisition system itself.
    virtual void suspendRefresh(bool suspended) = 0;
};

// The commands of the window holding `widget`, or nullptr outside the main
// window.
inline DocumentCommands *documentCommands(const QWidget *widget)
{
    return widget ? dynamic_cast<DocumentCommands *>(widget->window()) : nullptr;
}

} // namespace tavilo::pages
