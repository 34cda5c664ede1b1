#pragma once

#include "hardware/ChannelRules.h"
#include "hardware/ChannelSettings.h"
#include "hardware/ui/ChannelDialog.h"

namespace tavilo::hardware {

// " Entrée numérique" or " Sortie numérique": name and bit number 1 to 32.
// Choosing a bit the system type does not allow for this direction shows
// the system's message and falls back to the first allowed bit.
class DigitalChannelDialog : public ChannelDialog
{
    Q_OBJECT

public:
    DigitalChannelDialog(DigitalDirection direction, QWidget *parent = nullptr);

    DigitalDirection direction() const { return m_direction; }

    // Shows `settings`; the number rules are those of `systemType`.
    void setSettings(const DigitalChannelSettings &settings, const QString &systemType);
    // The fields as settings; throws tavilo::Error when one cannot be read.
    DigitalChannelSettings settings() const;

protected:
    void checkFields() const override;

private:
    void numberChosen(int index);

    DigitalDirection m_direction;
    QString m_systemType;
    QComboBox *m_number;
    bool m_filling = false; // the number set by the dialog itself is not checked
};

} // namespace tavilo::hardware
