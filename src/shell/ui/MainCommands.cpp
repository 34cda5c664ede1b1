/*
 * Builds the main window's menus and tool bar from a table and returns the created actions in a
 * struct of pointers. build() makes the menus first, then walks kCommands in order, so the order
 * of the table is the order on screen. The recent-file actions are created on the way and filled
 * later by showRecentFiles, which needs the pointers that build() sets. The window is the parent
 * of the actions, so copies of the struct refer to the same ones.
 */
#include "shell/ui/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace tavilo::shell {

namespace {

enum class Menu { File, Goto, Options, Help };

struct CommandSpec
{
    // Pointer to the MainCommands member that receives the action, which lets one loop fill
    // differently named fields.
    QAction *MainCommands::*action;
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    Menu menu;
    bool toolBar = false;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase; // SP_CustomBase: none
    bool separatorBefore = false;
};

// The command table: names, captions, shortcuts and places. The recent files
// sit in their own submenu after "Ouvrir ...".
const CommandSpec kCommands[] = {
    {&MainCommands::NouveauAction, "NouveauAction", "Nouveau", QKeySequence(Qt::CTRL | Qt::Key_N),
     Menu::File, true, QStyle::SP_FileIcon},
    {&MainCommands::OuvrirAction, "OuvrirAction", "Ouvrir ...", QKeySequence(Qt::CTRL | Qt::Key_O),
     Menu::File, true, QStyle::SP_DialogOpenButton},
    {&MainCommands::EnregistrerAction, "EnregistrerAction", "Enregistrer",
     QKeySequence(Qt::CTRL | Qt::Key_S), Menu::File, true, QStyle::SP_DialogSaveButton, true},
    {&MainCommands::EnregistrerSousAction, "EnregistrerSousAction", "Enregistrer sous ...", {},
     Menu::File},
    {&MainCommands::ViewBeforePrintAction, "ViewBeforePrintAction", "Apperçu avant impression ...", {},
     Menu::File, false, QStyle::SP_CustomBase, true},
    {&MainCommands::PrintAction, "PrintAction", "Imprimer ...", {}, Menu::File, true,
     QStyle::SP_FileDialogDetailedView},
    {&MainCommands::FermerAction, "FermerAction", "Fermer", QKeySequence(Qt::CTRL | Qt::Key_F),
     Menu::File, true, QStyle::SP_DialogCloseButton, true},
    {&MainCommands::QuitterAction, "QuitterAction", "Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q),
     Menu::File, true, QStyle::SP_BrowserStop, true},
    {&MainCommands::AllerAInfoAction, "AllerAInfoAction", "Résumé", QKeySequence(Qt::Key_F1), Menu::Goto},
    {&MainCommands::AllerAParamGeneAction, "AllerAParamGeneAction", "Paramètres généraux",
     QKeySequence(Qt::Key_F2), Menu::Goto},
    {&MainCommands::AllerADescripAction, "AllerADescripAction", "Description", QKeySequence(Qt::Key_F3),
     Menu::Goto},
    {&MainCommands::AllerAOrgaAction, "AllerAOrgaAction", "Organisation", QKeySequence(Qt::Key_F4),
     Menu::Goto},
    {&MainCommands::AllerASimAction, "AllerASimAction", "Simulation", QKeySequence(Qt::Key_F5), Menu::Goto},
    {&MainCommands::AllerAOptionsExecAction, "AllerAOptionsExecAction", "Options d'éxecution",
     QKeySequence(Qt::Key_F6), Menu::Goto},
    {&MainCommands::AllerAExecAction, "AllerAExecAction", "Exécution", QKeySequence(Qt::Key_F7), Menu::Goto},
    {&MainCommands::AllerAInspecAction, "AllerAInspecAction", "Inspection", QKeySequence(Qt::Key_F8),
     Menu::Goto},
    {&MainCommands::CalibMonitorAction, "CalibMonitorAction", "Calibration et Monitoring ...",
     QKeySequence(Qt::Key_F9), Menu::Goto, false, QStyle::SP_CustomBase, true},
    {&MainCommands::OptConfAction, "OptConfAction", "Configuration", {}, Menu::Options},
    {&MainCommands::AideAction, "AideAction", "Aide", {}, Menu::Help},
    {&MainCommands::AProposAction, "AProposAction", "A propos de...", {}, Menu::Help},
};

} // namespace

