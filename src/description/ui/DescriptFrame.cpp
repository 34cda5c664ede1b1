/*
 * Runs the description page: a trial type chosen in the selector fills the block tree, and the
 * tree's current item decides which function panels are shown. Commands reach the document through
 * the free functions of this namespace; the handlers here check the selection, make the call, then
 * redraw the part of the page that changed. m_trialType, m_position and m_blockPath record where
 * the user is, while m_trialTypeCopy and m_blockCopy hold what was copied. Adding, deleting,
 * replacing or renaming a trial type also asks the other pages to reload. Menu actions are shared
 * between menus, so their enabled state is worked out just before a menu opens.
 */
#include "description/ui/DescriptFrame.h"

#include "description/Addresses.h"
#include "description/Blocks.h"
#include "description/GlobalView.h"
#include "description/MenuStates.h"
#include "description/Regeneration.h"
#include "description/TrialTypes.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/BlocDefForm.h"
#include "description/ui/BlockTree.h"
#include "description/ui/DescriptionIcons.h"
#include "description/ui/FunctionArea.h"
#include "description/ui/FunctionList.h"
#include "description/ui/TrialTypeSelector.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QAction>
#include <QComboBox>
#include <QScopeGuard>
#include <QDesktopServices>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tavilo::description {

using namespace document;

namespace {

const shell::Configuration &configuration()
{
    return shell::programConfiguration();
}

} // namespace

DescriptFrame::DescriptFrame(const FunctionEditors &editors, QWidget *parent)
    : QWidget(parent)
    , m_selector(new TrialTypeSelector(this))
    , m_tree(new BlockTree(this))
    , m_functions(new FunctionArea(editors, this))
    , m_definition(new TBlocDefForm(this))
{
    setObjectName(QStringLiteral("DescriptFrame"));
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 0, 4);
    leftLayout->addWidget(m_selector);
    leftLayout->addWidget(m_tree, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(m_functions);
    // The start sizes of 300 and 600 are in the same 1:2 ratio as the stretch factors, so the
    // function area keeps about twice the width of the tree when the page grows.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({300, 600});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Needs m_functions to exist already, since the menus take over its add, edit and delete
    // actions.
    buildMenus();

    connect(m_selector, &TrialTypeSelector::trialTypeSelected, this,
            [this](int index) { pages::runCommand(this, [&] { selectTrialType(index); }); });
    connect(m_selector, &TrialTypeSelector::renameCommitted, this,
            [this](const QString &text) { pages::runCommand(this, [&] { commitRename(text); }); });
    // The trial-type menu has no aboutToShow handler, unlike the block and tools menus, so its
    // actions are brought up to date here before it opens.
    connect(m_selector, &TrialTypeSelector::menuRequested, this, [this](const QPoint &at) {
        updateTrialTypeActions();
        m_trialTypeMenu->popup(at);
    });
    // Any change of the current item, by a click or by code, passes here, so this is the one place
    // where the tree drives the function area and m_blockPath. That is why insertedBlock only has
    // to select a block and does not fill the panels itself.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        pages::runCommand(this, [&] { showBlock(m_tree->blockOf(item)); });
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        updateBlockActions();
        // A scroll area reports the menu position in the coordinates of its viewport, not of the
        // widget itself, hence the mapping through viewport().
        m_blockMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    // The tree asks this about a dragged panel. A name without a panel in the function area is
    // turned down, and so is a Stimulus ("S"): only the other kinds can go to another block by a
    // drop on the tree.
    m_tree->acceptsPanel = [this](const QString &name) {
        const TActStimTrait *panel = m_functions->panelNamed(name);
        return panel && panel->function().GENRE() != QLatin1String("S");
    };
    connect(m_tree, &BlockTree::panelDropped, this, &DescriptFrame::panelDropped);
}

DescriptFrame::~DescriptFrame() = default;

// ---------------------------------------------------------------- menus

QAction *DescriptFrame::action(const QString &text, const QString &name, void (DescriptFrame::*command)())
{
    // The member pointer is captured by value, so this one slot body serves all the commands
    // without parameters. The page owns the action.
    auto *item = new QAction(text, this);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, [this, command] { pages::runCommand(this, [&] { (this->*command)(); }); });
    return item;
}

