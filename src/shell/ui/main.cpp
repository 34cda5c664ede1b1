// Tavilo2: the workstation program.

#include "shell/Configuration.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/ScreenshotTour.h"
#include "shell/ui/TaviloApplication.h"
#include "shell/ui/UTavilo.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    using namespace tavilo::shell;
    TaviloApplication application(argc, argv);

    QStringList arguments = application.arguments().mid(1);
    QString screenshots;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--screenshot")) {
        screenshots = arguments.at(1);
        arguments = arguments.mid(2);
    }

    programConfiguration() = loadConfiguration(defaultConfigurationPath(), defaultBaseDirectory());
    seedProgramRandomFromClock();

    TTaviForm form;
    form.readCommandLine(arguments);
    form.showWithPlacement();
    if (!screenshots.isEmpty())
        QTimer::singleShot(500, &form, [&] { runScreenshotTour(form, screenshots); });
    return application.exec();
}
