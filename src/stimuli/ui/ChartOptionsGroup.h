#pragma once

#include <QGroupBox>

namespace tavilo::stimuli {

class TStimulusChart;

// The display options of a stimulus chart, applied to every signal at once:
// axes, grid, staircase drawing, line width, point marks and their values.
// The signal generator's window shows the same group.
class TChartOptionsGroup : public QGroupBox
{
    Q_OBJECT

public:
    TChartOptionsGroup(const QString &title, TStimulusChart *chart, QWidget *parent = nullptr);
};

} // namespace tavilo::stimuli