// Creates each action once and puts the same QAction objects into several menus. Enabling or
// disabling one therefore shows wherever it appears, and a menu must refresh the states for its
// own context when it opens.
void DescriptFrame::buildMenus()
{
    m_newAction = action(QStringLiteral("Nouvelle Séquence Type"), QStringLiteral("NouvelleSTAction"),
                         &DescriptFrame::newTrialType);
    m_newAction->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_renameAction = action(QStringLiteral("Renommer cette Séquence Type"), QStringLiteral("RenommerSTAction"),
                            &DescriptFrame::renameTrialType);
    m_deleteAction = action(QStringLiteral("Supprimer cette Séquence Type"), QStringLiteral("SupprimerSTAction"),
                            &DescriptFrame::deleteTrialType);
    m_deleteAction->setIcon(descriptionIcon(QStringLiteral("delete_edit")));
    m_copyAction = action(QStringLiteral("Copier cette Séquence Type"), QStringLiteral("CopierSTAction"),
                          &DescriptFrame::copyTrialType);
    m_replaceAction = action(QStringLiteral("Remplacer cette Séquence Type par la Séquence Type copiée"),
                             QStringLiteral("RemplacerSTAction"), &DescriptFrame::replaceTrialType);
    m_globalViewAction = action(QStringLiteral("Vue globale de cette Séquence Type..."),
                                QStringLiteral("VueGlobaleSTAction"), &DescriptFrame::showGlobalView);
    m_globalViewAction->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    m_defineAction = action(QStringLiteral("Définir ce Bloc"), QStringLiteral("DefinirBlocAction"),
                            &DescriptFrame::defineBlock);
    m_insertBeforeAction = action(QStringLiteral("Inserer un Bloc avant"), QStringLiteral("InsererAvantAction"),
                                  &DescriptFrame::insertBefore);
    m_insertAfterAction = action(QStringLiteral("Insérer un Bloc après"), QStringLiteral("InsererApresAction"),
                                 &DescriptFrame::insertAfter);
    m_includeAction = action(QStringLiteral("Inclure un Bloc"), QStringLiteral("InclureBlocAction"),
                             &DescriptFrame::includeBlock);
    m_copyBlockAction = action(QStringLiteral("Copier ce Bloc"), QStringLiteral("CopierBlocAction"),
                               &DescriptFrame::copyBlock);
    m_pasteBlockAction = action(QStringLiteral("Coller le Bloc"), QStringLiteral("CollerBlocAction"),
                                &DescriptFrame::pasteBlock);
    m_deleteBlockAction = action(QStringLiteral("Supprimer ce Bloc"), QStringLiteral("SupprimerBlocAction"),
                                 &DescriptFrame::deleteBlock);
    m_copyAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    const QList<QAction *> trialTypeActions = {m_newAction, m_renameAction, m_deleteAction,
                                               m_copyAction, m_replaceAction, m_globalViewAction};
    // These three belong to FunctionArea, which also sets their enabled state in its
    // updateActions. The page only shows them in its menus.
    const QList<QAction *> addActions = {m_functions->addActionAction(), m_functions->addTraitementAction(),
                                         m_functions->addStimulusAction()};

    m_trialTypeMenu = new QMenu(this);
    m_trialTypeMenu->setObjectName(QStringLiteral("SequenceTypeMenu"));
    m_trialTypeMenu->addActions(trialTypeActions);

    m_blockMenu = new QMenu(this);
    m_blockMenu->setObjectName(QStringLiteral("BlocMenu"));
    m_blockMenu->addActions({m_defineAction, m_insertBeforeAction, m_insertAfterAction, m_includeAction});
    m_blockMenu->addSeparator();
    m_blockMenu->addActions(addActions);
    m_blockMenu->addSeparator();
    m_blockMenu->addActions({m_copyBlockAction, m_pasteBlockAction});
    m_blockMenu->addSeparator();
    m_blockMenu->addAction(m_deleteBlockAction);
    connect(m_blockMenu, &QMenu::aboutToShow, this, &DescriptFrame::updateBlockActions);

    m_toolsMenu = new QMenu(QStringLiteral("O&utils"), this);
    m_toolsMenu->setObjectName(QStringLiteral("OutilsMenu"));
    m_toolsMenu->addActions(trialTypeActions);
    m_toolsMenu->addSeparator();
    m_toolsMenu->addActions({m_defineAction, m_deleteBlockAction, m_insertBeforeAction, m_insertAfterAction,
                             m_includeAction, m_copyBlockAction, m_pasteBlockAction});
    m_toolsMenu->addSeparator();
    m_toolsMenu->addActions(addActions);
    m_toolsMenu->addActions({m_functions->editAction(), m_functions->deleteAction()});
    connect(m_toolsMenu, &QMenu::aboutToShow, this, [this] {
        updateTrialTypeActions();
        updateBlockActions();
        // Has to come last: updateBlockActions has just passed a null panel to the function area.
        // From the tools menu, edit and delete are to act on the current panel, so it is set again
        // here.
        m_functions->updateActions(m_functions->currentPanel());
    });

    m_dropMenu = new QMenu(this);
    m_dropMenu->setObjectName(QStringLiteral("DeposerMenu"));
    // aboutToHide is emitted while the menu is still up and holds the mouse. The zero timer puts
    // followCursor off until control is back in the event loop.
    connect(m_dropMenu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, m_functions->list(), &FunctionList::followCursor); });
    QAction *move = m_dropMenu->addAction(QStringLiteral("Déplacer la fonction dans ce Bloc"));
    move->setObjectName(QStringLiteral("DeplacerFonctionAction"));
    connect(move, &QAction::triggered, this, [this] { pages::runCommand(this, [this] { finishDrop(false); }); });
    QAction *copy = m_dropMenu->addAction(QStringLiteral("Copier la fonction dans ce Bloc"));
    copy->setObjectName(QStringLiteral("CopierFonctionAction"));
    connect(copy, &QAction::triggered, this, [this] { pages::runCommand(this, [this] { finishDrop(true); }); });
}

