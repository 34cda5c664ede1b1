/*
 * Carries out the commands that add, modify or delete a channel of the current document. Adding
 * and modifying pick, by kind, a dialog, a function that fills it and an edit that applies its
 * settings, and pass all three to runDialog, which uses them in that order. Filling, applying and
 * deleting each run inside runCommand, whose result tells whether the step succeeded. Deleting
 * needs no dialog and shows the messages the edit returns.
 */
#include "hardware/ui/ChannelEditor.h"

#include "document/XMLClasses.h"
#include "hardware/ChannelOperations.h"
#include "hardware/edits/ChannelEdits.h"
#include "hardware/ui/AnalogInputDialog.h"
#include "hardware/ui/AnalogOutputDialog.h"
#include "hardware/ui/ChannelRows.h"
#include "hardware/ui/DigitalChannelDialog.h"
#include "hardware/ui/InternalChannelDialog.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/UserPrompts.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

namespace tavilo::hardware {

using document::TXMLROOTType;

namespace {

// Asked for anew by each command instead of being kept, so a command works on whichever document
// is current at that time.
TXMLROOTType root()
{
    return shell::currentDocument().root();
}

int feg()
{
    return root().EXPERIENCE().FEG();
}

const shell::Configuration &configuration()
{
    return shell::programConfiguration();
}

const QString &systemType()
{
    return configuration().SystemType;
}

} // namespace

// The window is passed as parent to the editor and to the dialogs, so Qt's parent ownership
// deletes them and the destructor has nothing to free.
ChannelEditor::ChannelEditor(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_runner([](QDialog &dialog) { return pages::execFadingIn(&dialog); })
    , m_analogInput(new AnalogInputDialog(window))
    , m_analogOutput(new AnalogOutputDialog(window))
    , m_digitalInput(new DigitalChannelDialog(DigitalDirection::Input, window))
    , m_digitalOutput(new DigitalChannelDialog(DigitalDirection::Output, window))
    , m_internal(new InternalChannelDialog(window))
{
}

ChannelEditor::~ChannelEditor() = default;

// The runner must not be empty, since calling an empty std::function throws. Its result is
// compared with QDialog::Accepted, and any other value counts as a cancel.
void ChannelEditor::setDialogRunner(DialogRunner runner)
{
    m_runner = std::move(runner);
}

// Fills the dialog (`show` may fail on a document that cannot be read),
// runs it, and hands its checked settings to `apply`.
template <class Dialog, class Show, class Apply>
bool ChannelEditor::runDialog(ChannelKind kind, int index, Dialog *dialog, Show show, Apply apply)
{
    // The taken names are set on each run because the dialogs are reused. `index` is the channel
    // being modified, whose own name must stay allowed; adding passes -1, as there is no such
    // channel yet. If this step fails, the dialog is not shown.
    if (!pages::runCommand(m_window, [&] {
            dialog->setTakenNames(namesTakenBesides(root(), configuration(), kind, index));
            show(dialog);
        }))
        return false;
    if (m_runner(*dialog) != QDialog::Accepted)
        return false;
    // The result is deliberately not used: after an accepted dialog the answer is true even if
    // `apply` failed, because it only says that the document may have changed.
    pages::runCommand(m_window, [&] { apply(dialog->settings()); });
    return true;
}

bool ChannelEditor::addChannel(ChannelKind kind)
{
    // The lambdas below capture this and the other locals by reference, which works because
    // runDialog calls them before it returns and does not keep them.
    const TXMLROOTType r = root();
    const int count = channelCount(r, kind);
    const QString name = offeredChannelName(kind, count);
    // The offered number may lie outside the dialog's list, as for a fifth analog output; the list
    // then shows no choice and OK asks for one.
    const int number = offeredChannelNumber(systemType(), kind, count);
    switch (kind) {
    case ChannelKind::AnalogInput:
        return runDialog(
            kind, -1, m_analogInput,
            [&](AnalogInputDialog *d) { d->setSettings({name, double(feg()), 1, number, QStringLiteral("Volt")}, feg()); },
            [&](const AnalogInputSettings &s) { edits::addChannel(r, s, configuration()); });
    case ChannelKind::AnalogOutput:
        return runDialog(
            kind, -1, m_analogOutput, [&](AnalogOutputDialog *d) { d->setSettings({name, double(feg()), number}, feg()); },
            [&](const AnalogOutputSettings &s) { edits::addChannel(r, s, configuration()); });
    // Digital inputs and outputs share one dialog class and one settings type, so wrapping the
    // result in DigitalInputSettings or DigitalOutputSettings is what selects the right overload
    // of the edit.
    case ChannelKind::DigitalInput:
        return runDialog(
            kind, -1, m_digitalInput, [&](DigitalChannelDialog *d) { d->setSettings({name, number}, systemType()); },
            [&](const DigitalChannelSettings &s) { edits::addChannel(r, DigitalInputSettings{s}, configuration()); });
    case ChannelKind::DigitalOutput:
        return runDialog(
            kind, -1, m_digitalOutput, [&](DigitalChannelDialog *d) { d->setSettings({name, number}, systemType()); },
            [&](const DigitalChannelSettings &s) { edits::addChannel(r, DigitalOutputSettings{s}, configuration()); });
    case ChannelKind::Internal:
        return runDialog(
            kind, -1, m_internal,
            [&](InternalChannelDialog *d) {
                // Only the name and the frequency are filled in; the other fields keep the
                // defaults of InternalChannelSettings.
                InternalChannelSettings s;
                s.name = name;
                s.frequencyOrParameter = feg();
                d->setSettings(s, feg());
            },
            [&](const InternalChannelSettings &s) { edits::addChannel(r, s, configuration()); });
    }
    // Reached only by a value that is none of the enumerators above, as each case returns.
    return false;
}

bool ChannelEditor::modifyChannel(ChannelKind kind, int index)
{
    const TXMLROOTType r = root();
    // Valid indices run from 0 to the count less one. Anything else, such as -1 for no selection,
    // opens no dialog and answers false.
    if (index < 0 || index >= channelCount(r, kind))
        return false;
    switch (kind) {
    // In each case the stored settings are read inside the first lambda, not before the call, so
    // that a channel that cannot be read fails within runCommand and the dialog stays closed.
    case ChannelKind::AnalogInput:
        return runDialog(
            kind, index, m_analogInput, [&](AnalogInputDialog *d) { d->setSettings(analogInputSettings(r, index), feg()); },
            [&](const AnalogInputSettings &s) { edits::modifyChannel(r, index, s, configuration()); });
    case ChannelKind::AnalogOutput:
        return runDialog(
            kind, index, m_analogOutput, [&](AnalogOutputDialog *d) { d->setSettings(analogOutputSettings(r, index), feg()); },
            [&](const AnalogOutputSettings &s) { edits::modifyChannel(r, index, s, configuration()); });
    case ChannelKind::DigitalInput:
        return runDialog(
            kind, index, m_digitalInput,
            [&](DigitalChannelDialog *d) { d->setSettings(digitalInputSettings(r, index), systemType()); },
            [&](const DigitalChannelSettings &s) { edits::modifyChannel(r, index, DigitalInputSettings{s}, configuration()); });
    case ChannelKind::DigitalOutput:
        return runDialog(
            kind, index, m_digitalOutput,
            [&](DigitalChannelDialog *d) { d->setSettings(digitalOutputSettings(r, index), systemType()); },
            [&](const DigitalChannelSettings &s) { edits::modifyChannel(r, index, DigitalOutputSettings{s}, configuration()); });
    case ChannelKind::Internal:
        return runDialog(
            kind, index, m_internal, [&](InternalChannelDialog *d) { d->setSettings(internalChannelSettings(r, index), feg()); },
            [&](const InternalChannelSettings &s) { edits::modifyChannel(r, index, s, configuration()); });
    }
    return false;
}

bool ChannelEditor::deleteChannel(ChannelKind kind, int index)
{
    const TXMLROOTType r = root();
    if (index < 0 || index >= channelCount(r, kind))
        return false;
    // Declared outside the lambda so that the messages and the outcome are still there once
    // runCommand has returned.
    edits::DeletionResult result;
    if (!pages::runCommand(m_window, [&] { result = edits::deleteChannel(r, kind, index, configuration()); }))
        return true; // the removal may be written although the renaming failed
    // The messages are shown whether or not the channel was deleted, before the outcome is
    // returned.
    for (const QString &message : result.messages)
        pages::inform(m_window, message);
    return result.deleted;
}

} // namespace tavilo::hardware
