#include "shell/ui/ScreenshotTour.h"

#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpPages.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"

#include <QApplication>
#include <QDir>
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
        form.goToPage(PageArea::InfoPage);
        form.showHelpPage(HelpSummary);
        save(&form, directory, QStringLiteral("aide-panneau"));
        // Every page again with the help panel open: it follows the page,
        // and the page must still fit beside it.
        for (const auto &page : pages) {
            form.goToPage(page.page, page.tab);
            save(&form, directory, QStringLiteral("aide-") + QLatin1String(page.name));
        }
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