void DescriptFrame::updateTrialTypeActions()
{
    const TrialTypeMenuState state = trialTypeMenuState(!m_trialType.isNull(), !m_trialTypeCopy.isEmpty());
    // trialTypeMenuState is told only whether there is a trial type and a copy of one, so the need
    // for an open document is added here. newTrialType tests it again.
    m_newAction->setEnabled(state.create && shell::currentDocument().isOpen());
    m_renameAction->setEnabled(state.rename);
    m_deleteAction->setEnabled(state.remove);
    m_copyAction->setEnabled(state.copy);
    m_replaceAction->setEnabled(state.replace);
    m_globalViewAction->setEnabled(state.globalView);
}

void DescriptFrame::updateBlockActions()
{
    // With no current block a null block is passed, and the rules for that case are left to
    // blockMenuState.
    const BlockMenuState state = blockMenuState(m_tree->currentBlock(), !m_blockCopy.isEmpty());
    m_defineAction->setEnabled(state.define);
    m_insertBeforeAction->setEnabled(state.insertBefore);
    m_insertAfterAction->setEnabled(state.insertAfter);
    m_includeAction->setEnabled(state.include);
    m_copyBlockAction->setEnabled(state.copy);
    m_pasteBlockAction->setEnabled(state.paste);
    m_deleteBlockAction->setEnabled(state.remove);
    // A menu opened from the tree is about a block, not about a function. The null panel leaves
    // edit and delete without a target, while the add actions still follow the block on show.
    m_functions->updateActions(nullptr);
}

// ---------------------------------------------------------------- page duties

TXMLROOTType DescriptFrame::root() const
{
    return shell::currentDocument().root();
}

void DescriptFrame::loadFromDocument()
{
    // Copies taken from another document have no place in this one.
    m_trialTypeCopy = XmlFragment();
    m_blockCopy = XmlFragment();
    reloadViews();
}

