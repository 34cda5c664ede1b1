#pragma once

#include <QString>

namespace tavilo::shell {
class TTaviForm;
}

namespace tavilo::screenshots {

// "Tavilo2 --screenshot DIR [document ...]": once the window is up, saves an
// image of every page, of each menu, of the help panel and of the options
// dialog into DIR, then ends the program. For the help pages and for
// checking the screens by eye.
void runScreenshotTour(shell::TTaviForm &form, const QString &directory);

} // namespace tavilo::screenshots
