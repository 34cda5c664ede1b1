#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavilo::inspection {
class TInspectFrame;
}

namespace tavilo::screenshots {

// For the screenshot tour: the page at work on the open document's
// recordings (or, when it has none, on example recordings written to a
// temporary folder for the tour only): two charts, markers placed, then the
// spectrum window and the two dialogs. `save` is called with each window to
// capture and its name; the page is emptied again at the end.
void saveInspectionScreens(inspection::TInspectFrame &page, const std::function<void(QWidget *, const QString &)> &save);

} // namespace tavilo::screenshots