void DescriptFrame::reloadViews()
{
    // Where the user was, by place: the elements of an earlier document are
    // gone.
    const int position = m_position;
    const QString block = m_blockPath;
    // Resets m_position and m_blockPath, which is why both were copied to locals first.
    clearViews();
    const int count = root().ST().Count();
    // Keeps the position within the list: with 3 trial types an old position of 5 becomes 2, and
    // the -1 left by clearPage becomes 0, the first one. An empty list is handled apart, because
    // std::clamp must not get an upper bound (here -1) below its lower bound.
    fillSelector(count == 0 ? -1 : std::clamp(position, 0, count - 1));
    // Has to run before selectBlock, as it builds the tree in which the block is looked up. It
    // also clears m_blockPath, so the search below uses the local copy.
    selectTrialType(m_selector->currentIndex());
    if (!m_trialType.isNull() && !block.isEmpty()) {
        try {
            m_tree->selectBlock(blockAt(m_trialType, block));
        } catch (const Error &) {
            // That block is no more.
        }
    }
}

void DescriptFrame::clearPage()
{
    clearViews();
    m_trialTypeCopy = XmlFragment();
    m_blockCopy = XmlFragment();
}

void DescriptFrame::clearViews()
{
    // Uses clear rather than showBlock, because showBlock would first call commitTitleEdit on the
    // current panel, and the element behind that panel may belong to a document that has been
    // replaced.
    m_functions->clear();
    m_selector->clear();
    m_tree->clearBlocks();
    // Set only after the tree is emptied: clearing it can change the current item and so run
    // showBlock, which writes m_blockPath.
    m_position = -1;
    m_blockPath.clear();
    m_trialType = {};
    m_dropPanel = nullptr;
    m_dropTarget = {};
    m_definition->hide();
}

void DescriptFrame::refreshOnShow()
{
    // The copied trial type and block are the page's own: they stay while
    // the document is open, so that a copy can be pasted after a visit to
    // another page.
    reloadViews();
}

void DescriptFrame::rebuildPopupMenus()
{
    if (shell::currentDocument().isOpen())
        m_functions->rebuildPopupMenus(root());
}

void DescriptFrame::scrollFunctionArea(int pixels)
{
    m_functions->scrollBy(pixels);
}

// Lists the names in document order, so an index in the selector is also the position of the trial
// type under root().ST(). selectTrialType depends on this. A current of -1 selects nothing.
void DescriptFrame::fillSelector(int current)
{
    QStringList names;
    for (const TXMLSTType trialType : root().ST())
        names << trialType.NOM();
    m_selector->setNames(names, current);
}

// Makes the trial type at `index` the current one, or none for -1. Any other index must be within
// root().ST(), since it is not checked here.
void DescriptFrame::selectTrialType(int index)
{
    m_position = index;
    m_blockPath.clear();
    m_trialType = index >= 0 ? root().ST().Items(index) : TXMLSTType();
    // Done while the old tree still stands: showBlock lets the current panel commit a title being
    // edited before the panels are dropped and the tree is built anew.
    m_functions->showBlock({});
    if (m_trialType.isNull())
        m_tree->clearBlocks();
    else
        m_tree->showTrialType(m_trialType);
}

void DescriptFrame::showBlock(const TXMLBLOCType &block)
{
    // An empty path stands for no block, and reloadViews then leaves the selection as the tree
    // made it.
    m_blockPath = block.isNull() ? QString() : blockPath(block);
    m_functions->showBlock(block);
}

void DescriptFrame::refreshOtherPages()
{
    // This page is not in the list, since the callers have already redrawn it themselves.
    for (pages::PageId page : {pages::PageId::Organisation, pages::PageId::Simulation, pages::PageId::ExecutionOptions,
                               pages::PageId::Execution, pages::PageId::Inspection})
        Q_EMIT pages::ProgramEvents::instance().reloadRequested(page);
}

void DescriptFrame::showTrialTypeAt(int position, const QStringList &messages)
{
    // The page is redrawn before the messages are reported, so what the user sees behind them
    // already matches the document. `position` goes straight to selectTrialType and must be -1 or
    // an existing index.
    fillSelector(position);
    selectTrialType(position);
    reportMessages(messages);
    refreshOtherPages();
}

