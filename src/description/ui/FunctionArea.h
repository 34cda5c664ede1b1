#pragma once

#include "description/ui/FunctionEditors.h"
#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QScrollArea;

namespace tavilo::description {

class FunctionList;
class FunctionListHeader;
class TActStimTrait;
class TES;

// The right-hand side of the description page: the panels of the current
// block's functions and every command on them (add, title, edit, assign a
// library, bind a channel, delete, reorder). Each change to a function's
// bindings or content ends by regenerating its code.
class FunctionArea : public QWidget
{
    Q_OBJECT

public:
    FunctionArea(const FunctionEditors &editors, QWidget *parent = nullptr);

    // Commits an open title edit, destroys every panel, then shows one panel
    // per function of `block` (none for a null block).
    void showBlock(const document::TXMLBLOCType &block);
    // Destroys every panel without writing anything: the document they
    // showed may be gone.
    void clear();
    document::TXMLBLOCType block() const { return m_block; }
    // The last panel the mouse entered, if it is still there.
    TActStimTrait *currentPanel() const { return m_currentPanel; }
    TActStimTrait *panelNamed(const QString &name) const;
    FunctionList *list() const { return m_list; }

    // The channel menu from a fresh channel table, the library menus from
    // the libraries found; rebuilt each time the Description tab is chosen.
    void rebuildPopupMenus(const document::TXMLROOTType &root);
    void scrollBy(int pixels);

    // Moves or copies the function of `panel` to the end of `target`, then
    // shows the current block again.
    void moveToBlock(TActStimTrait *panel, const document::TXMLBLOCType &target, bool keepOriginal);

    // Enabled states as the main menu shows them (the current panel) or as
    // the function menu does (the panel under the mouse, or none).
    void updateActions(TActStimTrait *panel);

    QAction *addActionAction() const { return m_add[0]; }
    QAction *addTraitementAction() const { return m_add[1]; }
    QAction *addStimulusAction() const { return m_add[2]; }
    QAction *editAction() const { return m_edit; }
    QAction *deleteAction() const { return m_delete; }
    QMenu *functionMenu() const { return m_functionMenu; }
    QMenu *channelMenu() const { return m_channelMenu; }

Q_SIGNALS:
    // A function was dropped on or moved within the list.
    void functionsChanged();

private:
    void setUpMenus();
    TActStimTrait *createPanel(const document::TXMLFONCTIONType &function);
    void setCurrentPanel(TActStimTrait *panel);
    void leaveCurrentPanel();

    void addFunction(int kind);
    void edit(TActStimTrait *panel);
    void assign(TActStimTrait *panel, const QString &library);
    void runEditor(TActStimTrait *panel, const QString &library);
    void reportMissingLibraries(const QString &genre, const QString &directory, bool missing);
    void remove(TActStimTrait *panel);
    void regenerate(TActStimTrait *panel);
    void openChannelMenu(TES *selector);
    void chooseChannel(const QString &channel);
    void openLibraryMenu(TActStimTrait *panel, const QPoint &globalPosition);
    void fillLibraryMenu(QMenu *menu, TActStimTrait *panel);
    void openFunctionMenu(TActStimTrait *panel, const QPoint &globalPosition);
    void dropOnPanel(const QString &draggedName, TActStimTrait *target);
    void dropOnEmptyArea(const QString &draggedName);

    FunctionEditors m_editors;
    FunctionListHeader *m_header;
    QScrollArea *m_scroll;
    FunctionList *m_list;
    document::TXMLBLOCType m_block;
    QPointer<TActStimTrait> m_currentPanel;
    QPointer<TActStimTrait> m_menuPanel;
    QPointer<TES> m_clickedSelector;
    std::optional<hardware::TInfoCanaux> m_channels;
    QStringList m_actionLibraries;
    QStringList m_traitementLibraries;
    QSet<QString> m_reportedEmptyDirectories; // genre + directory

    QAction *m_add[3];
    QAction *m_edit;
    QAction *m_delete;
    QMenu *m_functionMenu;
    QMenu *m_assignMenu;
    QMenu *m_channelMenu;
    QMenu *m_libraryMenu;
};

} // namespace tavilo::description
