/*
 * Shows the functions of one block as a column of panels and carries out the commands on them:
 * add, edit, assign a library, bind a channel, delete, reorder and move to another block.
 * showBlock builds the panels, and createPanel wires each one's signals to the handlers here.
 * Menus work in two steps: opening one stores its target in m_menuPanel or m_clickedSelector, and
 * the chosen entry acts on that target later. rebuildPopupMenus supplies the channel table and
 * library names the menus are filled from. Binding a channel or finishing an editor with a change
 * ends in regenerate.
 */
#include "description/ui/FunctionArea.h"

#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "description/MenuStates.h"
#include "description/Regeneration.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/DescriptionIcons.h"
#include "description/ui/ES.h"
#include "description/ui/FunctionList.h"
#include "pages/CommandGuard.h"
#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "shell/Configuration.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavilo::description {

using namespace document;

namespace {

// The order is shared with the captions, names and icons in setUpMenus and with m_add:
// addFunction(k) picks its kind by the same index, so all of them must change together.
const FunctionKind Kinds[3] = {FunctionKind::Action, FunctionKind::Traitement, FunctionKind::Stimulus};

// A menu caption shows a name as it is: "&" would otherwise mark a shortcut.
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction *namedAction(const QString &text, const QString &name, QObject *parent)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(name);
    return action;
}

bool isStimulus(const TXMLFONCTIONType &function)
{
    return function.GENRE() == QLatin1String("S");
}

// Stimulus files named without a folder are the document's neighbours;
// the program keeps the experiments directory on the document's folder.
QString stimulusDirectory()
{
    return shell::programConfiguration().RepManips;
}

} // namespace

FunctionArea::FunctionArea(const FunctionEditors &editors, QWidget *parent)
    : QWidget(parent)
    , m_editors(editors)
    , m_header(new FunctionListHeader(this))
    , m_scroll(new QScrollArea(this))
    , m_list(new FunctionList(m_scroll))
{
    setObjectName(QStringLiteral("ZoneFonctions"));
    m_scroll->setObjectName(QStringLiteral("FonctionsScrollBox"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_scroll, 1);
    setUpMenus();

    // Dragging a panel onto the header scrolls the list up by 10 pixels at a time, which brings
    // panels above the visible part within reach of the drop.
    connect(m_header, &FunctionListHeader::draggedOver, this, [this] { scrollBy(-10); });
    connect(m_list, &FunctionList::emptyAreaEntered, this, &FunctionArea::leaveCurrentPanel);
    connect(m_list, &FunctionList::emptyAreaMenuRequested, this,
            [this](const QPoint &at) { openFunctionMenu(nullptr, at); });
    connect(m_list, &FunctionList::emptyAreaDropped, this, [this](const QString &name) {
        pages::runCommand(this, [&] { dropOnEmptyArea(name); });
    });
    // Puts the area in its state without a block, header text included.
    showBlock({});
}

void FunctionArea::setUpMenus()
{
    const QString captions[3] = {QStringLiteral("Ajouter une Action"), QStringLiteral("Ajouter un Traitement"),
                                 QStringLiteral("Ajouter un Stimulus")};
    const QString names[3] = {QStringLiteral("AjouterActionAction"), QStringLiteral("AjouterTraitementAction"),
                              QStringLiteral("AjouterStimulusAction")};
    const QString icons[3] = {QStringLiteral("action"), QStringLiteral("traitement"), QStringLiteral("stimulus")};
    for (int k = 0; k < 3; ++k) {
        m_add[k] = namedAction(captions[k], names[k], this);
        m_add[k]->setIcon(descriptionIcon(icons[k]));
        // k is captured by value, as the loop variable is gone by the time the action is
        // triggered.
        connect(m_add[k], &QAction::triggered, this, [this, k] { pages::runCommand(this, [&] { addFunction(k); }); });
    }
    m_edit = namedAction(QStringLiteral("Editer ..."), QStringLiteral("EditerAction"), this);
    m_edit->setIcon(descriptionIcon(QStringLiteral("write_obj")));
    // m_menuPanel is read when the entry is chosen, not now. It holds the panel given to the last
    // updateActions call, so a menu containing this action has to make that call before it opens.
    connect(m_edit, &QAction::triggered, this, [this] { pages::runCommand(this, [&] { edit(m_menuPanel); }); });
    m_delete = namedAction(QStringLiteral("Supprimer"), QStringLiteral("SupprimerFonctionAction"), this);
    m_delete->setIcon(descriptionIcon(QStringLiteral("delete_edit")));
    connect(m_delete, &QAction::triggered, this, [this] { pages::runCommand(this, [&] { remove(m_menuPanel); }); });

    m_functionMenu = new QMenu(this);
    m_functionMenu->setObjectName(QStringLiteral("FonctionMenu"));
    m_assignMenu = new QMenu(QStringLiteral("Affecter"), m_functionMenu);
    m_assignMenu->setObjectName(QStringLiteral("AffecterMenu"));
    m_assignMenu->setIcon(descriptionIcon(QStringLiteral("pin")));
    m_functionMenu->addAction(m_edit);
    m_functionMenu->addSeparator();
    m_functionMenu->addMenu(m_assignMenu);
    m_functionMenu->addSeparator();
    for (QAction *add : m_add)
        m_functionMenu->addAction(add);
    m_functionMenu->addSeparator();
    m_functionMenu->addAction(m_delete);

    m_channelMenu = new QMenu(this);
    m_channelMenu->setObjectName(QStringLiteral("VoiesMenu"));
    m_libraryMenu = new QMenu(this);
    m_libraryMenu->setObjectName(QStringLiteral("BibliothequesMenu"));

    // A menu takes the mouse: the panel it was opened on gets no leave event
    // when the mouse went elsewhere meanwhile. Once the menu is gone, each
    // panel looks again where the cursor is.
    for (QMenu *menu : {m_functionMenu, m_channelMenu, m_libraryMenu}) {
        connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, m_list, &FunctionList::followCursor); });
    }
}

