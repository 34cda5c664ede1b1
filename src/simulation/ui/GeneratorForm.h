#pragma once

#include <QMainWindow>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;

namespace tavilo::charts {
class SignalChart;
}
namespace tavilo::stimuli {
class TShapeDialog;
}

namespace tavilo::simulation {

class TGenerator;

// "Simulation - Générateur de signal": the window that edits the signal
// generator of one input channel at a time. It shows the signal (one point
// per sample, red stairs by default), its duration, the shapes of the
// channel's value type through the shared shape dialog, the ".sim" file
// commands and the imports. Kept on top of the other windows.
class TGeneratorForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TGeneratorForm(QWidget *parent = nullptr);
    ~TGeneratorForm() override;

    // Shows the window on `generator` (owned by the page), hidden and shown
    // again when it was open.
    void showFor(TGenerator *generator);
    // The generator goes: the window, if it shows it, forgets it and hides.
    void forget(const TGenerator *generator);
    TGenerator *generator() const { return m_generator; }

private:
    void buildMenus();
    void redraw();
    void showDuration();
    void applyDuration();
    void open();
    void save();
    void saveAs();
    void chooseBackground();
    void print();

    TGenerator *m_generator = nullptr;
    charts::SignalChart *m_chart;
    stimuli::TShapeDialog *m_shapeDialog;
    QLineEdit *m_duration;
    QLabel *m_fileName;
    QList<QAction *> m_shapeActions; // in the order of the shapes
    std::vector<float> m_shown;      // the samples as the chart draws them
};

} // namespace tavilo::simulation
