// Widget tests of the "Description (F3)" page: one per kind of interaction
// (the selector's rename, the tree's menu and dialog, the panels' drag and
// drop, the channel menu of a selector). The rules themselves have their
// model tests.

#include "support/ModalDialogs.h"
#include "support/SavedProgramConfiguration.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include "description/Addresses.h"
#include "description/TrialTypes.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/BlocDefForm.h"
#include "description/ui/BlockTree.h"
#include "description/ui/DescriptFrame.h"
#include "description/ui/ES.h"
#include "description/ui/FunctionArea.h"
#include "description/ui/FunctionList.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;
using tavilo::test::answerNextDialog;
using tavilo::test::child;

namespace {

// Every test of the class starts from this text. Trial type A has begin, normal and end blocks,
// reached by the paths "1", "2" and "3"; block "2" holds functions a, b, c and the nested block
// "2.1", which starts empty. "a" already writes to Force, while b's output is free and c is of
// GENRE S. Type B supplies a second name to clash with, and session S1 refers to A by name, so a
// rename has to reach it. The tests rely on these positions and counts.
const QByteArray kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="Essais"><DUMMYNODEEXPE /></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" />
  <CTRLSAN AMPLITUDE="-10-10V" />
  <CTRLESNUM FE="1000" />
  <EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
  <ST NOM="A" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="BLOC - DEBUT" GENRE="DEBUT" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" />
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="A" TITRE="a" FICHIER="Transfert" DUREE="0"><SORTIE NOM="Force" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="A" TITRE="b" FICHIER="Transfert" DUREE="0"><SORTIE NOM="" /><ADBASIC /><PASCAL /></FONCTION>
      <FONCTION GENRE="S" TITRE="c" FICHIER="" DUREE="0"><SORTIE NOM="" /><ADBASIC /><PASCAL /></FONCTION>
      <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" />
    </BLOC>
    <BLOC NOM="BLOC - FIN" GENRE="FIN" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" />
  </ST>
  <ST NOM="B" FULLSCREEN="0" STATUSBAR="1" />
  <SESSION NOM="S1"><ESSAI NOMST="A" MODEDEM="Manuel" ETAT="NON EFFECTUE" /></SESSION>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="0" UseNOMSESSION="0" UseNUMSESSION="1" UseNUMESSAI="1" />
</ROOT>
)";

// Plays a drag and drop by sending the events straight to the target, with no real QDrag and its
// loop. The drop follows only an accepted enter, as in Qt, so a refused drag shows up as an
// unchanged document. `at` is in the target's own coordinates.
void drop(QWidget *target, const QPoint &at, const QString &panelName)
{
    QMimeData data;
    // The payload is just the panel's object name, such as "Fonction_1"; the receiver has to find
    // the panel from it.
    data.setData(FunctionPanelMimeType, panelName.toUtf8());
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

// Reads the functions' titles from the document rather than from the panels, so the tests check
// the stored order and not just what is displayed.
QStringList titles(const TXMLBLOCType &block)
{
    QStringList result;
    for (const TXMLFONCTIONType function : block.FONCTION())
        result << function.TITRE();
    return result;
}

} // namespace

// QTest runs init() before and cleanup() after each slot, so every test has a fresh page and a
// freshly loaded document. The current document, the program configuration and the decimal
// separator are global, which is why both ends have to handle them.
class DescriptFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectorRenamesInPlaceAndRefusesSharedNames();
    void aRefusedNameLeavesTheTextBoxAlive();
    void treeMenuStatesAndTheDefinitionDialog();
    void copiesOutliveAVisitToAnotherPage();
    void panelsReorderByDropAndMoveOntoTheTree();
    void channelMenuFollowsTheTransferRule();
    void deletingAFunctionClearsTheCurrentPanel();
    void hoverTreeAndSelectorStayReadable();

