#pragma once

#include "hardware/ChannelSettings.h"
#include "hardware/SerialPortRules.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QValidator;

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// " Port série 1 " (or 2): whether the port is used, and the sensor on it.
// The controls are edited freely and written to the document only by
// "Appliquer", which replaces the port's element whole; unticking the port
// removes it from the document at once, with every reference to its
// derived channels.
class SerialPortPanel : public QGroupBox
{
    Q_OBJECT

public:
    SerialPortPanel(int port, QWidget *parent = nullptr);

    int port() const { return m_port; }

    // Ticks the port exactly when the document uses it and shows its
    // settings, with the controls its device type lets the user change.
    void loadFromDocument(const document::TXMLROOTType &root);
    // Unticks the port and empties every control.
    void clear();

    // "Appliquer": writes the controls to the document.
    void apply();

    // The controls read as settings; throws tavilo::Error for a field that
    // cannot be read (a frequency that is not a whole number).
    SerialPortSettings settings() const;

Q_SIGNALS:
    // The port was written to or removed from the document.
    void documentChanged();

private:
    QWidget *buildConfiguration();
    void usedToggled(bool used);
    void typeChosen();
    void modeOrCountChosen(bool modeChanged);
    void controlEdited();
    // Shows values and which controls may change; the frequency control
    // follows `controls.frequencyField`.
    void showControls(const SerialPortControls &controls);
    void showFrequency(FrequencyField field, int frequency, int sensorCount);
    void emptyControls();

    int m_port;
    QCheckBox *m_used;
    QWidget *m_panel;
    QLineEdit *m_name;
    QComboBox *m_type;
    QComboBox *m_baudRate;
    QComboBox *m_dataBits;
    QComboBox *m_stopBits;
    QComboBox *m_parity;
    QComboBox *m_handshake;
    QComboBox *m_sensorCount;
    QComboBox *m_mode;
    QComboBox *m_frequency;
    QPushButton *m_apply;
    QValidator *m_countValidator = nullptr;
    bool m_filling = false; // the panel sets its controls itself
};

} // namespace tavilo::hardware