void DescriptFrame::reportMessages(const QStringList &messages)
{
    for (const QString &message : messages)
        pages::inform(this, message);
}

// ---------------------------------------------------------------- trial types

void DescriptFrame::newTrialType()
{
    if (!shell::currentDocument().isOpen())
        return;
    // The description:: prefix is needed here and in the other commands of the same name: inside
    // the class the bare name would find the member function, which takes no such argument.
    description::newTrialType(root());
    // The new trial type is looked for in last place: with 4 trial types after the call, position
    // 3 is shown.
    showTrialTypeAt(root().ST().Count() - 1, {});
    // Tells commitRename that the name under edit is the proposed one. It is set before the edit
    // starts, as the commit may come at any time after that.
    m_newTrialType = true;
    m_selector->startRename(true);
}

void DescriptFrame::renameTrialType()
{
    if (m_trialType.isNull())
        return;
    // A creation whose name was never committed can leave the flag set. Without this reset,
    // commitRename would treat a plain rename as the naming of a new trial type.
    m_newTrialType = false;
    m_selector->startRename(false);
}

void DescriptFrame::commitRename(const QString &text)
{
    // The flag is read and cleared in one step, so it counts for one commit only, whichever way
    // this method is left.
    const bool created = std::exchange(m_newTrialType, false);
    // Ends the edit on every way out, the early returns and an exception from renameTrialType
    // included, so the selector is not left in rename mode.
    const auto done = qScopeGuard([this] { m_selector->endRename(); });
    // An empty name changes nothing, without a word.
    if (m_trialType.isNull() || text.isEmpty())
        return;
    // A new trial type left as it was proposed keeps its name without a word.
    if (created && text == m_trialType.NOM())
        return;
    const QStringList messages =
        description::renameTrialType(root(), m_trialType, text, configuration().RepManips);
    // The caption is read back from the element instead of being taken from `text`, so the
    // selector shows what the document holds. Only this entry changes, which leaves the tree and
    // the panels as they were.
    m_selector->combo()->setItemText(m_selector->currentIndex(), m_trialType.NOM());
    reportMessages(messages);
    refreshOtherPages();
}

void DescriptFrame::deleteTrialType()
{
    if (m_trialType.isNull())
        return;
    const QStringList messages =
        description::deleteTrialType(root(), positionOf(root(), m_trialType), configuration().RepManips);
    // No trial type is selected after a deletion: -1 gives a null m_trialType and empties the tree
    // and the panels.
    showTrialTypeAt(-1, messages);
}

void DescriptFrame::copyTrialType()
{
    if (!m_trialType.isNull())
        m_trialTypeCopy = XmlFragment(m_trialType);
}

void DescriptFrame::replaceTrialType()
{
    if (m_trialType.isNull() || m_trialTypeCopy.isEmpty())
        return;
    // Filled by the call below and reported only once the page has been redrawn.
    QStringList messages;
    description::replaceTrialType(root(), positionOf(root(), m_trialType), m_trialTypeCopy,
                                  configuration().RepManips, messages);
    showTrialTypeAt(root().ST().Count() - 1, messages);
}

void DescriptFrame::showGlobalView()
{
    if (m_trialType.isNull())
        return;
    // The view is written to a file and handed to the desktop to open. When openUrl returns false
    // the file is still there, so the status message gives its path.
    const QString path =
        writeGlobalView(root(), m_trialType, configuration().RepRacine, configuration().RepManips);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        Q_EMIT pages::ProgramEvents::instance().statusMessage(
            QStringLiteral("Aucun programme n'ouvre les pages HTML : la vue globale est dans %1").arg(path));
    }
}

// ---------------------------------------------------------------- blocks

