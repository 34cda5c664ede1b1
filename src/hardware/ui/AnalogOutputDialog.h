#pragma once

#include "hardware/ChannelSettings.h"
#include "hardware/ui/ChannelDialog.h"

namespace tavilo::hardware {

// " Sortie analogique": name, frequency and output number 1 to 4.
class AnalogOutputDialog : public ChannelDialog
{
    Q_OBJECT

public:
    explicit AnalogOutputDialog(QWidget *parent = nullptr);

    // Shows `settings` with the frequency list of `feg`; a number outside 1
    // to 4 (a fifth output) leaves the number to be chosen.
    void setSettings(const AnalogOutputSettings &settings, int feg);
    // The fields as settings; throws tavilo::Error when one cannot be read.
    AnalogOutputSettings settings() const;

protected:
    void checkFields() const override;

private:
    QComboBox *m_frequency;
    QComboBox *m_number;
};

} // namespace tavilo::hardware
