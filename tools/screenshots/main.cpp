// tavilo-screenshots: draws the workstation's windows into images, for the
// help pages and for checking captions and layout by eye. A tool, neither
// shipped nor a test: built on request (TAVILO_TOOLS, or its own target).
//
//     tavilo-screenshots DIR [DOCUMENT ...]   the tour of the main window,
//                                             also "Tavilo2 --screenshot DIR DOCUMENT"
//     tavilo-screenshots --hardware DIR DOCUMENT
//     tavilo-screenshots --execution DIR DOCUMENT
//     tavilo-screenshots --simulation DIR
//
// Everything happens on the tool's own copy of the document, in memory: the
// tool never saves it.

#include "ScreenshotTour.h"
#include "Sheets.h"

#include "shell/Configuration.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/TaviloApplication.h"
#include "shell/ui/UTavilo.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <cstring>

using namespace tavilo;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: tavilo-screenshots DIR [DOCUMENT ...]\n"
                           "       tavilo-screenshots --hardware DIR DOCUMENT\n"
                           "       tavilo-screenshots --execution DIR DOCUMENT\n"
                           "       tavilo-screenshots --simulation DIR\n";
    return 1;
}

// The main window as the program starts it, then the tour once it is up.
int runTour(int argc, char *argv[])
{
    using namespace tavilo::shell;
    TaviloApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString directory = arguments.takeFirst();

    programConfiguration() = loadConfiguration(defaultConfigurationPath(), defaultBaseDirectory());
    seedProgramRandomFromClock();

    TTaviForm form;
    form.readCommandLine(arguments);
    form.showWithPlacement();
    QTimer::singleShot(500, &form, [&] { screenshots::runScreenshotTour(form, directory); });
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0)
        return runTour(argc, argv);

    // The pages drawn on their own run in a plain application, as their
    // tests do.
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString sheet = arguments[1];
    if (sheet == QLatin1String("--hardware") && arguments.size() == 4)
        screenshots::saveHardwareSheet(arguments[2], arguments[3]);
    else if (sheet == QLatin1String("--execution") && arguments.size() == 4)
        screenshots::saveExecutionSheet(arguments[2], arguments[3]);
    else if (sheet == QLatin1String("--simulation") && arguments.size() == 3)
        screenshots::saveSimulationSheet(arguments[2]);
    else
        return usage();
    return 0;
}