void DescriptFrame::defineBlock()
{
    TXMLBLOCType block = m_tree->currentBlock();
    // Tests the rule again on the block that is current now. Only `define` is read, so false is
    // good enough for whether a copied block exists.
    if (!blockMenuState(block, false).define)
        return;
    QStringList channels;
    try {
        channels = channelTable(root(), configuration()).column(hardware::TInfoCanaux::Name);
    } catch (const Error &) {
        // The names are offered for convenience; any text is taken.
    }
    m_definition->setDefinition(definitionOf(block), channels);
    // Declared before the dialog runs, so it fires after defineBlock has written the new
    // definition, and likewise on cancel or on an exception. The block is asked from the tree
    // again at that moment, and showBlock also renews the header, which contains the block's name.
    const auto refresh = qScopeGuard([this] {
        m_tree->refreshNames();
        m_functions->showBlock(m_tree->currentBlock());
    });
    if (pages::execFadingIn(m_definition) == QDialog::Accepted)
        description::defineBlock(block, m_definition->definition());
}

void DescriptFrame::insertedBlock(const TXMLBLOCType &block)
{
    // The tree is rebuilt first, because selectBlock can only find an item that exists. The
    // selection then brings up the panels through currentItemChanged.
    m_tree->showTrialType(m_trialType);
    m_tree->selectBlock(block);
}

void DescriptFrame::insertBefore()
{
    // The document is changed first, and the block returned by the call becomes the current one.
    insertedBlock(insertBlockBefore(m_tree->currentBlock()));
}

void DescriptFrame::insertAfter()
{
    insertedBlock(insertBlockAfter(m_tree->currentBlock()));
}

void DescriptFrame::includeBlock()
{
    insertedBlock(description::includeBlock(m_tree->currentBlock()));
}

void DescriptFrame::copyBlock()
{
    const TXMLBLOCType block = m_tree->currentBlock();
    // Without a current block an earlier copy stays as it is.
    if (!block.isNull())
        m_blockCopy = XmlFragment(block);
}

void DescriptFrame::pasteBlock()
{
    const TXMLBLOCType block = m_tree->currentBlock();
    if (block.isNull() || m_blockCopy.isEmpty())
        return;
    // The paste goes to the current block. m_blockCopy is not emptied, so the same copy can be
    // pasted again elsewhere.
    description::pasteBlock(block, m_blockCopy.as<TXMLBLOCType>());
    // It is the target of the paste that gets selected again, not the copy.
    insertedBlock(block);
}

void DescriptFrame::deleteBlock()
{
    const TXMLBLOCType block = m_tree->currentBlock();
    // canDeleteBlock comes first, so the user is not asked about a block that cannot be deleted.
    if (!canDeleteBlock(block)
        || !pages::prompts().confirm(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce bloc ?"),
                                     pages::MessageKind::Information))
        return;
    // The panels refer to functions of this block, so they go before it does. A title still being
    // edited is committed while its element is in the document.
    m_functions->showBlock({});
    const QStringList messages = description::deleteBlock(block, configuration().RepManips);
    m_tree->showTrialType(m_trialType);
    reportMessages(messages);
}

// ---------------------------------------------------------------- drops on the tree

void DescriptFrame::panelDropped(const QString &panelName, QTreeWidgetItem *item, const QPoint &globalPosition)
{
    // popup returns at once, so the panel and the target wait in members until finishDrop runs
    // from the chosen entry. The panel may be destroyed meanwhile; the QPointer then turns null. A
    // menu closed without a choice leaves both values to be overwritten by the next drop.
    m_dropPanel = m_functions->panelNamed(panelName);
    m_dropTarget = m_tree->blockOf(item);
    if (m_dropPanel && !m_dropTarget.isNull())
        m_dropMenu->popup(globalPosition);
}

void DescriptFrame::finishDrop(bool keepOriginal)
{
    // Both are taken out before the move, so one drop is carried out at most once. moveToBlock
    // rebuilds the panels, after which `panel` must not be used.
    const QPointer<TActStimTrait> panel = std::exchange(m_dropPanel, nullptr);
    const TXMLBLOCType target = std::exchange(m_dropTarget, {});
    if (panel && !target.isNull())
        m_functions->moveToBlock(panel, target, keepOriginal);
}

} // namespace tavilo::description
