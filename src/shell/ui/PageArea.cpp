/*
 * Builds the main window's pages from the given factories and keeps a flat list, m_frames, of what
 * was built. The constructor adds the pages in the order of the Page enum and the sub-pages in
 * that of Tab, so the plain indexes of the tab widgets serve as enum values. addFrame records a
 * factory's widget together with its DocumentPage side, and the lookups by PageId search that
 * list. A user's click travels from the tab widgets to the signals, while showPage and showTab
 * move the same widgets silently.
 */
#include "shell/ui/PageArea.h"

#include "pages/DescriptionHooks.h"
#include "pages/DocumentPage.h"
#include "pages/HelpPages.h"
#include "pages/TrialTypeChecklist.h"
#include "platform/Error.h"
#include "shell/ui/ProgramPages.h"
#include "shell/ui/SummaryPage.h"
#include "shell/ui/TabSetBar.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::shell {

namespace {

// Each protocol sub-page has its own background, and the tab that shows it
// takes the same colour, so the user always sees which part is open.
const QColor kHardwareColour(226, 234, 244);
const QColor kDescriptionColour(232, 242, 226);
const QColor kOrganisationColour(255, 238, 221);

// A page scrolls inside its place when the window is smaller than the page
// would like: the window keeps the size the user gave it, whatever a page
// holds (a wide tab, a long list of controls), and the help panel takes its
// width from the pages rather than widening the window.
QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("PageScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    // The content is stretched to fill the area and scroll bars appear once the area is below the
    // content's minimum size. Without this the content would keep its own size in a larger window.
    area->setWidgetResizable(true);
    // setWidget makes the area the parent of the content, which is why a frame may be built with a
    // null parent and handed over here.
    area->setWidget(content);
    return area;
}

} // namespace

PageArea::PageArea(const PageFactories &factories, QWidget *parent)
    : QWidget(parent)
    , m_pageControl(new QTabWidget(this))
    , m_tabSet(new TabSetBar(this))
    , m_protocolStack(new QStackedWidget(this))
    , m_summary(new SummaryPage(this))
    , m_closedHint(new QLabel(this))
{
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_tabSet->setObjectName(QStringLiteral("TabSet1"));

    // The summary comes from no factory, so it is entered by hand, the same object serving as
    // widget and as page. It is the first entry of m_frames.
    m_frames.append({pages::PageId::Summary, m_summary, m_summary});
    m_pageControl->addTab(m_summary, QStringLiteral("Informations (F1)"));
    m_pageControl->addTab(buildProtocolPage(factories), QStringLiteral("Protocole"));
    const auto addPage = [this](pages::PageId id, const PageFactories::Factory &factory, const char *objectName,
                                const QString &caption) {
        // The caption's place in the tab widget is its Page value: after the two tabs above,
        // Simulation gets index 2 and Inspection index 5. Reordering these calls means reordering
        // the enum.
        m_pageControl->addTab(scrolling(addFrame(id, factory, nullptr, objectName), m_pageControl), caption);
    };
    addPage(pages::PageId::Simulation, factories.simulation, "SimulFrame", QStringLiteral("Simulation (F5)"));
    addPage(pages::PageId::ExecutionOptions, factories.executionOptions, "OptionsExecFrame",
            QStringLiteral("Options d'execution (F6)"));
    addPage(pages::PageId::Execution, factories.execution, "ExecFrame", QStringLiteral("Exécution (F7)"));
    addPage(pages::PageId::Inspection, factories.inspection, "InspectFrame", QStringLiteral("Inspection des données (F8)"));

    // The help of the page on screen, whichever it is, from beside its tab.
    QToolButton *help = pages::makeHelpButton(m_pageControl);
    help->setObjectName(QStringLiteral("PageHelpButton"));
    help->setToolTip(QStringLiteral("Aide de cette page"));
    m_pageControl->setCornerWidget(help, Qt::TopRightCorner);
    // shownPage() is asked at the moment of the click, so one button serves all the pages and the
    // three sub-pages.
    connect(help, &QToolButton::clicked, this,
            [this] { Q_EMIT pages::ProgramEvents::instance().helpPageRequested(pages::helpPageFor(shownPage())); });

    m_closedHint->setText(QStringLiteral("Aucun protocole ouvert.\n"
                                         "« Nouveau » (Ctrl+N) en crée un, « Ouvrir ... » (Ctrl+O) "
                                         "en ouvre un existant."));
    m_closedHint->setAlignment(Qt::AlignCenter);
    m_closedHint->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageControl);
    layout->addWidget(m_closedHint);
    setPagesVisible(false);

    // Connected only after the tabs are in place: adding the first tab to an empty bar makes it
    // current and emits currentChanged, which would otherwise be reported as a user's selection.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { Q_EMIT pageSelected(); });
    connect(m_tabSet, &QTabBar::currentChanged, this, [this](int tab) {
        // The stack is switched before the signal goes out, so a receiver of tabSelected finds the
        // new frames on screen.
        m_protocolStack->setCurrentIndex(tab);
        Q_EMIT tabSelected(tab);
    });
    connect(m_tabSet, &TabSetBar::draggedOver, this, &PageArea::tabSetDraggedOver);
}

// Runs the factory and registers its widget under the given page. Several frames may share one id:
// Hardware has two.
QWidget *PageArea::addFrame(pages::PageId id, const std::function<QWidget *(QWidget *)> &factory,
                            QWidget *parent, const char *objectName)
{
    QWidget *widget = factory(parent);
    // QWidget and DocumentPage are unrelated bases, so only a dynamic_cast can get from one to the
    // other. A widget lacking the second base is refused here, before it enters m_frames, and
    // frame.page is therefore never null for a factory's frame.
    auto *page = dynamic_cast<pages::DocumentPage *>(widget);
    if (!page)
        throw Error(QStringLiteral("La page %1 n'implémente pas DocumentPage").arg(QLatin1String(objectName)));
    // A name the frame gave itself is kept; objectName is only the fallback.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String(objectName));
    m_frames.append({id, widget, page});
    return widget;
}

