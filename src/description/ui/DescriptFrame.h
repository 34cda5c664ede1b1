#pragma once

#include "description/ui/FunctionEditors.h"
#include "document/XMLClasses.h"
#include "document/XmlFragment.h"
#include "pages/DescriptionHooks.h"
#include "pages/DocumentPage.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace tavilo::description {

class BlockTree;
class FunctionArea;
class TActStimTrait;
class TBlocDefForm;
class TrialTypeSelector;

// "Description (F3)": the trial types of the document, the block tree of
// the current one and the function panels of the current block, with the
// trial-type, block and function commands and the "O&utils" menu the main
// window shows while the page is up. Every command writes through to the
// current document at once.
class DescriptFrame : public QWidget, public pages::DocumentPage, public pages::DescriptionHooks
{
    Q_OBJECT

public:
    explicit DescriptFrame(const FunctionEditors &editors = unavailableFunctionEditors(), QWidget *parent = nullptr);
    ~DescriptFrame() override;

    // DocumentPage
    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;

    // DescriptionHooks
    QMenu *toolsMenu() override { return m_toolsMenu; }
    void rebuildPopupMenus() override;
    void scrollFunctionArea(int pixels) override;

    QMenu *trialTypeMenu() const { return m_trialTypeMenu; }
    QMenu *blockMenu() const { return m_blockMenu; }
    FunctionArea *functionArea() const { return m_functions; }
    TBlocDefForm *blockDefinitionDialog() const { return m_definition; }

private:
    QAction *action(const QString &text, const QString &name, void (DescriptFrame::*command)());
    void buildMenus();
    void updateTrialTypeActions();
    void updateBlockActions();

    document::TXMLROOTType root() const;
    // The selector, the tree and the panels read again from the document,
    // where the user was; the copies are kept.
    void reloadViews();
    void clearViews();
    void fillSelector(int current);
    void selectTrialType(int index);
    void showBlock(const document::TXMLBLOCType &block);
    void refreshOtherPages();
    // After a trial type came or went: the selector on `position` (-1 for
    // none), the messages of the change, the other pages' lists.
    void showTrialTypeAt(int position, const QStringList &messages);
    void reportMessages(const QStringList &messages);

    // Trial types.
    void newTrialType();
    void renameTrialType();
    void commitRename(const QString &text);
    void deleteTrialType();
    void copyTrialType();
    void replaceTrialType();
    void showGlobalView();
    // Blocks.
    void defineBlock();
    void insertBefore();
    void insertAfter();
    void includeBlock();
    void copyBlock();
    void pasteBlock();
    void deleteBlock();
    void insertedBlock(const document::TXMLBLOCType &block);
    // A function dropped on the tree.
    void panelDropped(const QString &panelName, QTreeWidgetItem *item, const QPoint &globalPosition);
    void finishDrop(bool keepOriginal);

    TrialTypeSelector *m_selector;
    BlockTree *m_tree;
    FunctionArea *m_functions;
    TBlocDefForm *m_definition;
    document::TXMLSTType m_trialType;
    document::XmlFragment m_trialTypeCopy;
    document::XmlFragment m_blockCopy;
    QPointer<TActStimTrait> m_dropPanel;
    document::TXMLBLOCType m_dropTarget;
    bool m_newTrialType = false;
    // Where the user is, by place, kept while the document is still there:
    // a reload may come after another document replaced it.
    int m_position = -1;
    QString m_blockPath;

    QMenu *m_trialTypeMenu;
    QMenu *m_blockMenu;
    QMenu *m_toolsMenu;
    QMenu *m_dropMenu;
    QAction *m_newAction;
    QAction *m_renameAction;
    QAction *m_deleteAction;
    QAction *m_copyAction;
    QAction *m_replaceAction;
    QAction *m_globalViewAction;
    QAction *m_defineAction;
    QAction *m_insertBeforeAction;
    QAction *m_insertAfterAction;
    QAction *m_includeAction;
    QAction *m_copyBlockAction;
    QAction *m_pasteBlockAction;
    QAction *m_deleteBlockAction;
};

} // namespace tavilo::description
