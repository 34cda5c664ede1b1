/*
 * Lets the user pick trial types and hands them, with the settings of the tab in front, to the
 * distribution functions. present() fills the left list from the open document, and the arrow
 * buttons move items between the two lists through moveItems. apply() then reads the right list in
 * its displayed order and changes one session of the document. Which session that is depends on
 * the tab, through m_recordedSession, which present() and apply() both set. Closing with the
 * finish button only hides the dialog, so the fields keep their contents for the next time.
 */
#include "organisation/ui/DistributionDialog.h"

#include "organisation/Distribution.h"
#include "pages/CommandGuard.h"
#include "pages/FadeIn.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavilo::organisation {

namespace {

// These texts are the combo box entries, and apply() uses their position, not their wording.
const QString kByList = QStringLiteral("la liste des Sequences type sélectionnées");
const QString kRandom = QStringLiteral("une répartition aléatoire");
const QString kRandomNoRepeat =
    QStringLiteral("une répartition aléatoire (jamais deux essais consécutifs identiques)");

// Moves the rows of `from` that `take` accepts to the end of `to`, in order.
template <class Take>
void moveItems(QListWidget *from, QListWidget *to, Take take)
{
    // Taking an item out shifts the following ones down, so `i` advances only past items that
    // stay. With A, B, C and only B and C accepted, A moves `i` to 1, B is taken there, C slides
    // into 1 and is taken too.
    for (int i = 0; i < from->count();) {
        QListWidgetItem *item = from->item(i);
        if (!take(item)) {
            ++i;
            continue;
        }
        // takeItem gives up ownership and addItem passes it to the other list, so the item is
        // never left without an owner. `take` has to be asked before this, since an item's
        // selection belongs to the list it is in.
        from->takeItem(i);
        to->addItem(item);
        // Items arrive without highlight, so the opposite arrow does not send them straight back.
        item->setSelected(false);
    }
}

QPushButton *arrowButton(const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setToolTip(hint);
    return button;
}

} // namespace

