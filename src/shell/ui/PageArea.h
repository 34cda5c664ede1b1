#pragma once

#include "shell/ui/ProgramEvents.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTabWidget;

namespace tavilo::shell {

class DescriptionHooks;
class DocumentPage;
struct PageFactories;
class SummaryPage;
class TabSetBar;
class TrialTypeChecklist;

// One frame hosted by the main window and the page it belongs to.
struct PageFrame
{
    PageId id;
    QWidget *widget;
    DocumentPage *page;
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
    PageId shownPage() const;

    const QList<PageFrame> &frames() const { return m_frames; }
    QList<DocumentPage *> pagesOf(PageId id) const;
    DescriptionHooks *descriptionHooks() const;
    TrialTypeChecklist *trialTypeChecklist() const;

Q_SIGNALS:
    // The user selected a page of PageControl1, or a tab of TabSet1 (its
    // frames are already shown).
    void pageSelected();
    void tabSelected(int tab);
    void tabSetDraggedOver();

private:
    QWidget *addFrame(PageId id, const std::function<QWidget *(QWidget *)> &factory, QWidget *parent,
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
