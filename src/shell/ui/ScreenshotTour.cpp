#include "shell/ui/ScreenshotTour.h"

#include "description/Addresses.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/BlocDefForm.h"
#include "description/ui/BlockTree.h"
#include "description/ui/DescriptFrame.h"
#include "description/ui/FunctionArea.h"
#include "description/ui/FunctionList.h"
#include "shell/CurrentDocument.h"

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

// The description page on its first trial type's first block that holds
// functions, with its menus and the block definition dialog.
void saveDescriptionScreens(TTaviForm &form, const QString &directory)
{
    auto *page = dynamic_cast<description::DescriptFrame *>(form.pageArea()->descriptionHooks());
    if (!page)
        return;
    form.goToPage(PageArea::ProtocolPage, PageArea::DescriptionTab);
    auto *tree = page->findChild<description::BlockTree *>();
    const document::TXMLROOTType root = currentDocument().root();
    if (root.ST().isEmpty())
        return;
    for (const document::TXMLBLOCType block : root.ST().Items(0).BLOC()) {
        if (!block.FONCTION().isEmpty()) {
            tree->selectBlock(block);
            break;
        }
    }
    save(&form, directory, QStringLiteral("page-2-protocole-description-fonctions"));
    saveMenu(page->trialTypeMenu(), directory, QStringLiteral("menu-description-sequence-type"));
    saveMenu(page->blockMenu(), directory, QStringLiteral("menu-description-bloc"));
    const QList<description::TActStimTrait *> &panels = page->functionArea()->list()->panels();
    page->functionArea()->updateActions(panels.isEmpty() ? nullptr : panels.first());
    saveMenu(page->functionArea()->functionMenu(), directory, QStringLiteral("menu-description-fonction"));
    saveMenu(page->functionArea()->channelMenu(), directory, QStringLiteral("menu-description-voies"));
    saveMenu(page->toolsMenu(), directory, QStringLiteral("menu-outils"));

    description::TBlocDefForm *dialog = page->blockDefinitionDialog();
    dialog->setDefinition({QStringLiteral("IF"), QStringLiteral("Detection"), QStringLiteral("="), QStringLiteral("1")},
                          {QStringLiteral("Force"), QStringLiteral("Detection")});
    dialog->show();
    save(dialog, directory, QStringLiteral("dialogue-definition-bloc"));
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
            save(&form, directory, QLatin1String(page.name));
        }
        saveDescriptionScreens(form, directory);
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
