#pragma once

#include "hardware/ChannelSettings.h"
#include "hardware/ui/ChannelDialog.h"

class QCheckBox;
class QLabel;

namespace tavilo::hardware {

// "Canal interne": name, type, frequency or parameter number, size, format
// and "Propager". A "PUR" channel is sampled at a frequency of the list and
// may be an array; a "PARAMETRE" channel exchanges one value through a
// numbered parameter (1 to 64), may be propagated, and has size 1.
class InternalChannelDialog : public ChannelDialog
{
    Q_OBJECT

public:
    explicit InternalChannelDialog(QWidget *parent = nullptr);

    // Shows `settings` with the frequency list of `feg`.
    void setSettings(const InternalChannelSettings &settings, int feg);
    // The fields as settings; throws tavilo::Error when one cannot be read.
    InternalChannelSettings settings() const;

protected:
    void checkFields() const override;

private:
    bool isParameter() const;
    // Fills the second list for the type shown: frequencies of FEG, or
    // parameter numbers 1 to 64; selects `value` when it is an entry.
    void showKind(double value);

    int m_feg = 0;
    QComboBox *m_kind;
    QLabel *m_frequencyLabel;
    QComboBox *m_frequency;
    QComboBox *m_size;
    QComboBox *m_format;
    QCheckBox *m_propagate;
    bool m_filling = false;
};

} // namespace tavilo::hardware
