#pragma once

#include <QList>
#include <QString>

#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace tavilo::shell {

// The main window's commands, menus and tool bar, built from one table.
// Every action carries its command name as object name ("NouveauAction").
struct MainCommands
{
    QAction *NouveauAction = nullptr;
    QAction *OuvrirAction = nullptr;
    std::array<QAction *, 5> RecentFileAction{};
    QAction *EnregistrerAction = nullptr;
    QAction *EnregistrerSousAction = nullptr;
    QAction *ViewBeforePrintAction = nullptr;
    QAction *PrintAction = nullptr;
    QAction *FermerAction = nullptr;
    QAction *QuitterAction = nullptr;
    QAction *AllerAInfoAction = nullptr;
    QAction *AllerAParamGeneAction = nullptr;
    QAction *AllerADescripAction = nullptr;
    QAction *AllerAOrgaAction = nullptr;
    QAction *AllerASimAction = nullptr;
    QAction *AllerAOptionsExecAction = nullptr;
    QAction *AllerAExecAction = nullptr;
    QAction *AllerAInspecAction = nullptr;
    QAction *CalibMonitorAction = nullptr; // the "Calibration et Monitoring" window
    QAction *OptConfAction = nullptr;
    QAction *AideAction = nullptr;
    QAction *AProposAction = nullptr;

    QMenu *fileMenu = nullptr;   // "&Fichier"
    QMenu *recentMenu = nullptr; // "Fi&chiers récents"
    QMenu *gotoMenu = nullptr;   // "&Aller à"
    QMenu *optionsMenu = nullptr; // "&Options"
    QMenu *helpMenu = nullptr;   // "?"
    QToolBar *toolBar = nullptr;

    // Creates every action, the menu bar of `window` (in the order
    // "&Fichier", "&Aller à", "&Options", "?") and its tool bar.
    static MainCommands build(QMainWindow *window);

    // The "Aller à" commands, in page order (F1 to F8).
    QList<QAction *> gotoActions() const;

    // Shows the recent files: a used slot shows its path (an "&" of the path
    // shown as such, not as a shortcut marker) and carries the exact path; an
    // unused slot is hidden.
    void showRecentFiles(const std::array<QString, 5> &paths);
};

// The text of a menu caption showing `text` as it is ("&" doubled).
QString literalCaption(QString text);

} // namespace tavilo::shell
