#pragma once

#include "inspection/Spectrum.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QPushButton;

namespace tavilo::charts {
class SignalChart;
}

namespace tavilo::inspection {

// The spectrum window of a curve ("TFD de " + title): the modulus against
// frequency, and the phase below it on request ("Montrer" / "Cacher"); the
// phase is 0 where the modulus is under "Seuil de module : ". Always on top,
// deleted when closed.
class TInspectTFDFrameForm : public QWidget
{
    Q_OBJECT

public:
    // `spectrum` is computed with threshold 0: the window applies its own.
    TInspectTFDFrameForm(const QString &title, Spectrum spectrum, QWidget *parent = nullptr);

private:
    void applyThreshold();
    void setPhaseVisible(bool visible);

    Spectrum m_spectrum;
    // Ascending frequencies, as the charts draw them.
    std::vector<float> m_modulus;
    std::vector<float> m_phase;
    charts::SignalChart *m_modulusChart;
    charts::SignalChart *m_phaseChart;
    QWidget *m_phasePanel;
    QComboBox *m_threshold;
};

} // namespace tavilo::inspection