private:
    // Looks the trial type up by position on each call, so it still finds the first one after a
    // rename.
    TXMLSTType trialType() const { return shell::currentDocument().root().ST().Items(0); }
    // Paths count from one: "2.1" is the first sub-block of the second block. The selection goes
    // through the tree, and the function panels of that block are what panel() finds afterwards.
    void selectBlock(const QString &path)
    {
        m_page->findChild<BlockTree *>()->selectBlock(blockAt(trialType(), path));
    }
    // Panels are named from zero in the order they had when the block was shown. The name stays
    // with a panel when it is moved, so after a drop panel(1) need not be the second one on
    // screen.
    TActStimTrait *panel(int n) const
    {
        return m_page->functionArea()->panelNamed(QStringLiteral("Fonction_%1").arg(n));
    }

    // Made before init() touches the configuration and released last in cleanup(). Members are
    // destroyed in reverse order, so the page would go first even without the explicit resets.
    std::unique_ptr<test::SavedProgramConfiguration> m_saved;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<DescriptFrame> m_page;
};

// Builds the surroundings first, then the page: configuration, prompts and document must all be in
// place by the time the page loads. It also checks the two messages about missing libraries, since
// each page gives them at the start.
void DescriptFrameTest::init()
{
    m_saved = std::make_unique<test::SavedProgramConfiguration>();
    // Has to exist before the menus are built below, because that already produces messages.
    m_prompts = std::make_unique<test::ScriptedPrompts>();
    m_directory = std::make_unique<QTemporaryDir>();
    shell::Configuration &c = shell::programConfiguration();
    c.ShowAlphaBlending = false;
    // QTemporaryDir::path() has no trailing slash, and the folder settings here all end in one.
    c.RepManips = m_directory->path() + QLatin1Char('/');
    c.RepRacine = QStringLiteral(TAVILO_RESOURCE_DIR "/");
    c.RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
    // Actions and treatments are both looked for in the new, empty directory, which is what brings
    // up the two messages checked below.
    c.RepActions = c.RepManips;
    c.RepTraitements = c.RepManips;
    // Fixes the separator so that numbers do not depend on the machine's locale; cleanup() undoes
    // it.
    platform::setDecimalSeparator(u'.');
    shell::currentDocument().loadFromBytes(kDocument, m_directory->filePath(QStringLiteral("essais.tvl")));
    m_page = std::make_unique<DescriptFrame>();
    m_page->resize(900, 600);
    // A child of a hidden window is never reported visible, so without this the isVisible() checks
    // in the tests would fail.
    m_page->show();
    m_page->loadFromDocument();
    m_page->rebuildPopupMenus();
    // The experiments directory holds no library: both are said, once.
    QCOMPARE(m_prompts->messages,
             QStringList({QStringLiteral("Aucun fichier \"Action\" n'est présent !"),
                          QStringLiteral("Aucun fichier \"Traitement\" n'est présent !")}));
    // A second rebuild must not repeat the messages: the count stays at two.
    m_page->rebuildPopupMenus();
    QCOMPARE(m_prompts->messages.size(), 2);
    // The tests count messages from zero.
    m_prompts->messages.clear();
}

// Takes things down in the opposite order: the page goes first, while the document and the prompts
// it works with still exist, and the saved configuration goes last.
void DescriptFrameTest::cleanup()
{
    m_page.reset();
    // Lets events that are still queued run before the document is closed.
    QApplication::processEvents();
    shell::currentDocument().close();
    platform::resetDecimalSeparator();
    // Already null after aRefusedNameLeavesTheTextBoxAlive(), which releases it itself; reset()
    // then does nothing.
    m_prompts.reset();
    m_directory.reset();
    m_saved.reset();
}