// ---------------------------------------------------------------- panels

void FunctionArea::showBlock(const TXMLBLOCType &block)
{
    // Has to precede clearPanels, which takes away the panel whose title is being edited.
    if (m_currentPanel)
        m_currentPanel->commitTitleEdit();
    m_list->clearPanels();
    m_currentPanel = nullptr;
    m_block = block;
    m_header->setText(block.isNull() ? QStringLiteral("Fonctions")
                                     : QStringLiteral("Fonctions du bloc : ") + block.NOM());
    if (block.isNull())
        return;
    // One panel for each function, in document order. dropOnPanel and dropOnEmptyArea later keep
    // the list and the document in step.
    for (const TXMLFONCTIONType function : block.FONCTION())
        createPanel(function);
}

void FunctionArea::clear()
{
    // Unlike showBlock, no title edit is committed here, and the targets remembered for the menus
    // are dropped as well.
    m_list->clearPanels();
    m_currentPanel = nullptr;
    m_menuPanel = nullptr;
    m_clickedSelector = nullptr;
    m_block = {};
    m_header->setText(QStringLiteral("Fonctions"));
}

TActStimTrait *FunctionArea::panelNamed(const QString &name) const
{
    return m_list->panelNamed(name);
}

TActStimTrait *FunctionArea::createPanel(const TXMLFONCTIONType &function)
{
    // Panels shown by this area have to be made here: one added straight to the list would have
    // none of the connections below, and its requests would go unheard.
    TActStimTrait *panel = m_list->addPanel(function);
    connect(panel, &TActStimTrait::entered, this, &FunctionArea::setCurrentPanel);
    connect(panel, &TActStimTrait::deleteRequested, this,
            [this](TActStimTrait *p) { pages::runCommand(this, [&] { remove(p); }); });
    connect(panel, &TActStimTrait::editRequested, this,
            [this](TActStimTrait *p) { pages::runCommand(this, [&] { edit(p); }); });
    connect(panel, &TActStimTrait::assignRequested, this, &FunctionArea::openLibraryMenu);
    connect(panel, &TActStimTrait::selectorClicked, this, &FunctionArea::openChannelMenu);
    connect(panel, &TActStimTrait::contextMenuRequested, this, &FunctionArea::openFunctionMenu);
    connect(panel, &TActStimTrait::panelDropped, this, [this](const QString &name, TActStimTrait *target) {
        pages::runCommand(this, [&] { dropOnPanel(name, target); });
    });
    return panel;
}

