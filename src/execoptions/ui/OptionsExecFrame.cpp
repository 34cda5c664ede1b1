/*
 * Lays out the execution options page and keeps its panels on one trial type. ShowOptionsPage
 * clears the page, refills the selector, then goes through SelectTrialType, which passes the index
 * to the channel and graph panels and reads the two display flags. m_selected holds that index, -1
 * for none, and the commands start from it. m_filling is true while the page sets its own
 * controls, so that their signals are not taken for choices of the user.
 */
#include "execoptions/ui/OptionsExecFrame.h"

#include "execoptions/ChannelOptions.h"
#include "execoptions/ui/ChannelPanel.h"
#include "execoptions/ui/FileNamingPanel.h"
#include "execoptions/ui/GraphsPanel.h"
#include "hardware/ChannelTable.h"
#include "pages/CommandGuard.h"
#include "pages/HelpPages.h"
#include "pages/ProgramEvents.h"
#include "pages/UserPrompts.h"
#include "pages/WrappingRow.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::execoptions {

using namespace document;

namespace {

// Asked for again at each use instead of being stored, so callers work on the document current at
// that moment.
TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// A menu caption shows the name as it is: "&" would otherwise mark a
// shortcut letter and vanish.
QString menuCaption(QString text)
{
    // "A & B" becomes "A && B", which the menu draws as "A & B". The text is a copy, so the
    // caller's name keeps its single "&".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The name in row 0 of the channel table, or an empty string when the table has no rows. The table
// is built from both the document and the program configuration.
QString firstChannelName()
{
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root(), shell::programConfiguration());
    return table.isEmpty() ? QString() : table.cell(hardware::TInfoCanaux::Name, 0);
}

} // namespace

