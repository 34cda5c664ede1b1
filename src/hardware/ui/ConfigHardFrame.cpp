/*
 * Builds the hardware tabs and carries changes between their controls and the current document.
 * Loading and clearing run under m_filling, which keeps the list slots from writing back what was
 * just shown. A user's choice in a list goes through pages::runCommand to a channel operation,
 * while a request from a panel goes to m_editor and, on a true result, refills the grids. Channel,
 * serial port and digital frequency changes also ask the description and simulation pages to
 * reload; analog range and wiring choices do not.
 */
#include "hardware/ui/ConfigHardFrame.h"

#include "document/XMLClasses.h"
#include "hardware/ChannelOperations.h"
#include "hardware/edits/ChannelEdits.h"
#include "hardware/ui/ChannelGrid.h"
#include "hardware/ui/ChannelListPanel.h"
#include "hardware/ui/ChannelRows.h"
#include "hardware/ui/SerialPortPanel.h"
#include "pages/CommandGuard.h"
#include "pages/ProgramEvents.h"
#include "pages/WrappingRow.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavilo::hardware {

namespace {

// Fetched at each use instead of being kept in the frame, so that a command works on the document
// that is current when it runs.
document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// The frame holds no pointer to these pages; the requests travel through the shared ProgramEvents
// instance.
void requestTrialTypePagesReload()
{
    pages::ProgramEvents &events = pages::ProgramEvents::instance();
    Q_EMIT events.reloadRequested(pages::PageId::Description);
    Q_EMIT events.reloadRequested(pages::PageId::Simulation);
}

// The entries are the offered texts, but the document keeps the text at the same position of
// storedAnalogRanges. The two lists must therefore stay parallel: loading searches one for an
// index, and a choice reads it at the index selected in the other.
QComboBox *rangeCombo(QWidget *parent, const char *objectName)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->addItems(offeredAnalogRanges());
    return combo;
}

// A caption and its list, at the head of a tab's button row.
void addLabelled(QHBoxLayout *row, int position, const QString &caption, QWidget *field)
{
    // Each call takes two places in the row, so a second pair goes in at position 2; the stretch
    // and the buttons already there move to the right.
    row->insertWidget(position, new QLabel(caption, field->parentWidget()));
    row->insertWidget(position + 1, field);
}

} // namespace