// `currentSession` is called at each present() and at each apply() from the selection page, so it
// must be callable and what it refers to must outlive the dialog's use.
DistributionDialog::DistributionDialog(std::function<int()> currentSession, QWidget *parent)
    : QDialog(parent)
    , m_currentSession(std::move(currentSession))
    , m_available(new QListWidget(this))
    , m_selected(new QListWidget(this))
    , m_pages(new QTabWidget(this))
    , m_positions(new QLineEdit(QStringLiteral("1;3;5;7;10-20"), this))
    , m_packetSize(new QLineEdit(QStringLiteral("1"), this))
    , m_selectionOrder(new QComboBox(this))
    , m_packetOrder(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Répartition des Séquences type"));
    m_available->setObjectName(QStringLiteral("availableList"));
    m_selected->setObjectName(QStringLiteral("selectedList"));
    m_pages->setObjectName(QStringLiteral("distributionPages"));
    m_positions->setObjectName(QStringLiteral("positionsEdit"));
    m_packetSize->setObjectName(QStringLiteral("packetSizeEdit"));
    setModal(false);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *addAllButton = arrowButton(QStringLiteral(">>"), QStringLiteral("Ajouter tout"), this);
    auto *addButton = arrowButton(QStringLiteral(">"), QStringLiteral("Ajouter"), this);
    auto *removeButton = arrowButton(QStringLiteral("<"), QStringLiteral("Enlever"), this);
    auto *removeAllButton = arrowButton(QStringLiteral("<<"), QStringLiteral("Enlever tout"), this);
    connect(addAllButton, &QPushButton::clicked, this, &DistributionDialog::addAll);
    connect(addButton, &QPushButton::clicked, this, &DistributionDialog::addHighlighted);
    connect(removeButton, &QPushButton::clicked, this, &DistributionDialog::removeHighlighted);
    connect(removeAllButton, &QPushButton::clicked, this, &DistributionDialog::removeAll);

    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    for (QPushButton *button : {addAllButton, addButton, removeButton, removeAllButton})
        arrows->addWidget(button);
    arrows->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Sequences type disponibles"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Sequences type selectionnées"), this), 0, 2);
    lists->addWidget(m_available, 1, 0);
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(m_selected, 1, 2);

    // The selection page has to be the first tab: apply() recognises it by index 0.
    m_pages->addTab(buildSelectionPage(), QStringLiteral("Répartition par sélection d'essais"));
    m_pages->addTab(buildPacketPage(), QStringLiteral("Répartition par paquets d'essais"));

    auto *applyButton = new QPushButton(QStringLiteral("Appliquer"), this);
    auto *finishButton = new QPushButton(QStringLiteral("&Terminer"), this);
    connect(applyButton, &QPushButton::clicked, this, &DistributionDialog::apply);
    connect(finishButton, &QPushButton::clicked, this, &QDialog::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(finishButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
}

QWidget *DistributionDialog::buildSelectionPage()
{
    auto *page = new QWidget(this);
    // apply() casts the current index to SelectionOrder, so these entries must stay in the order
    // of that enum's values.
    m_selectionOrder->addItems({kByList, kRandom, kRandomNoRepeat});
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Liste des essais :"), m_positions);
    form->addRow(QStringLiteral(" à répartir selon "), m_selectionOrder);
    return page;
}

QWidget *DistributionDialog::buildPacketPage()
{
    auto *page = new QWidget(this);
    // The same holds here for PacketOrder, which has no entry for the order without repeats.
    m_packetOrder->addItems({kByList, kRandom});
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Taille des paquets d'essais :"), m_packetSize);
    form->addRow(QStringLiteral(" à répartir selon "), m_packetOrder);
    return page;
}

void DistributionDialog::present()
{
    // Already up: the user's choice of trial types stays as it is.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Both lists are emptied before the document is read, so without an open document the dialog
    // comes up with empty lists instead of the previous trial types.
    m_available->clear();
    m_selected->clear();
    pages::runCommand(this, [this] {
        const document::ProtocolDocument &protocol = shell::currentDocument();
        if (!protocol.isOpen())
            return;
        for (const document::TXMLSTType trialType : protocol.root().ST())
            m_available->addItem(trialType.NOM());
    });
    // Shown on row 2, the dialog keeps 2 for the packet page even if the user then moves to row 4.
    // Applying the selection page there works on 4 and records it, and the packet page follows
    // from then on.
    m_recordedSession = m_currentSession();
    pages::ShowAlphaBlending(this);
    show();
    raise();
    activateWindow();
}

// Items are appended after those already chosen, so an order built up by hand keeps its place at
// the front.
void DistributionDialog::addAll()
{
    moveItems(m_available, m_selected, [](QListWidgetItem *) { return true; });
}

void DistributionDialog::addHighlighted()
{
    moveItems(m_available, m_selected, [](QListWidgetItem *item) { return item->isSelected(); });
}

// Items go back to the end of the available list, not to the place they had in the document's
// order.
void DistributionDialog::removeHighlighted()
{
    moveItems(m_selected, m_available, [](QListWidgetItem *item) { return item->isSelected(); });
}

void DistributionDialog::removeAll()
{
    moveItems(m_selected, m_available, [](QListWidgetItem *) { return true; });
}

// The order is that of the list, hence the order in which types were moved: adding B and then A
// gives B, A.
QStringList DistributionDialog::selectedNames() const
{
    QStringList names;
    for (int i = 0; i < m_selected->count(); ++i)
        names << m_selected->item(i)->text();
    return names;
}

// Does nothing, and emits nothing, when no type is chosen or no document is open.
void DistributionDialog::apply()
{
    const QStringList types = selectedNames();
    if (types.isEmpty() || !shell::currentDocument().isOpen())
        return;
    const bool bySelection = m_pages->currentIndex() == 0;
    // The packet page works on the session recorded when the dialog was
    // shown or the selection page last applied.
    if (bySelection)
        m_recordedSession = m_currentSession();
    const int index = m_recordedSession;
    const bool done = pages::runCommand(this, [&] {
        document::TXMLSESSIONSTypeList sessions = shell::currentDocument().root().SESSION();
        // The index was recorded outside this command: it is -1 when no row was current, and may
        // lie past the end if sessions have been removed since.
        if (index < 0 || index >= sessions.Count())
            return;
        document::TXMLSESSIONType session = sessions.Items(index);
        if (bySelection) {
            distributeBySelection(session, types, m_positions->text(),
                                  SelectionOrder(m_selectionOrder->currentIndex()),
                                  shell::programRandom());
        } else {
            distributeByPackets(session, types, m_packetSize->text(),
                                PacketOrder(m_packetOrder->currentIndex()), shell::programRandom());
        }
    });
    if (done)
        Q_EMIT applied();
}

} // namespace tavilo::organisation
