#include "shell/ui/ScreenshotTour.h"

#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "inspection/ui/InspectFrame.h"
#include "inspection/ui/InspectionScreens.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpPages.h"
#include "shell/ui/MainCommands.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/UTavilo.h"
#include "simulation/ui/SimulFrame.h"
#include "simulation/ui/SimulationTour.h"
#include "stimuli/ui/EditStimulusFunction.h"
#include "stimuli/ui/ShapeDialog.h"
#include "stimuli/ui/StimuliForm.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QTextStream>

#include <optional>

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

// The first Stimulus function of the document, in document order.
std::optional<document::TXMLFONCTIONType> firstStimulusFunction(const document::TXMLBLOCType &block)
{
    for (const document::TXMLFONCTIONType function : block.FONCTION()) {
        if (function.GENRE() == QLatin1String("S"))
            return function;
    }
    for (const document::TXMLBLOCType nested : block.BLOC()) {
        if (const auto found = firstStimulusFunction(nested))
            return found;
    }
    return std::nullopt;
}

// The stimulus editor on the document's first Stimulus function, its first
// channel selected, then each page of the shape dialog. Nothing is saved.
void saveStimulusEditor(TTaviForm &form, const QString &directory)
{
    std::optional<document::TXMLFONCTIONType> function;
    for (const document::TXMLSTType trialType : currentDocument().root().ST()) {
        for (const document::TXMLBLOCType block : trialType.BLOC()) {
            if (!function)
                function = firstStimulusFunction(block);
        }
    }
    if (!function)
        return;
    std::unique_ptr<stimuli::TStimuliForm> editor = stimuli::createStimulusEditor(
        &form, *function, programConfiguration(), currentDocument().fileName());
    if (editor->editing().fileMissing() || !editor->openSet())
        return; // no question may block the tour
    editor->show();
    editor->selectChannels(editor->editing().usedChannels().mid(0, 1));
    save(editor.get(), directory, QStringLiteral("dialogue-stimuli"));

    stimuli::TShapeDialog *dialog = editor->shapeDialog();
    const QList<stimuli::Shape> shapes = stimuli::shapesFor(stimuli::SignalKind::Canint);
    dialog->setShapes(shapes);
    const char *names[] = {"constante", "rampe", "sinus", "niveau", "carre", "carre-module"};
    for (int i = 0; i < shapes.size(); ++i) {
        dialog->showPage(shapes[i]);
        save(dialog, directory, QStringLiteral("dialogue-forme-") + QLatin1String(names[i]));
    }
    dialog->hide();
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
            if (auto *inspection = form.findChild<inspection::TInspectFrame *>()) {
                if (page.page == PageArea::InspectionPage) {
                    inspection::saveInspectionScreens(*inspection, [&](QWidget *window, const QString &name) {
                        save(window, directory, name);
                    });
                    continue;
                }
            }
            save(&form, directory, QLatin1String(page.name));
            if (page.page == PageArea::SimulationPage) {
                if (auto *simulation = form.findChild<simulation::SimulFrame *>()) {
                    simulation::saveSimulationScreens(*simulation, [&](QWidget *window, const QString &name) {
                        save(window, directory, name);
                    });
                }
            }
        }
        saveStimulusEditor(form, directory);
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