// Adds a coloured, scrolling page to the stack and returns the inner widget, not the scroll area,
// so that the caller can fill its layout. The order of the calls fixes the stack indexes, which
// have to match the Tab enum.
QWidget *PageArea::subPage(const QColor &colour)
{
    auto *page = new QWidget(m_protocolStack);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_protocolStack->addWidget(scrolling(page, m_protocolStack));
    return page;
}

QWidget *PageArea::buildProtocolPage(const PageFactories &factories)
{
    // The two frames of this sub-page are registered under the same id, so pagesOf(Hardware)
    // returns the general parameters first, then the hardware configuration.
    QWidget *hardware = subPage(kHardwareColour);
    auto *splitter = new QSplitter(Qt::Vertical, hardware);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(addFrame(pages::PageId::Hardware, factories.generalParameters, splitter, "ParamGeneFrame"));
    splitter->addWidget(addFrame(pages::PageId::Hardware, factories.hardware, splitter, "ConfigHardFrame"));
    // Index 1 is the second frame, the hardware configuration: it takes the extra height when the
    // window grows.
    splitter->setStretchFactor(1, 1);
    hardware->layout()->addWidget(splitter);

    QWidget *description = subPage(kDescriptionColour);
    description->layout()->addWidget(addFrame(pages::PageId::Description, factories.description, description,
                                              "DescriptFrame"));
    QWidget *organisation = subPage(kOrganisationColour);
    organisation->layout()->addWidget(addFrame(pages::PageId::Organisation, factories.organisation,
                                               organisation, "OrgaFrame"));

    // The doubled ampersand shows as a single one; alone it would mark a keyboard mnemonic.
    m_tabSet->addTab(QStringLiteral("Paramètres généraux && Configuration hardware (F2)"));
    m_tabSet->addTab(QStringLiteral("Description (F3)"));
    m_tabSet->addTab(QStringLiteral("Organisation (F4)"));
    m_tabSet->setTabColour(HardwareTab, kHardwareColour);
    m_tabSet->setTabColour(DescriptionTab, kDescriptionColour);
    m_tabSet->setTabColour(OrganisationTab, kOrganisationColour);

    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stack takes all the spare height and the tab bar sits below it, without a gap, like the
    // tabs of a workbook.
    layout->addWidget(m_protocolStack, 1);
    layout->addWidget(m_tabSet);
    return page;
}

// Exactly one of the two is shown, the pages or the hint.
void PageArea::setPagesVisible(bool visible)
{
    m_pageControl->setVisible(visible);
    m_closedHint->setVisible(!visible);
}

int PageArea::currentPage() const
{
    return m_pageControl->currentIndex();
}

int PageArea::currentTab() const
{
    return m_tabSet->currentIndex();
}

void PageArea::showPage(int page)
{
    // Only the signals of the QTabWidget itself are blocked. Its inner tab bar still switches the
    // page, so nothing more has to be done here, unlike in showTab.
    const QSignalBlocker blocker(m_pageControl);
    m_pageControl->setCurrentIndex(page);
}

void PageArea::showTab(int tab)
{
    const QSignalBlocker blocker(m_tabSet);
    m_tabSet->setCurrentIndex(tab);
    // The blocked signal is also what normally moves the stack, so it is moved by hand; otherwise
    // the tab and the frames would disagree.
    m_protocolStack->setCurrentIndex(tab);
}

pages::PageId PageArea::shownPage() const
{
    switch (currentPage()) {
    case ProtocolPage:
        // The tab counts only while "Protocole" is the current page; a tab that is neither
        // Description nor Organisation gives Hardware.
        return currentTab() == DescriptionTab    ? pages::PageId::Description
               : currentTab() == OrganisationTab ? pages::PageId::Organisation
                                                 : pages::PageId::Hardware;
    case SimulationPage:
        return pages::PageId::Simulation;
    case ExecutionOptionsPage:
        return pages::PageId::ExecutionOptions;
    case ExecutionPage:
        return pages::PageId::Execution;
    case InspectionPage:
        return pages::PageId::Inspection;
    // Covers InfoPage, and also the index -1 of a tab widget without pages.
    default:
        return pages::PageId::Summary;
    }
}

QList<pages::DocumentPage *> PageArea::pagesOf(pages::PageId id) const
{
    QList<pages::DocumentPage *> found;
    for (const PageFrame &frame : m_frames) {
        if (frame.id == id)
            found << frame.page;
    }
    return found;
}

// Null when the Description frame does not implement the hooks, which is allowed, so callers have
// to test the result.
pages::DescriptionHooks *PageArea::descriptionHooks() const
{
    for (const PageFrame &frame : m_frames) {
        if (frame.id == pages::PageId::Description)
            return dynamic_cast<pages::DescriptionHooks *>(frame.widget);
    }
    return nullptr;
}

// Looks at the first Execution frame only, and returns null if it is not a checklist.
pages::TrialTypeChecklist *PageArea::trialTypeChecklist() const
{
    for (const PageFrame &frame : m_frames) {
        if (frame.id == pages::PageId::Execution)
            return dynamic_cast<pages::TrialTypeChecklist *>(frame.widget);
    }
    return nullptr;
}

} // namespace tavilo::shell
