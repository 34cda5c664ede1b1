/*
 * Runs the stimulus editor on one function of the document and writes the outcome back. The
 * function's values and the document's stimulus channels are gathered into a StimulusEditing,
 * which the form takes over; the document itself is touched only after the dialog has closed. The
 * form must have opened its set before it is run.
 */
#include "stimuli/ui/EditStimulusFunction.h"

#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "stimuli/ui/StimuliForm.h"

#include <QFileInfo>
#include <QPointer>

namespace tavilo::stimuli {

std::unique_ptr<TStimuliForm> createStimulusEditor(QWidget *parent, const document::TXMLFONCTIONType &function,
                                                   const settings::Configuration &configuration,
                                                   const QString &documentPath)
{
    const document::TXMLROOTType root(function.dom().root().child("ROOT"), function.domState());
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
    // Relative stimulus files and new ones go beside the document, or into
    // the experiments folder for a document never saved.
    const QString folder = documentPath.isEmpty() ? configuration.RepManips : QFileInfo(documentPath).absolutePath();
    // The lambda lives on in the form after this call returns, so it holds its own root, function
    // and folder.
    StimulusEditing editing(readStimulusFunction(function), stimulusChannels(table), root.EXPERIENCE().FEG(), folder,
                            [root, function, folder](const QString &file) {
                                return usedByAnotherStimulus(root, function, file, folder);
                            });
    return std::make_unique<TStimuliForm>(std::move(editing), parent);
}

bool editStimulusFunction(QWidget *parent, const document::TXMLFONCTIONType &function,
                          const settings::Configuration &configuration, const QString &documentPath)
{
    std::unique_ptr<TStimuliForm> editor = createStimulusEditor(parent, function, configuration, documentPath);
    // The dialog runs an event loop in which the window may be destroyed; the pointer is then null
    // and the window is not shown again.
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    const bool hide = window && window->isVisible();
    if (hide)
        window->hide();
    const bool opened = editor->openSet();
    if (opened)
        editor->exec();
    if (hide && window)
        window->show();
    if (!opened)
        return false;
    // Read after closing, yet still the old values, since the editor worked on a copy. It must
    // come before the write, or the comparison would always find them equal.
    const StimulusFunction before = readStimulusFunction(function);
    writeStimulusFunction(function, editor->result());
    return !(before == editor->result());
}

bool editStimulusFunction(QWidget *parent, const document::TXMLFONCTIONType &function,
                          const settings::Configuration &configuration)
{
    return editStimulusFunction(parent, function, configuration, shell::currentDocument().fileName());
}

} // namespace tavilo::stimuli
