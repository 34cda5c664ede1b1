#pragma once

#include "hardware/ChannelSettings.h"
#include "hardware/ui/ChannelDialog.h"

namespace tavilo::hardware {

// " Entrée analogique": name, frequency, unit, input number and gain.
class AnalogInputDialog : public ChannelDialog
{
    Q_OBJECT

public:
    explicit AnalogInputDialog(QWidget *parent = nullptr);

    // Shows `settings` with the frequency list of `feg`.
    void setSettings(const AnalogInputSettings &settings, int feg);
    // The fields as settings; throws tavilo::Error when one cannot be read.
    AnalogInputSettings settings() const;

protected:
    void checkFields() const override;

private:
    QComboBox *m_frequency;
    QLineEdit *m_unit;
    QComboBox *m_number;
    QComboBox *m_gain;
};

} // namespace tavilo::hardware
