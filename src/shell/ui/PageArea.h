#pragma once

#include "pages/ProgramEvents.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTabWidget;

namespace tavilo::pages {
class DescriptionHooks;
class DocumentPage;
class TrialTypeChecklist;
} // namespace tavilo::pages

namespace tavilo::shell {

struct PageFactories;
class SummaryPage;
class TabSetBar;

// One frame hosted by the main window and the page it belongs to.
struct PageFrame
{
    pages::PageId id;
    QWidget *widget;
    pages::DocumentPage *page;
};

// The pages of the main window: `PageControl1` with its six pages, and on
// "Protocole" the three sub-pages chosen by the tab set `TabSet1`. It shows
// what it is asked to and reports what the user selects; the main window
// decides what a change of page does.
class PageArea : public QWidget
{
    Q_OBJECT

public:
    enum Page { InfoPage, ProtocolPage, SimulationPage, ExecutionOptionsPage, ExecutionPage, InspectionPage };
    enum Tab { HardwareTab, DescriptionTab, OrganisationTab };

    PageArea(const PageFactories &factories, QWidget *parent = nullptr);

    SummaryPage *summary() const { return m_summary; }

    // The pages are shown only while a document is open.
    void setPagesVisible(bool visible);

    int currentPage() const;
    int currentTab() const;
    // Selects without reporting a selection.
    void showPage(int page);
    void showTab(int tab);

    // The page whose frames are on screen (Hardware, Description or
    // Organisation for "Protocole").
    pages::PageId shownPage() const;

    const QList<PageFrame> &frames() const { return m_frames; }
    QList<pages::DocumentPage *> pagesOf(pages::PageId id) const;
    pages::DescriptionHooks *descriptionHooks() const;
    pages::TrialTypeChecklist *trialTypeChecklist() const;

Q_SIGNALS:
    // The user selected a page of PageControl1, or a tab of TabSet1 (its
    // frames are already shown).
    void pageSelected();
    void tabSelected(int tab);
    void tabSetDraggedOver();

private:
    QWidget *addFrame(pages::PageId id, const std::function<QWidget *(QWidget *)> &factory, QWidget *parent,
                      const char *objectName);
    QWidget *buildProtocolPage(const PageFactories &factories);
    QWidget *subPage(const QColor &colour);

    QTabWidget *m_pageControl;
    TabSetBar *m_tabSet;
    QStackedWidget *m_protocolStack;
    SummaryPage *m_summary;
    QLabel *m_closedHint;
    QList<PageFrame> m_frames;
};

} // namespace tavilo::shell
