#pragma once

#include "hardware/ChannelRules.h"

#include <QObject>

#include <functional>

class QDialog;
class QWidget;

namespace tavilo::hardware {

class AnalogInputDialog;
class AnalogOutputDialog;
class DigitalChannelDialog;
class InternalChannelDialog;

// Adds, modifies and deletes the channels of the current document through
// the five channel dialogs. A dialog hands over settings it has already
// read and checked; the operation of the channel model then writes the
// channel whole and keeps the trial types in step. The dialogs are created
// once and reused, as a modal dialog of the editor's window.
class ChannelEditor : public QObject
{
    Q_OBJECT

public:
    // Shows a modal dialog and returns its result. By default the dialog
    // fades in (execFadingIn); a caller that answers dialogs itself (a
    // script, a test) installs its own.
    using DialogRunner = std::function<int(QDialog &)>;

    explicit ChannelEditor(QWidget *window);
    ~ChannelEditor() override;

    void setDialogRunner(DialogRunner runner);

    // Each returns whether the document may have changed (the dialog was
    // accepted, or the channel was deleted); errors are shown to the user.
    bool addChannel(ChannelKind kind);
    bool modifyChannel(ChannelKind kind, int index);
    bool deleteChannel(ChannelKind kind, int index);

private:
    template <class Dialog, class Show, class Apply>
    bool runDialog(ChannelKind kind, int index, Dialog *dialog, Show show, Apply apply);

    QWidget *m_window;
    DialogRunner m_runner;
    AnalogInputDialog *m_analogInput;
    AnalogOutputDialog *m_analogOutput;
    DigitalChannelDialog *m_digitalInput;
    DigitalChannelDialog *m_digitalOutput;
    InternalChannelDialog *m_internal;
};

} // namespace tavilo::hardware
