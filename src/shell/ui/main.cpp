// Tavilo2: the workstation program.

#include "shell/Configuration.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/TaviloApplication.h"
#include "shell/ui/UTavilo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <cstring>

namespace {

// "Tavilo2 --screenshot DIR [document ...]" is the screenshot tour, which
// lives in a tool of its own beside the program (tools/screenshots): the
// program only hands the arguments over and returns its status.
int runScreenshotTool(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("tavilo-screenshots"),
                                                        {QCoreApplication::applicationDirPath()});
    if (tool.isEmpty()) {
        QTextStream(stderr) << "Tavilo2 : l'outil des captures d'écran n'est pas construit "
                               "(cmake --build build --target tavilo-screenshots).\n";
        return 2;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(tool, application.arguments().mid(2));
    if (!process.waitForFinished(-1))
        return 2;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0)
        return runScreenshotTool(argc, argv);

    using namespace tavilo::shell;
    TaviloApplication application(argc, argv);
    programConfiguration() = loadConfiguration(defaultConfigurationPath(), defaultBaseDirectory());
    seedProgramRandomFromClock();

    TTaviForm form;
    form.readCommandLine(application.arguments().mid(1));
    form.showWithPlacement();
    return application.exec();
}