// Qt reads a single "&" in a caption as the shortcut marker, so "R&D.tvl" becomes "R&&D.tvl" and
// is displayed as "R&D.tvl".
QString literalCaption(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

MainCommands MainCommands::build(QMainWindow *window)
{
    MainCommands c;
    QMenuBar *bar = window->menuBar();
    c.fileMenu = bar->addMenu(QStringLiteral("&Fichier"));
    c.gotoMenu = bar->addMenu(QStringLiteral("&Aller à"));
    c.optionsMenu = bar->addMenu(QStringLiteral("&Options"));
    c.helpMenu = bar->addMenu(QStringLiteral("?"));
    c.toolBar = window->addToolBar(QStringLiteral("Commandes"));
    // QMainWindow identifies tool bars by object name when it saves and restores its state.
    c.toolBar->setObjectName(QStringLiteral("ToolBar1"));
    c.toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    c.toolBar->setMovable(false);

    // Captures c by reference and reads the menu pointers when called, so the menus must exist
    // before the loop starts.
    const auto menuFor = [&c](Menu menu) {
        switch (menu) {
        case Menu::Goto:
            return c.gotoMenu;
        case Menu::Options:
            return c.optionsMenu;
        case Menu::Help:
            return c.helpMenu;
        case Menu::File:
            break;
        }
        return c.fileMenu;
    };

    QStyle *style = window->style();
    for (const CommandSpec &entry : kCommands) {
        // The captions hold accented letters, hence the explicit UTF-8 decoding.
        auto *action = new QAction(QString::fromUtf8(entry.caption), window);
        // The tool bar shows the command's caption as it is ("Ouvrir ..."),
        // not the shortened form Qt derives from it.
        action->setIconText(action->text());
        action->setObjectName(QLatin1String(entry.name));
        action->setShortcut(entry.shortcut);
        // SP_CustomBase is the table's mark for "no icon" and must not be asked of the style.
        if (entry.icon != QStyle::SP_CustomBase)
            action->setIcon(style->standardIcon(entry.icon));
        c.*entry.action = action;

        QMenu *menu = menuFor(entry.menu);
        // The separator has to go in before the action to end up above it.
        if (entry.separatorBefore)
            menu->addSeparator();
        menu->addAction(action);
        // The menu and the tool bar share one action, so enabling or disabling it shows in both.
        if (entry.toolBar)
            c.toolBar->addAction(action);
        // Done right after "Ouvrir ..." is added, so the submenu sits below it and above the
        // separator that precedes "Enregistrer".
        if (entry.action == &MainCommands::OuvrirAction) {
            c.recentMenu = menu->addMenu(QStringLiteral("Fi&chiers récents"));
            for (int i = 0; i < int(c.RecentFileAction.size()); ++i) {
                // Names count from 1 while the array counts from 0: slot 0 is "RecentFileAction1".
                // The actions start visible with a placeholder text until showRecentFiles hides
                // the unused ones.
                auto *recent = new QAction(QStringLiteral("Fichier%1").arg(i + 1), window);
                recent->setObjectName(QStringLiteral("RecentFileAction%1").arg(i + 1));
                c.recentMenu->addAction(recent);
                c.RecentFileAction[i] = recent;
            }
        }
    }
    return c;
}

QList<QAction *> MainCommands::gotoActions() const
{
    // Position 0 is the F1 command and position 7 the F8 one. The calibration command shares the
    // menu but is not in this list.
    return {AllerAInfoAction, AllerAParamGeneAction, AllerADescripAction, AllerAOrgaAction,
            AllerASimAction,  AllerAOptionsExecAction, AllerAExecAction,  AllerAInspecAction};
}

void MainCommands::showRecentFiles(const std::array<QString, 5> &paths)
{
    bool any = false;
    // Slots keep their positions: with paths only in slots 0 and 2, the first and third actions
    // show and the others are hidden.
    for (int i = 0; i < int(paths.size()); ++i) {
        QAction *action = RecentFileAction[i];
        const QString &path = paths[i];
        action->setText(path.isEmpty() ? QStringLiteral("Fichier%1").arg(i + 1) : literalCaption(path));
        // The data keeps the path without doubled "&", so the file must be opened from the data
        // and not from the caption.
        action->setData(path);
        action->setVisible(!path.isEmpty());
        any = any || !path.isEmpty();
    }
    // With no path at all the submenu would open empty, so it is disabled instead.
    recentMenu->setEnabled(any);
}

} // namespace tavilo::shell