void FunctionArea::setCurrentPanel(TActStimTrait *panel)
{
    // Moving to another panel commits the title edit of the one being left. Entering the same
    // panel again leaves its edit open.
    if (m_currentPanel && m_currentPanel != panel)
        m_currentPanel->commitTitleEdit();
    m_currentPanel = panel;
    m_list->hover(panel);
}

void FunctionArea::leaveCurrentPanel()
{
    if (m_currentPanel)
        m_currentPanel->commitTitleEdit();
    m_currentPanel = nullptr;
}

void FunctionArea::scrollBy(int pixels)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Positive values scroll down. The scroll bar keeps the value within its range, so -10 from a
    // value of 4 stops at 0.
    bar->setValue(bar->value() + pixels);
}

// ---------------------------------------------------------------- commands

void FunctionArea::updateActions(TActStimTrait *panel)
{
    // Remembers what edit and delete will act on. Null means no function is meant, as for the
    // empty area or a menu opened on the block tree.
    m_menuPanel = panel;
    const FunctionMenuState state =
        functionMenuState(!m_block.isNull(), panel ? panel->function() : TXMLFONCTIONType());
    for (QAction *add : m_add)
        add->setEnabled(state.addFunction);
    m_edit->setEnabled(state.edit);
    m_delete->setEnabled(state.remove);
    // A submenu is enabled and disabled through the action that stands for it in the parent menu.
    m_assignMenu->menuAction()->setEnabled(state.assign);
}

void FunctionArea::addFunction(int kind)
{
    if (m_block.isNull())
        return;
    // The function is added to the document first, and the panel is then made for the element
    // returned. `kind` must be 0, 1 or 2.
    TActStimTrait *panel = createPanel(description::addFunction(m_block, Kinds[kind]));
    m_scroll->ensureWidgetVisible(panel);
}

void FunctionArea::edit(TActStimTrait *panel)
{
    // Editing is the same path as assign, only with the library the function already has.
    if (panel)
        runEditor(panel, panel->function().FICHIER());
}

void FunctionArea::assign(TActStimTrait *panel, const QString &library)
{
    // FICHIER becomes `library` only once its library has run: one that
    // cannot be loaded leaves the function with its old library and code.
    if (panel && !isStimulus(panel->function()))
        runEditor(panel, library);
}

void FunctionArea::runEditor(TActStimTrait *panel, const QString &library)
{
    // `panel` must not be null here; both callers test it. The QPointer turns null if the panel is
    // destroyed while an editor is open.
    const QPointer<TActStimTrait> guard = panel;
    TXMLFONCTIONType function = panel->function();
    // A Stimulus goes to its own editor and has no use for `library`. An editor that is not set is
    // tested before the call and counts as no change.
    const bool changed = isStimulus(function) ? m_editors.stimulus && m_editors.stimulus(this, function)
                                              : m_editors.library && m_editors.library(this, function, library);
    // The editors are modal: the panel may be gone when they return.
    if (!changed || !guard)
        return;
    // The panel takes the function as the editor left it before regenerate, which reads it back
    // from the panel.
    panel->setFunction(function);
    regenerate(panel);
}

void FunctionArea::remove(TActStimTrait *panel)
{
    if (!panel)
        return;
    // Held apart from the panel, because the element and its file name are needed for the question
    // and the deletion before the panel goes.
    const TXMLFONCTIONType function = panel->function();
    const QString file = function.FICHIER();
    bool deleteFile = false;
    // Only a Stimulus with a file name raises the question. For other functions deleteFile stays
    // false and nothing is asked.
    if (isStimulus(function) && !file.isEmpty()) {
        deleteFile = pages::prompts().confirm(
            this, QStringLiteral("Souhaitez-vous également supprimer le fichier stimulus ") + file + QStringLiteral("  ?"),
            pages::MessageKind::Information);
    }
    // The document is changed before the panels: if this throws, the panel is still there along
    // with its function.
    const QStringList messages = deleteFunction(function, deleteFile, stimulusDirectory());
    // Cleared first: a second "Supprimer" or "Editer ..." from the main menu
    // then finds no panel.
    if (m_currentPanel == panel)
        m_currentPanel = nullptr;
    m_menuPanel = nullptr;
    m_list->removePanel(panel);
    for (const QString &message : messages)
        pages::inform(this, message);
}

