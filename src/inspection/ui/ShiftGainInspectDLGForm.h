#pragma once

#include <QColor>
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tavilo::inspection {

// "Gain & Offset" of one inspection curve, with its colour. The refresh
// button and OK both apply what is typed (the caller reloads the file when
// gain or offset changed); "Annuler" closes without applying.
class TShiftGainInspectDLGForm : public QDialog
{
    Q_OBJECT

public:
    struct Values
    {
        double gain = 1.0;
        double offset = 0.0;
        QColor colour;
    };
    using Apply = std::function<void(const Values &values)>;

    TShiftGainInspectDLGForm(const Values &initial, Apply apply, QWidget *parent = nullptr);

    // What the fields hold; throws platform::ConversionError for a field
    // that is not a number.
    Values values() const;

    void accept() override;

private:
    // Applies; false (after showing why) when a field is not a number.
    bool apply();
    void chooseColour();
    void showColour();

    Apply m_apply;
    QLineEdit *m_gain;
    QLineEdit *m_offset;
    QPushButton *m_colourButton;
    QColor m_colour;
};

} // namespace tavilo::inspection
