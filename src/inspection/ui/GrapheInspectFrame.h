#pragma once

#include "inspection/Markers.h"

#include <QFrame>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace tavilo::charts {
class SignalChart;
}

namespace tavilo::inspection {

class TCurve;

// One chart of the inspection page with its curves, which it owns: the zoom
// and cursor modes, the markers M1 (left button, red) and M2 (right button,
// blue) on the current curve, previous and next signal, the graph options
// and the spectrum of the curve chosen in "Calcul spectre de :". A data file
// dropped on it is announced for the page to load into it.
class TGrapheInspectFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TGrapheInspectFrame(QWidget *parent = nullptr);
    ~TGrapheInspectFrame() override;

    charts::SignalChart *chart() const { return m_chart; }

    // Adds the curve as the current one. The first curve of the chart is
    // drawn as stairs 2 pixels wide; the others copy its stairs, width,
    // points and values. The markers are reset.
    TCurve *addCurve(std::unique_ptr<TCurve> curve);
    // Destroys the curve and takes its title out of the curve list.
    void removeCurve(const TCurve *curve);
    int curveCount() const { return int(m_curves.size()); }
    const TCurve *currentCurve() const;

    // The curve's values were loaded again.
    void curveReloaded(const TCurve *curve);
    QColor curveColour(const TCurve *curve) const;
    void setCurveColour(const TCurve *curve, const QColor &colour);

    void previousSignal();
    void nextSignal();
    bool isCursorMode() const { return m_cursorMode; }
    void setCursorMode(bool cursor);
    void showGraphOptions();
    // The spectrum of the curve chosen in the curve list, in its own window.
    void computeSpectrum();

Q_SIGNALS:
    // A file of the page's list (its row) was dropped on this chart.
    void fileDropped(int row);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Marker
    {
        int pixel = -1; // −1: not drawn
        MarkerReading reading;
        QColor colour;
    };

    int indexOf(const TCurve *curve) const;
    void setCurrent(int index);
    void placeMarker(int which, double x);
    void showMarker(int which);
    void forgetMarkers();
    void resetMarkers();
    void updateMarkerPanel();

    std::vector<std::unique_ptr<TCurve>> m_curves; // series i shows curve i
    int m_current = -1;
    bool m_cursorMode = false;
    std::array<Marker, 2> m_markers;

    charts::SignalChart *m_chart;
    QComboBox *m_curveList; // channelsCB
    QToolButton *m_zoomMode;
    QToolButton *m_cursorModeButton;
    QWidget *m_markerPanel;
    QLabel *m_caption;
    QWidget *m_markerStrip;
    std::array<QLabel *, 2> m_markerLabels;
};

} // namespace tavilo::inspection