// Follows one text box through its outcomes: accepted, refused, empty, cancelled, and naming a new
// type. The message count is never cleared on the way, so it stays at 1 after the single refusal.
void DescriptFrameTest::selectorRenamesInPlaceAndRefusesSharedNames()
{
    auto *combo = child<QComboBox>(m_page.get(), "STCombo");
    auto *edit = child<QLineEdit>(m_page.get(), "STRenameEdit");
    auto *label = child<QLabel>(m_page.get(), "NomSTLabel");
    // Replaces the whole text and confirms it with Return. The box may be hidden only once the
    // event loop has run, hence the wait before anything else is checked.
    const auto type = [&](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(edit->isHidden());
    };
    QCOMPARE(combo->count(), 2);
    QCOMPARE(label->text(), QStringLiteral("[ A ]"));
    QVERIFY(edit->isHidden());

    child<QAction>(m_page.get(), "RenommerSTAction")->trigger();
    QVERIFY(edit->isVisible());
    QVERIFY(combo->isHidden());
    // The old name comes up selected, so typing replaces it.
    QCOMPARE(edit->selectedText(), QStringLiteral("A"));
    type(QStringLiteral("Rapide"));
    QVERIFY(combo->isVisible());
    QCOMPARE(trialType().NOM(), QStringLiteral("Rapide"));
    QCOMPARE(combo->itemText(0), QStringLiteral("Rapide"));
    QCOMPARE(label->text(), QStringLiteral("[ Rapide ]"));
    // Trials refer to their type by name, so the rename must be carried into the sessions too.
    QCOMPARE(shell::currentDocument().root().SESSION().Items(0).ESSAI().Items(0).NOMST(), QStringLiteral("Rapide"));

    // A name another trial type has, in other capitals, is refused with a
    // message; the selector and the tree stay on the trial type renamed.
    child<QAction>(m_page.get(), "RenommerSTAction")->trigger();
    type(QStringLiteral("b"));
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(trialType().NOM(), QStringLiteral("Rapide"));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("Rapide"));
    QCOMPARE(label->text(), QStringLiteral("[ Rapide ]"));
    // Type A has three top-level blocks and type B none, so a tree that had jumped to B would show
    // 0 here.
    QCOMPARE(m_page->findChild<QTreeWidget *>()->topLevelItemCount(), 3);

    // An empty name changes nothing and says nothing; Escape gives the name back.
    child<QAction>(m_page.get(), "RenommerSTAction")->trigger();
    type(QString());
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(trialType().NOM(), QStringLiteral("Rapide"));
    child<QAction>(m_page.get(), "RenommerSTAction")->trigger();
    edit->setText(QStringLiteral("Autre"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QTRY_VERIFY(edit->isHidden());
    QCOMPARE(trialType().NOM(), QStringLiteral("Rapide"));

    // A new trial type is named at once; what is typed is taken as typed,
    // never completed from the other names.
    child<QAction>(m_page.get(), "NouvelleSTAction")->trigger();
    // The new type joins A and B in the selector and is shown at once. It also has three top-level
    // blocks, so the tree count is the same as for A.
    QCOMPARE(combo->count(), 3);
    QVERIFY(edit->isVisible());
    QCOMPARE(label->text(), QStringLiteral("[ Nouvelle Séquence Type ]"));
    QCOMPARE(edit->selectedText(), QStringLiteral("ST_NUM"));
    QCOMPARE(m_page->findChild<QTreeWidget *>()->topLevelItemCount(), 3);
    edit->clear();
    // Real key strokes are needed here, since setText() would not set off a completion. With
    // "Rapide" in the list, a completing box would turn "Rap" into "Rapide".
    QTest::keyClicks(edit, QStringLiteral("Rap"));
    QCOMPARE(edit->text(), QStringLiteral("Rap"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(label->text(), QStringLiteral("[ Rap ]"));
    QCOMPARE(shell::currentDocument().root().ST().Items(2).NOM(), QStringLiteral("Rap"));
}

// The refusal box runs its own event loop while the key that ended the
// typing is still being handled: the text box must outlive it (it was
// deleted under its own key event, and the program died).
void DescriptFrameTest::aRefusedNameLeavesTheTextBoxAlive()
{
    // Records the message like its base class, then runs the event loop inside the call as a real
    // message box would. This recreates the moment at which the text box could be deleted under
    // its own key event.
    struct ModalPrompts : test::ScriptedPrompts
    {
        void message(QWidget *parent, const QString &text, pages::MessageKind kind) override
        {
            ScriptedPrompts::message(parent, text, kind);
            // What a modal box's loop does meanwhile.
            QCoreApplication::processEvents();
            // processEvents() alone does not carry out deferred deletions, so they are sent
            // explicitly; the null receiver means those of every object.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // The prompts object is handed to nobody and works simply by existing, so the old one is
    // released before the new one is made and the two never overlap.
    m_prompts.reset();
    auto prompts = std::make_unique<ModalPrompts>();
    // Both ways of opening the box are tried: naming a new type, then renaming it. Each time "a"
    // clashes with the existing "A".
    for (const char *command : {"NouvelleSTAction", "RenommerSTAction"}) {
        child<QAction>(m_page.get(), command)->trigger();
        // A QPointer turns null when its object is deleted, which lets the checks below notice a
        // lost box without touching freed memory.
        const QPointer<QLineEdit> edit = child<QLineEdit>(m_page.get(), "STRenameEdit");
        QVERIFY(edit && edit->isVisible());
        edit->setText(QStringLiteral("a"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The count runs on over both rounds: one message after the new type, two after the
        // rename.
        QTRY_COMPARE(prompts->messages.size(), command[0] == 'N' ? 1 : 2);
        // The key event is over by now; a deletion put off until then would take effect here,
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(edit);
        QVERIFY(edit->isHidden());
        QTest::qWait(50); // the cursor's blink timer
    }
    // Neither refusal changed the new type, which keeps the name it was created with.
    QCOMPARE(shell::currentDocument().root().ST().Items(2).NOM(), QStringLiteral("ST_NUM"));
}

// A copied trial type and a copied block are held apart from the page's display: refreshing keeps
// them, clearPage() drops them.
void DescriptFrameTest::copiesOutliveAVisitToAnotherPage()
{
    auto enabled = [&](const char *name) { return child<QAction>(m_page.get(), name)->isEnabled(); };
    child<QAction>(m_page.get(), "CopierSTAction")->trigger();
    selectBlock(QStringLiteral("2"));
    child<QAction>(m_page.get(), "CopierBlocAction")->trigger();

    // Another page, then back: the page is shown again.
    m_page->refreshOnShow();
    selectBlock(QStringLiteral("2.1"));
    // The commands' states are worked out when a menu is about to show. Emitting the signal
    // updates them without opening a menu.
    Q_EMIT m_page->toolsMenu()->aboutToShow();
    QVERIFY(enabled("RemplacerSTAction"));
    QVERIFY(enabled("CollerBlocAction"));
    child<QAction>(m_page.get(), "CollerBlocAction")->trigger();
    // Block "2.1" had no functions, so the three titles can only come from the pasted copy of "2".
    QCOMPARE(titles(blockAt(trialType(), QStringLiteral("2.1"))), QStringList({"a", "b", "c"}));

    // Closing the document forgets them.
    m_page->clearPage();
    m_page->loadFromDocument();
    // The same kind of block as was copied is selected again, so the commands can be disabled only
    // for want of a copy.
    selectBlock(QStringLiteral("2"));
    Q_EMIT m_page->toolsMenu()->aboutToShow();
    QVERIFY(!enabled("RemplacerSTAction"));
    QVERIFY(!enabled("CollerBlocAction"));
}

// The mouse's highlight is on one panel at most, whatever events were
// missed; the tree shows the nesting of plain blocks and where a drop goes;
// the trial-type button stays where it is whatever the name.
void DescriptFrameTest::hoverTreeAndSelectorStayReadable()
{
    selectBlock(QStringLiteral("2"));
    // Sends an enter event to one widget and nothing to the one entered before, which imitates a
    // mouse moving too fast for the leave event.
    const auto enter = [](QWidget *widget) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &event);
    };
    enter(panel(0));
    QVERIFY(panel(0)->isHovered());
    enter(panel(1)); // left too fast: no leave event for the first
    QVERIFY(panel(1)->isHovered());
    QVERIFY(!panel(0)->isHovered());
    // The panel's delete button goes with the highlight, so it must disappear from the panel that
    // lost it.
    QVERIFY(!panel(0)->findChild<QToolButton *>(QStringLiteral("Supprimer"))->isVisible());
    QEvent leave(QEvent::Leave);
    // Only the list gets the leave event; the highlighted panel has to be cleared through it.
    QApplication::sendEvent(m_page->functionArea()->list(), &leave); // out of the list at once
    QVERIFY(!panel(1)->isHovered());
    // A menu opened on a panel took the mouse elsewhere: no leave came.
    enter(panel(2));
    // The real cursor is put above and to the left of the panel before the menu announces its
    // closing, so a look at the mouse position at that point finds it outside.
    QCursor::setPos(panel(2)->mapToGlobal(QPoint(-50, -50)));
    Q_EMIT child<QMenu>(m_page.get(), "FonctionMenu")->aboutToHide();
    QTRY_VERIFY(!panel(2)->isHovered());

    auto *tree = m_page->findChild<BlockTree *>();
    // Tree items count from zero, so item 1 is the block at path "2" and its child 0 is "2.1".
    QTreeWidgetItem *normal = tree->topLevelItem(1);
    QTreeWidgetItem *nested = normal->child(0);
    QVERIFY(!normal->icon(0).isNull());
    // A sub-block is drawn exactly one indentation step to the right of its parent.
    QCOMPARE(tree->visualItemRect(nested).left(), tree->visualItemRect(normal).left() + tree->indentation());
    QMimeData data;
    data.setData(FunctionPanelMimeType, QByteArrayLiteral("Fonction_0"));
    const QPoint over = tree->visualItemRect(nested).center();
    QDragEnterEvent start(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // An item view receives drag events on its viewport, and visualItemRect() uses the viewport's
    // coordinates too. The enter must come first: Qt passes moves on only to a widget that
    // accepted it.
    QApplication::sendEvent(tree->viewport(), &start);
    QVERIFY(start.isAccepted());
    QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QCOMPARE(tree->dropTarget(), nested);
    // An item without a background of its own has Qt::NoBrush, so any other style means that the
    // target is marked.
    QVERIFY(nested->background(0).style() != Qt::NoBrush);
    QDragLeaveEvent away;
    QApplication::sendEvent(tree->viewport(), &away);
    // Leaving must undo both the remembered target and its colour, or a row would stay marked
    // after an abandoned drag.
    QVERIFY(!tree->dropTarget());
    QCOMPARE(nested->background(0).style(), Qt::NoBrush);

    auto *button = child<QToolButton>(m_page.get(), "STMenuButton");
    // Measured relative to the page, so that a shift of any widget in between would show.
    const QPoint place = button->mapTo(m_page.get(), QPoint(0, 0));
    // Renames through the model, behind the page's back; refreshOnShow() then makes it read the
    // long name, and processEvents() lets the layout settle before the position is compared.
    description::renameTrialType(shell::currentDocument().root(), trialType(),
                                 QStringLiteral("Une séquence type au nom vraiment très long"), m_directory->path());
    m_page->refreshOnShow();
    QApplication::processEvents();
    QCOMPARE(button->mapTo(m_page.get(), QPoint(0, 0)), place);
}

void DescriptFrameTest::treeMenuStatesAndTheDefinitionDialog()
{
    QMenu *menu = m_page->blockMenu();
    auto enabled = [&](const char *name) { return child<QAction>(m_page.get(), name)->isEnabled(); };

    // Nothing may come before the begin block, and it can be neither redefined nor deleted;
    // inserting after it is the one change open here. Paste is off because nothing has been copied
    // yet.
    selectBlock(QStringLiteral("1"));
    Q_EMIT menu->aboutToShow();
    QVERIFY(!enabled("DefinirBlocAction"));
    QVERIFY(!enabled("InsererAvantAction"));
    QVERIFY(enabled("InsererApresAction"));
    QVERIFY(!enabled("SupprimerBlocAction"));
    QVERIFY(!enabled("CollerBlocAction"));

    selectBlock(QStringLiteral("2.1")); // the last sub-block
    Q_EMIT menu->aboutToShow();
    QVERIFY(!enabled("InsererApresAction"));
    // "2.1" is the only sub-block of "2" and can still be deleted, whereas at the top level one
    // block must remain between begin and end.
    QVERIFY(enabled("SupprimerBlocAction"));
    QVERIFY(enabled("AjouterStimulusAction"));

    selectBlock(QStringLiteral("2"));
    Q_EMIT menu->aboutToShow();
    QVERIFY(!enabled("SupprimerBlocAction")); // one block between begin and end
    child<QAction>(m_page.get(), "CopierBlocAction")->trigger();
    Q_EMIT menu->aboutToShow();
    QVERIFY(enabled("CollerBlocAction"));

    // The answer must be prepared before the command is triggered, because the dialog holds up
    // trigger() until it is closed.
    answerNextDialog<TBlocDefForm>([](TBlocDefForm *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Definition du type de bloc"));
        // The second entry is the counting loop. With V, 1 and 10 filled in, it gives "Pour V
        // allant de 1 à 10" in the tree and "FOR V = 1 TO 10" in the block's code.
        child<QComboBox>(dialog, "TypeCombo")->setCurrentIndex(1);
        child<QComboBox>(dialog, "PourCombo")->setEditText(QStringLiteral("V"));
        child<QLineEdit>(dialog, "AllantDeEdit")->setText(QStringLiteral("1"));
        child<QLineEdit>(dialog, "ForAEdit")->setText(QStringLiteral("10"));
    });
    child<QAction>(m_page.get(), "DefinirBlocAction")->trigger();
    QTreeWidget *tree = m_page->findChild<QTreeWidget *>();
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Pour V allant de 1 à 10"));
    QCOMPARE(blockAt(trialType(), QStringLiteral("2")).ADBASICCODE1(), QStringLiteral("FOR V = 1 TO 10"));

    // The main window's menu holds the same commands.
    QMenu *tools = m_page->toolsMenu();
    QCOMPARE(tools->title(), QStringLiteral("O&utils"));
    Q_EMIT tools->aboutToShow();
    QVERIFY(enabled("VueGlobaleSTAction"));
    // Only a block was copied above; the copied trial type is kept separately, so there is nothing
    // to replace with.
    QVERIFY(!enabled("RemplacerSTAction"));
    QVERIFY(!enabled("EditerAction"));
}

void DescriptFrameTest::panelsReorderByDropAndMoveOntoTheTree()
{
    selectBlock(QStringLiteral("2"));
    // This is a handle on the document's block, not a snapshot: titles(block) follows every drop
    // below.
    const TXMLBLOCType block = blockAt(trialType(), QStringLiteral("2"));
    QCOMPARE(m_page->functionArea()->list()->panels().size(), 3);

    drop(panel(1), QPoint(10, 10), QStringLiteral("Fonction_1")); // on itself: nothing
    QCOMPARE(titles(block), QStringList({"a", "b", "c"}));
    // A panel dropped on another is placed before it: b goes ahead of a, and a, b, c becomes b, a,
    // c.
    drop(panel(0), QPoint(10, 10), QStringLiteral("Fonction_1"));
    QCOMPARE(titles(block), QStringList({"b", "a", "c"}));
    QCOMPARE(m_page->functionArea()->list()->panels().at(0)->objectName(), QStringLiteral("Fonction_1"));
    // The moved panel edits the copy: its selector binds the element now in
    // the document.
    QVERIFY(panel(1)->outputs().first()->slot() == block.FONCTION().Items(0).SORTIE().Items(0));

    // A point far below the last panel means the end of the list: taking b out of b, a, c and
    // adding it last gives a, c, b.
    drop(m_page->functionArea()->list(), QPoint(5, 590), QStringLiteral("Fonction_1"));
    QCOMPARE(titles(block), QStringList({"a", "c", "b"}));

    // Onto the tree: a menu asks whether to move or copy; a Stimulus is refused.
    auto *tree = m_page->findChild<BlockTree *>();
    QTreeWidgetItem *nested = tree->itemOf(blockAt(trialType(), QStringLiteral("2.1")));
    const QPoint at = tree->visualItemRect(nested).center();
    // Fonction_2 is still "c", the Stimulus, wherever it now stands in the list. Its drag is
    // refused, so no menu appears.
    drop(tree->viewport(), at, QStringLiteral("Fonction_2"));
    QVERIFY(!child<QMenu>(m_page.get(), "DeposerMenu")->isVisible());
    drop(tree->viewport(), at, QStringLiteral("Fonction_0"));
    // The menu may open only after the drop event has been dealt with, hence the wait.
    QTRY_VERIFY(child<QMenu>(m_page.get(), "DeposerMenu")->isVisible());
    child<QAction>(m_page.get(), "DeplacerFonctionAction")->trigger();
    QCOMPARE(titles(block), QStringList({"c", "b"}));
    QCOMPARE(titles(blockAt(trialType(), QStringLiteral("2.1"))), QStringList({"a"}));
    // The document has changed as soon as the command returns, but the panels may catch up later,
    // so only this check waits.
    QTRY_COMPARE(m_page->functionArea()->list()->panels().size(), 2);
}

// Opens the channel menu on b's empty output, picks a channel and follows the choice into the
// document, the generated declarations and the selector's label.
void DescriptFrameTest::channelMenuFollowsTheTransferRule()
{
    selectBlock(QStringLiteral("2"));
    TES *selector = panel(1)->outputs().first();
    // An unset selector shows four spaces rather than an empty text.
    QCOMPARE(selector->findChild<QLabel *>(QStringLiteral("Legende"))->text(), QStringLiteral("    "));
    QTest::mouseClick(selector->handle(), Qt::LeftButton);
    QMenu *menu = m_page->functionArea()->channelMenu();
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> items = menu->actions();
    // The document's two channels, Force and Led, then "temps". Channels that cannot be chosen are
    // listed but disabled.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QStringLiteral("Force"));
    QVERIFY(!items[0]->isEnabled()); // transferred by "a"
    QVERIFY(items[1]->isEnabled());
    QCOMPARE(items[2]->text(), QStringLiteral("temps"));
    QVERIFY(!items[2]->isEnabled());

    items[1]->trigger();
    const TXMLFONCTIONType function = blockAt(trialType(), QStringLiteral("2")).FONCTION().Items(1);
    QCOMPARE(function.SORTIE().Items(0).NOM(), QStringLiteral("Led"));
    // Choosing a channel also writes the declaration of its buffer into the function's VAR
    // section, not just the name of the output.
    QVERIFY(function.ADBASIC().lines(CodeSection::VAR).contains(QStringLiteral("DIM Led_TAB[1000] AS FLOAT AS FIFO")));
    // The panel is looked up again rather than reached through `selector`, since the display may
    // be rebuilt after the choice.
    QTRY_COMPARE(panel(1)->outputs().first()->findChild<QLabel *>(QStringLiteral("Legende"))->text(),
                 QStringLiteral("Led"));

    // A Stimulus's selectors open nothing.
    menu->hide();
    QTest::mouseClick(panel(2)->outputs().first()->handle(), Qt::LeftButton);
    QVERIFY(!menu->isVisible());
}

// Deletes the panel that the mouse is on, which is also the current one that the menu commands act
// upon.
void DescriptFrameTest::deletingAFunctionClearsTheCurrentPanel()
{
    selectBlock(QStringLiteral("2"));
    // Used only up to the click; after that the panel may be gone.
    TActStimTrait *doomed = panel(0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(doomed, &enter);
    // Entering a panel is enough to make it current, without a click.
    QCOMPARE(m_page->functionArea()->currentPanel(), doomed);
    child<QToolButton>(doomed, "Supprimer")->click();
    QCOMPARE(titles(blockAt(trialType(), QStringLiteral("2"))), QStringList({"b", "c"}));
    // Checked without waiting: the current panel must be forgotten at once, not when the list is
    // rebuilt, or a command could reach a deleted panel.
    QVERIFY(!m_page->functionArea()->currentPanel());

    // "Supprimer" from the main menu now finds no panel and does nothing.
    Q_EMIT m_page->toolsMenu()->aboutToShow();
    QVERIFY(!child<QAction>(m_page.get(), "SupprimerFonctionAction")->isEnabled());
    child<QAction>(m_page.get(), "SupprimerFonctionAction")->trigger();
    QCOMPARE(titles(blockAt(trialType(), QStringLiteral("2"))), QStringList({"b", "c"}));
    QTRY_COMPARE(m_page->functionArea()->list()->panels().size(), 2);
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(DescriptFrameTest)
#include "DescriptFrameTest.moc"