void FunctionArea::regenerate(TActStimTrait *panel)
{
    // The tooltip follows FICHIER even when the new library has no
    // description file to expand.
    try {
        regenerateFunction(panel->function(), shell::programConfiguration());
    } catch (...) {
        panel->refreshTooltip();
        // Passed on after the tooltip is right, so the command that called regenerate still learns
        // of the failure.
        throw;
    }
    panel->refreshTooltip();
}

// ---------------------------------------------------------------- popup menus

void FunctionArea::rebuildPopupMenus(const TXMLROOTType &root)
{
    m_channelMenu->clear();
    QStringList names;
    try {
        // The menu gets the table's names in column order with the time channel last.
        // openChannelMenu relies on that order, as it matches entries and states by index.
        m_channels = channelTable(root, shell::programConfiguration());
        names = m_channels->column(hardware::TInfoCanaux::Name);
    } catch (const Error &error) {
        // An old table must not outlive a failure. The menu then holds the time channel alone, and
        // chooseChannel refuses to bind until a table can be built.
        m_channels.reset();
        Q_EMIT pages::ProgramEvents::instance().statusMessage(error.message());
    }
    for (const QString &name : std::as_const(names) + QStringList{TimeChannel}) {
        // The caption is escaped but the lambda keeps the plain name: a channel "A&B" is shown
        // from "A&&B" and bound as "A&B".
        QAction *item = m_channelMenu->addAction(menuText(name));
        connect(item, &QAction::triggered, this, [this, name] { pages::runCommand(this, [&] { chooseChannel(name); }); });
    }

    const shell::Configuration &configuration = shell::programConfiguration();
    m_actionLibraries = libraryNames(configuration.RepActions);
    m_traitementLibraries = libraryNames(configuration.RepTraitements);
    reportMissingLibraries(QStringLiteral("A"), configuration.RepActions, m_actionLibraries.isEmpty());
    reportMissingLibraries(QStringLiteral("T"), configuration.RepTraitements, m_traitementLibraries.isEmpty());
}

void FunctionArea::reportMissingLibraries(const QString &genre, const QString &directory, bool missing)
{
    // Said once for a directory without libraries, not at every visit of
    // the tab; again if it becomes empty after having had some.
    const QString key = genre + directory;
    if (!missing) {
        m_reportedEmptyDirectories.remove(key);
        return;
    }
    // The status message comes at each rebuild, the notice below only the first time. For a
    // directory found empty, empty, filled and empty again, the notice is given at the first and
    // fourth rebuild, because the filled one removed its key.
    Q_EMIT pages::ProgramEvents::instance().statusMessage(noLibraryMessage(genre));
    if (!m_reportedEmptyDirectories.contains(key)) {
        m_reportedEmptyDirectories.insert(key);
        pages::inform(this, noLibraryMessage(genre));
    }
}

void FunctionArea::openChannelMenu(TES *selector)
{
    auto *panel = qobject_cast<TActStimTrait *>(selector->parentWidget());
    if (!panel || isStimulus(panel->function()))
        return;
    // Kept for chooseChannel, because popup returns before an entry is chosen.
    m_clickedSelector = selector;
    const QList<QAction *> items = m_channelMenu->actions();
    // One menu serves the selectors of all panels, so the states left by its last use are wiped
    // first.
    for (QAction *item : items)
        item->setEnabled(true);
    if (m_channels) {
        const QList<ChannelMenuItem> states = description::channelMenu(*m_channels, panel->function());
        // Entry i of the menu is paired with state i. The shorter list sets the limit, and entries
        // without a state stay enabled.
        for (int i = 0; i < std::min(items.size(), states.size()); ++i)
            items[i]->setEnabled(states[i].enabled);
    }
    // Opens just below the handle, aligned with its left side.
    m_channelMenu->popup(selector->handle()->mapToGlobal(QPoint(0, selector->handle()->height())));
}

