#pragma once

#include "hardware/ChannelRules.h"
#include "hardware/ui/ChannelEditor.h"
#include "pages/DocumentPage.h"

#include <QWidget>

class QComboBox;
class QTabWidget;

namespace tavilo::hardware {

class ChannelListPanel;
class SerialPortPanel;

// The hardware configuration of the experiment, under the general
// parameters: the channels of each kind in five tabs, the shared analog
// ranges, the shared digital frequency and the two serial ports. The
// editor keeps no copy of the channels: every change goes through an
// operation of the channel model, the grids are rebuilt from the document,
// and the description and simulation pages are asked to reload.
class ConfigHardFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit ConfigHardFrame(QWidget *parent = nullptr);

    void loadFromDocument() override;
    void clearPage() override;
    void refreshHeadings() override;

    // Rebuilds the five grids from the document.
    void reloadChannels();

private:
    QWidget *buildAnalogInputsTab();
    QWidget *buildAnalogOutputsTab();
    QWidget *buildDigitalTab();
    QWidget *buildSerialTab();
    QWidget *buildInternalTab();
    ChannelListPanel *addChannelList(ChannelKind kind, QWidget *parent);

    void inputRangeChosen(int index);
    void wiringChosen(int index);
    void outputRangeChosen(int index);
    void digitalFrequencyChosen(int index);
    // After a change of the document: the grids, then the pages that show
    // the trial types.
    void channelsChanged();

    QTabWidget *m_tabs;
    ChannelEditor *m_editor;
    QList<ChannelListPanel *> m_lists;
    QComboBox *m_inputRange = nullptr;
    QComboBox *m_wiring = nullptr;
    QComboBox *m_outputRange = nullptr;
    QComboBox *m_digitalFrequency = nullptr;
    SerialPortPanel *m_port1 = nullptr;
    SerialPortPanel *m_port2 = nullptr;
    bool m_filling = false; // the editor sets its own controls
};

} // namespace tavilo::hardware
