#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavilo::simulation {
class SimulFrame;
}

namespace tavilo::screenshots {

// The simulation page for the screenshot tour, on the open document: a run
// paused half-way with its channel graphs and the linked cursor, an array
// graph, and the signal generator's window with a sine. The first trial type
// is compiled in a temporary folder; when the document has no internal
// array, one (computed from the first input) is added for the pictures and
// removed afterwards. The document is left as it was, not modified.
void saveSimulationScreens(simulation::SimulFrame &page, const std::function<void(QWidget *, const QString &)> &save);

} // namespace tavilo::screenshots