void FunctionArea::chooseChannel(const QString &channel)
{
    TES *selector = m_clickedSelector;
    auto *panel = selector ? qobject_cast<TActStimTrait *>(selector->parentWidget()) : nullptr;
    if (!panel)
        return;
    if (!m_channels)
        throw Error(QStringLiteral("La table des voies n'a pas pu être construite."));
    // The slot is bound first, then the caption is read again, which changes the selector's width,
    // and layoutSelectors places it anew. regenerate comes last because it can throw, and by then
    // the panel already shows the new channel.
    bindChannel(panel->function(), selector->isOutput(), selector->index(), channel, *m_channels);
    selector->refreshCaption();
    panel->layoutSelectors();
    regenerate(panel);
}

void FunctionArea::fillLibraryMenu(QMenu *menu, TActStimTrait *panel)
{
    // Serves both the submenu of the function menu and the separate library menu. It starts from
    // empty, so without a panel or for a Stimulus the menu stays empty.
    menu->clear();
    if (!panel || isStimulus(panel->function()))
        return;
    const bool action = panel->function().GENRE() == QLatin1String("A");
    const QStringList &libraries = action ? m_actionLibraries : m_traitementLibraries;
    for (const QString &library : libraries) {
        QAction *item = menu->addAction(menuText(assignCaption(library)));
        item->setToolTip(library);
        // The panel may be gone before an entry is chosen. The QPointer is then null, and assign
        // does nothing.
        QPointer<TActStimTrait> target = panel;
        connect(item, &QAction::triggered, this,
                [this, target, library] { pages::runCommand(this, [&] { assign(target, library); }); });
    }
    // A single disabled entry says why there is nothing to choose, and also keeps the menu from
    // being empty, so that openLibraryMenu still opens it.
    if (libraries.isEmpty())
        menu->addAction(noLibraryMessage(panel->function().GENRE()))->setEnabled(false);
}

void FunctionArea::openLibraryMenu(TActStimTrait *panel, const QPoint &globalPosition)
{
    fillLibraryMenu(m_libraryMenu, panel);
    if (!m_libraryMenu->isEmpty())
        m_libraryMenu->popup(globalPosition);
}

void FunctionArea::openFunctionMenu(TActStimTrait *panel, const QPoint &globalPosition)
{
    // Sets m_menuPanel, so the edit and delete entries act on this panel. For the empty area it is
    // null, and the menu is still opened for its add entries.
    updateActions(panel);
    fillLibraryMenu(m_assignMenu, panel);
    m_functionMenu->popup(globalPosition);
}

// ---------------------------------------------------------------- drops

void FunctionArea::dropOnPanel(const QString &draggedName, TActStimTrait *target)
{
    // Panels are looked up by name among those on show. An unknown name or a drop on the panel
    // itself changes nothing.
    TActStimTrait *dragged = m_list->panelNamed(draggedName);
    if (!dragged || dragged == target)
        return;
    // The panel edits the copy from now on, its selectors included.
    dragged->setFunction(moveBefore(dragged->function(), target->function()));
    // Gives the list the order the document has just received.
    m_list->movePanelBefore(dragged, target);
    Q_EMIT functionsChanged();
}

void FunctionArea::dropOnEmptyArea(const QString &draggedName)
{
    TActStimTrait *dragged = m_list->panelNamed(draggedName);
    if (!dragged)
        return;
    // As in dropOnPanel, the panel takes the element returned by the move, which is now the last
    // function of the block.
    dragged->setFunction(moveToEnd(dragged->function()));
    m_list->movePanelToEnd(dragged);
    Q_EMIT functionsChanged();
}

void FunctionArea::moveToBlock(TActStimTrait *panel, const TXMLBLOCType &target, bool keepOriginal)
{
    if (!panel)
        return;
    description::moveToBlock(panel->function(), target, keepOriginal);
    // Builds all the panels of the block on show again, so a moved function disappears from it and
    // a kept original stays. `panel` is no longer valid after this.
    showBlock(m_block);
}

} // namespace tavilo::description
