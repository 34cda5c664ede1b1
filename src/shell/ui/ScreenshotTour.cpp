#include "shell/ui/ScreenshotTour.h"

#include "calibration/ui/CalibForm.h"
#include "calibration/ui/CalibMonitorForm.h"
#include "calibration/ui/InFrame.h"
#include "platform/WaitMicroseconds.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpPages.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <QMenu>
#include <QPixmap>
#include <QTextStream>

namespace tavilo::shell {

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void save(QWidget *widget, const QString &directory, const QString &name)
{
    settle();
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        QTextStream(stderr) << "screenshot: cannot write " << path << '\n';
}

void saveMenu(QMenu *menu, const QString &directory, const QString &name)
{
    menu->popup(QPoint(0, 0));
    save(menu, directory, name);
    menu->hide();
}

// The monitoring window after a few seconds of live inputs, charts open on
// the first lines, and the calibration dialog of its first analog input.
void saveCalibration(TTaviForm &form, const QString &directory)
{
    using namespace calibration;
    TCalibMonitorForm *monitor = openCalibrationMonitor(&form);
    if (!monitor)
        return;
    const QList<QToolButton *> chartButtons = monitor->findChildren<QToolButton *>(QStringLiteral("GrapheButton"));
    for (int i = 0; i < chartButtons.size() && i < 2; ++i)
        chartButtons[i]->click();
    platform::WaitMicroseconds(3'000'000);
    save(monitor, directory, QStringLiteral("fenetre-calibration-monitoring"));

    for (TInFrame *line : monitor->findChildren<TInFrame *>()) {
        if (line->input().kind != SignalKind::Analog)
            continue;
        const MonitoredInput &input = line->input();
        TCalibForm dialog(lineLabel(input.name, input.number), input.unit, input.calibration,
                          [line] { return line->latestVolts(); }, {}, monitor);
        dialog.show();
        save(&dialog, directory, QStringLiteral("dialogue-calibration"));
        dialog.hide();
        break;
    }
    monitor->close();
}

} // namespace

void runScreenshotTour(TTaviForm &form, const QString &directory)
{
    QDir().mkpath(directory);
    save(&form, directory, QStringLiteral("00-fenetre"));
    const MainCommands &c = form.commands();
    saveMenu(c.fileMenu, directory, QStringLiteral("menu-fichier"));
    saveMenu(c.recentMenu, directory, QStringLiteral("menu-fichiers-recents"));
    saveMenu(c.optionsMenu, directory, QStringLiteral("menu-options"));
    saveMenu(c.helpMenu, directory, QStringLiteral("menu-aide"));

    if (form.isDocumentOpen()) {
        saveMenu(c.gotoMenu, directory, QStringLiteral("menu-aller-a"));
        const struct { int page; int tab; const char *name; } pages[] = {
            {PageArea::InfoPage, -1, "page-1-informations"},
            {PageArea::ProtocolPage, PageArea::HardwareTab, "page-2-protocole-parametres"},
            {PageArea::ProtocolPage, PageArea::DescriptionTab, "page-2-protocole-description"},
            {PageArea::ProtocolPage, PageArea::OrganisationTab, "page-2-protocole-organisation"},
            {PageArea::SimulationPage, -1, "page-3-simulation"},
            {PageArea::ExecutionOptionsPage, -1, "page-4-options-execution"},
            {PageArea::ExecutionPage, -1, "page-5-execution"},
            {PageArea::InspectionPage, -1, "page-6-inspection"},
        };
        for (const auto &page : pages) {
            form.goToPage(page.page, page.tab);
            save(&form, directory, QLatin1String(page.name));
        }
        saveCalibration(form, directory);
        form.goToPage(PageArea::InfoPage);
        form.showHelpPage(HelpSummary);
        save(&form, directory, QStringLiteral("aide-panneau"));
    }

    TOptionsForm *options = form.optionsForm();
    options->show();
    save(options, directory, QStringLiteral("dialogue-options"));
    options->hide();

    TAboutBox about(&form);
    about.show();
    save(&about, directory, QStringLiteral("dialogue-a-propos"));
    about.hide();

    QApplication::quit();
}

} // namespace tavilo::shell