ConfigHardFrame::ConfigHardFrame(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_editor(new ChannelEditor(this))
{
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(buildAnalogInputsTab(), QStringLiteral(" Entrées analogiques "));
    m_tabs->addTab(buildAnalogOutputsTab(), QStringLiteral(" Sorties analogiques "));
    m_tabs->addTab(buildDigitalTab(), QStringLiteral("Entrées - Sorties numériques"));
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut in the
    // tab text.
    m_tabs->addTab(buildSerialTab(), QStringLiteral("Ports séries (RS232 && CAN)"));
    m_tabs->addTab(buildInternalTab(), QStringLiteral("Canaux internes"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);

    // These connections come after the tabs because the build functions create the lists. It also
    // means that the first entry added to a range or wiring list, which makes it current, does not
    // reach a slot and write to the document.
    connect(m_inputRange, &QComboBox::currentIndexChanged, this, &ConfigHardFrame::inputRangeChosen);
    connect(m_wiring, &QComboBox::currentIndexChanged, this, &ConfigHardFrame::wiringChosen);
    connect(m_outputRange, &QComboBox::currentIndexChanged, this, &ConfigHardFrame::outputRangeChosen);
    connect(m_digitalFrequency, &QComboBox::currentIndexChanged, this, &ConfigHardFrame::digitalFrequencyChosen);
    for (SerialPortPanel *port : {m_port1, m_port2})
        connect(port, &SerialPortPanel::documentChanged, this, &requestTrialTypePagesReload);
    // Needs every grid, list and port panel to exist, so it comes last.
    clearPage();
}

// Registers the panel in m_lists, through which the grids are later filled, cleared and given
// headings; a panel created any other way would miss all three. A request for which the editor
// returns false leaves the page as it is.
ChannelListPanel *ConfigHardFrame::addChannelList(ChannelKind kind, QWidget *parent)
{
    auto *list = new ChannelListPanel(kind, parent);
    m_lists << list;
    connect(list, &ChannelListPanel::addRequested, this, [this](ChannelKind k) {
        if (m_editor->addChannel(k))
            channelsChanged();
    });
    connect(list, &ChannelListPanel::modifyRequested, this, [this](ChannelKind k, int index) {
        if (m_editor->modifyChannel(k, index))
            channelsChanged();
    });
    connect(list, &ChannelListPanel::deleteRequested, this, [this](ChannelKind k, int index) {
        if (m_editor->deleteChannel(k, index))
            channelsChanged();
    });
    return list;
}

QWidget *ConfigHardFrame::buildAnalogInputsTab()
{
    auto *tab = new QWidget(this);
    ChannelListPanel *list = addChannelList(ChannelKind::AnalogInput, tab);
    m_inputRange = rangeCombo(list, "AmplitudeEANComboBox");
    m_wiring = new QComboBox(list);
    m_wiring->setObjectName(QStringLiteral("SEDIFFComboBox"));
    m_wiring->addItems({QStringLiteral("SE"), QStringLiteral("DIFF")});
    addLabelled(list->buttonRow(), 0, QStringLiteral("Amplitude :"), m_inputRange);
    addLabelled(list->buttonRow(), 2, QStringLiteral("Single ended / Différentiel :"), m_wiring);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(list);
    return tab;
}

QWidget *ConfigHardFrame::buildAnalogOutputsTab()
{
    auto *tab = new QWidget(this);
    ChannelListPanel *list = addChannelList(ChannelKind::AnalogOutput, tab);
    m_outputRange = rangeCombo(list, "AmplitudeSANComboBox");
    addLabelled(list->buttonRow(), 0, QStringLiteral("Amplitude :"), m_outputRange);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(list);
    return tab;
}

QWidget *ConfigHardFrame::buildDigitalTab()
{
    auto *tab = new QWidget(this);
    m_digitalFrequency = new QComboBox(tab);
    m_digitalFrequency->setObjectName(QStringLiteral("FeESNumComboBox"));
    m_digitalFrequency->setMinimumContentsLength(10);
    auto *frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(new QLabel(QStringLiteral("Fe :"), tab));
    frequencyRow->addWidget(m_digitalFrequency);
    frequencyRow->addStretch(1);

    auto *groups = new QHBoxLayout;
    // Both directions sit in one tab and share the frequency list above them, but each has its own
    // panel and so its own selected channel.
    for (const auto &[kind, caption] : {std::pair{ChannelKind::DigitalInput, " Entrées "},
                                        std::pair{ChannelKind::DigitalOutput, " Sorties "}}) {
        auto *group = new QGroupBox(QString::fromUtf8(caption), tab);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->setContentsMargins(2, 2, 2, 2);
        groupLayout->addWidget(addChannelList(kind, group));
        groups->addWidget(group);
    }
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(frequencyRow);
    layout->addLayout(groups, 1);
    return tab;
}

QWidget *ConfigHardFrame::buildSerialTab()
{
    auto *tab = new QWidget(this);
    // The two ports side by side on a wide screen, one above the other on a
    // small one (the page then scrolls).
    auto *ports = new pages::WrappingRow(tab);
    ports->setObjectName(QStringLiteral("PortsSeriesRow"));
    m_port1 = new SerialPortPanel(1, ports);
    m_port2 = new SerialPortPanel(2, ports);
    ports->addWidget(m_port1, 1);
    ports->addWidget(m_port2, 1);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(ports);
    return tab;
}

QWidget *ConfigHardFrame::buildInternalTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(addChannelList(ChannelKind::Internal, tab));
    return tab;
}

void ConfigHardFrame::loadFromDocument()
{
    // The flag returns to its former value on leaving the function, even through an exception, so
    // the lists cannot stay deaf to the user.
    const QScopedValueRollback filling(m_filling, true);
    const document::TXMLROOTType r = root();
    reloadChannels();
    // A stored range missing from the list gives -1, which shows the box with no selection instead
    // of a wrong range.
    m_inputRange->setCurrentIndex(int(storedAnalogRanges().indexOf(r.CTRLEAN().AMPLITUDE())));
    // Any stored text other than "SE" shows as "DIFF".
    m_wiring->setCurrentIndex(r.CTRLEAN().SEDIFF() == QLatin1String("SE") ? 0 : 1);
    m_outputRange->setCurrentIndex(int(storedAnalogRanges().indexOf(r.CTRLSAN().AMPLITUDE())));

    const int feg = r.EXPERIENCE().FEG();
    // The entries depend on FEG, so the list is rebuilt at each load. Clearing and filling both
    // move the current index, and m_filling makes digitalFrequencyChosen ignore those moves.
    m_digitalFrequency->clear();
    m_digitalFrequency->addItems(frequencyList(feg));
    const int position = frequencyListPosition(feg, r.CTRLESNUM().FE());
    // A position at or beyond the number of entries selects nothing. With 8 entries, 7 selects the
    // last one and 8 becomes -1.
    m_digitalFrequency->setCurrentIndex(position < m_digitalFrequency->count() ? position : -1);

    m_port1->loadFromDocument(r);
    m_port2->loadFromDocument(r);
}

void ConfigHardFrame::clearPage()
{
    const QScopedValueRollback filling(m_filling, true);
    for (ChannelListPanel *list : m_lists)
        list->grid()->clearRows();
    m_inputRange->setCurrentIndex(0);
    m_wiring->setCurrentIndex(0);
    m_outputRange->setCurrentIndex(0);
    // The range and wiring lists have fixed entries and only go back to the first; this one is
    // emptied because its entries come from the FEG of a document.
    m_digitalFrequency->clear();
    m_port1->clear();
    m_port2->clear();
}

void ConfigHardFrame::refreshHeadings()
{
    for (ChannelListPanel *list : m_lists)
        list->grid()->setHeadings(channelGridHeadings(list->kind()));
}

// Refills the grids of all kinds, whichever one changed. Each panel supplies its own kind, so the
// order of m_lists does not matter.
void ConfigHardFrame::reloadChannels()
{
    const document::TXMLROOTType r = root();
    for (ChannelListPanel *list : m_lists)
        list->grid()->setRows(channelRows(r, list->kind()));
}

void ConfigHardFrame::channelsChanged()
{
    pages::runCommand(this, [this] { reloadChannels(); });
    requestTrialTypePagesReload();
}

void ConfigHardFrame::inputRangeChosen(int index)
{
    // Both tests are needed: the flag rules out changes made by loading, and an index of -1,
    // meaning no selection, would be out of range for at().
    if (!m_filling && index >= 0)
        pages::runCommand(this, [&] { setAnalogInputRange(root(), storedAnalogRanges().at(index)); });
}

void ConfigHardFrame::wiringChosen(int index)
{
    // Here the text shown is also the text stored, so there is no parallel list as for the ranges;
    // changing a caption would change what the document holds.
    if (!m_filling && index >= 0)
        pages::runCommand(this, [&] { setAnalogInputWiring(root(), m_wiring->itemText(index)); });
}

void ConfigHardFrame::outputRangeChosen(int index)
{
    if (!m_filling && index >= 0)
        pages::runCommand(this, [&] { setAnalogOutputRange(root(), storedAnalogRanges().at(index)); });
}

// Every digital channel is sampled at this frequency: their code follows.
void ConfigHardFrame::digitalFrequencyChosen(int index)
{
    if (m_filling || index < 0)
        return;
    // The entry's text is the only carrier of the frequency, so it is converted back to a number.
    // The configuration goes along because the operation also updates the code of the digital
    // channels.
    pages::runCommand(this, [&] {
        edits::setDigitalFrequency(root(), platform::toReal(m_digitalFrequency->itemText(index)),
                                   shell::programConfiguration());
    });
    requestTrialTypePagesReload();
}

} // namespace tavilo::hardware