OptionsExecFrame::OptionsExecFrame(QWidget *parent)
    : QWidget(parent)
    , m_trialTypes(new QComboBox(this))
    , m_options(new QGroupBox(QStringLiteral("  Options  "), this))
    , m_fullScreen(new QCheckBox(QStringLiteral("Affichage plein écran"), m_options))
    , m_statusBar(new QCheckBox(QStringLiteral("Affichage barre d'état"), m_options))
    , m_apply(new QToolButton(m_options))
    , m_applyMenu(new QMenu(this))
    , m_channels(new ChannelPanel(this))
    , m_naming(new FileNamingPanel(this))
    , m_graphs(new GraphsPanel(this))
{
    m_trialTypes->setObjectName(QStringLiteral("TrialTypeCombo"));
    m_options->setObjectName(QStringLiteral("OptionsGroup"));
    m_fullScreen->setObjectName(QStringLiteral("FullScreenCheck"));
    m_statusBar->setObjectName(QStringLiteral("StatusBarCheck"));
    m_apply->setObjectName(QStringLiteral("ApplyConfigButton"));
    m_applyMenu->setObjectName(QStringLiteral("ApplyConfigMenu"));

    auto *heading = new QLabel(QStringLiteral("Enregistrement, Visualisation & taille des Tampons de transfert - "
                                              "Configuration des graphes de visualisation"),
                               this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The long heading wraps rather than widening the window on a small screen.
    heading->setWordWrap(true);
    QToolButton *help = pages::makeHelpButton(this, pages::helpPageFor(pages::PageId::ExecutionOptions));
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(help);

    m_trialTypes->setMinimumContentsLength(20);
    auto *selectorRow = new QHBoxLayout;
    selectorRow->addWidget(new QLabel(QStringLiteral(" Séquence type sélectionnée :"), this));
    selectorRow->addWidget(m_trialTypes, 1);

    m_apply->setText(QStringLiteral("Appliquer cette configuration à ..."));
    // With this mode a click on the button itself emits clicked and leads to applyToAllAsked,
    // while its arrow opens the menu of single targets.
    m_apply->setPopupMode(QToolButton::MenuButtonPopup);
    m_apply->setMenu(m_applyMenu);
    auto *flagsRow = new QHBoxLayout;
    flagsRow->addWidget(m_fullScreen);
    flagsRow->addWidget(m_statusBar);
    flagsRow->addStretch();
    auto *applyRow = new QHBoxLayout;
    applyRow->addWidget(m_apply);
    applyRow->addStretch();
    auto *optionsLayout = new QVBoxLayout(m_options);
    optionsLayout->addLayout(flagsRow);
    optionsLayout->addLayout(applyRow);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(selectorRow);
    leftLayout->addWidget(m_options);
    leftLayout->addWidget(m_channels, 1);
    leftLayout->addWidget(m_naming);

    // The channels and the graphs side by side on a wide screen, the graphs
    // below the channels on a small one (the page then scrolls down).
    auto *columns = new pages::WrappingRow(this);
    columns->setObjectName(QStringLiteral("OptionsColumns"));
    // Both columns were created as children of other widgets' owner, the page; they move under the
    // wrapping row that places them.
    left->setParent(columns);
    m_graphs->setParent(columns);
    columns->addWidget(left, 2);
    columns->addWidget(m_graphs, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(headingRow);
    layout->addWidget(columns, 1);

    // This signal also comes when the code changes the index, hence the test on m_filling; -1
    // means that no entry is current.
    connect(m_trialTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            SelectTrialType(index);
    });
    // clicked is emitted for the user's action but not by setChecked, so showing the stored flags
    // does not write them back.
    connect(m_fullScreen, &QCheckBox::clicked, this, &OptionsExecFrame::flagClicked);
    connect(m_statusBar, &QCheckBox::clicked, this, &OptionsExecFrame::flagClicked);
    connect(m_apply, &QToolButton::clicked, this, &OptionsExecFrame::applyToAllAsked);
    // The entries are built each time the menu is about to open, so they follow the current trial
    // types and selection.
    connect(m_applyMenu, &QMenu::aboutToShow, this, &OptionsExecFrame::fillApplyMenu);
    // A change of channel code asks the description and simulation pages to reload.
    connect(m_channels, &ChannelPanel::codeChanged, this, [] {
        pages::ProgramEvents &events = pages::ProgramEvents::instance();
        Q_EMIT events.reloadRequested(pages::PageId::Description);
        Q_EMIT events.reloadRequested(pages::PageId::Simulation);
    });
    // Comes last, as it touches the selector, the options and the three panels.
    clearPage();
}

void OptionsExecFrame::loadFromDocument()
{
    ShowOptionsPage();
}

void OptionsExecFrame::refreshOnShow()
{
    ShowOptionsPage();
}

// Brings the page to its state without a trial type. It also forgets m_selected, so a caller that
// wants to return to the same trial type must save the index first.
void OptionsExecFrame::clearPage()
{
    const QScopedValueRollback filling(m_filling, true);
    m_selected = -1;
    m_trialTypes->clear();
    m_fullScreen->setChecked(false);
    m_statusBar->setChecked(false);
    m_options->setEnabled(false);
    m_channels->clear();
    m_naming->clear();
    m_graphs->clear();
}

void OptionsExecFrame::ShowOptionsPage()
{
    // Saved before clearPage sets it to -1.
    const int previous = m_selected;
    clearPage();
    if (!shell::currentDocument().isOpen())
        return;
    {
        // Adding the first entry to an empty combo box makes it current and emits
        // currentIndexChanged(0); without the flag, trial type 0 would be selected during the
        // filling.
        const QScopedValueRollback filling(m_filling, true);
        pages::runCommand(this, [this] {
            for (const TXMLSTType trialType : root().ST())
                m_trialTypes->addItem(trialType.NOM());
        });
        // Undoes that automatic choice, so the selector stays blank unless the earlier index is
        // restored below.
        m_trialTypes->setCurrentIndex(-1);
    }
    // The file naming belongs to the whole document, so it is loaded even when no trial type gets
    // selected.
    pages::runCommand(this, [this] { m_naming->load(firstChannelName()); });
    // The position is restored, not the name. An earlier index of 2 is taken up again with three
    // trial types, but with two of them 2 < 2 fails and the page stays without a selection.
    if (previous >= 0 && previous < m_trialTypes->count()) {
        const QScopedValueRollback filling(m_filling, true);
        m_trialTypes->setCurrentIndex(previous);
        // Called directly because the selector's handler ignores the index change while m_filling
        // is true.
        SelectTrialType(previous);
    }
}

// Expects an index of an existing trial type. Does not move the selector: it is reached either
// from the selector's own signal or after ShowOptionsPage has set it.
void OptionsExecFrame::SelectTrialType(int index)
{
    m_selected = index;
    m_channels->showTrialType(index);
    {
        // The rollback restores the former value rather than false, so the flag stays true
        // afterwards when ShowOptionsPage is the caller.
        const QScopedValueRollback filling(m_filling, true);
        pages::runCommand(this, [this, index] {
            const TXMLSTType trialType = root().ST().Items(index);
            // Only the value 1 counts as checked; flagClicked writes 1 or 0.
            m_fullScreen->setChecked(trialType.FULLSCREEN() == 1);
            m_statusBar->setChecked(trialType.STATUSBAR() == 1);
        });
    }
    m_options->setEnabled(true);
    m_graphs->showTrialType(index);
}

void OptionsExecFrame::flagClicked()
{
    if (m_filling || m_selected < 0)
        return;
    // Both flags are written whichever box was clicked, from the state the boxes now show.
    pages::runCommand(this, [this] {
        TXMLSTType trialType = root().ST().Items(m_selected);
        trialType.setFULLSCREEN(m_fullScreen->isChecked() ? 1 : 0);
        trialType.setSTATUSBAR(m_statusBar->isChecked() ? 1 : 0);
    });
}

void OptionsExecFrame::applyToAllAsked()
{
    if (m_selected < 0)
        return;
    // The change reaches all the trial types at once, so it waits for the user's agreement.
    if (pages::prompts().confirm(this,
                                 QStringLiteral("Souhaitez-vous appliquer cette configuration à toutes les "
                                                "séquences type ?"),
                                 pages::MessageKind::Information))
        applyTo(-1);
}

void OptionsExecFrame::fillApplyMenu()
{
    // Removes the entries of the last opening, which would otherwise pile up; without a selection
    // or an open document the menu stays empty.
    m_applyMenu->clear();
    if (m_selected < 0 || !shell::currentDocument().isOpen())
        return;
    m_applyMenu->addAction(QStringLiteral("Toutes les séquences type"), this, [this] { applyTo(-1); });
    m_applyMenu->addSeparator();
    pages::runCommand(this, [this] {
        int index = 0;
        for (const TXMLSTType trialType : root().ST()) {
            if (index != m_selected) {
                // The action runs long after this loop, so it captures a copy of the position.
                // With three trial types and 1 selected, the entries carry the targets 0 and 2.
                const int target = index;
                m_applyMenu->addAction(menuCaption(trialType.NOM()), this, [this, target] { applyTo(target); });
            }
            // Also counts the selected trial type that got no entry, so index remains the position
            // in the document.
            ++index;
        }
    });
}

void OptionsExecFrame::applyTo(int target)
{
    if (m_selected < 0)
        return;
    pages::runCommand(this, [this, target] {
        const TXMLSTTypeList trialTypes = root().ST();
        const TXMLSTType from = trialTypes.Items(m_selected);
        // A target of 0 or more is one position in the list; -1 goes on to the loop below.
        if (target >= 0) {
            ApplyConfiguration(from, trialTypes.Items(target));
            return;
        }
        for (const TXMLSTType to : trialTypes)
            ApplyConfiguration(from, to);
    });
}

} // namespace tavilo::execoptions
