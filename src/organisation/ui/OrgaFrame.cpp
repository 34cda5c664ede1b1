#include "organisation/ui/OrgaFrame.h"

#include "organisation/ui/SessionsPage.h"
#include "organisation/ui/SubjectsPage.h"
#include "pages/ProgramEvents.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tavilo::organisation {

OrgaFrame::OrgaFrame(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_sessions(new SessionsPage(this))
    , m_subjects(new SubjectsPage(this))
{
    m_tabs->setObjectName(QStringLiteral("organisationTabs"));
    m_tabs->addTab(m_sessions, QStringLiteral("Sessions - Essais"));
    m_tabs->addTab(m_subjects, QStringLiteral("Sujets"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // Each sub-page shows the document as it is when it comes to the front:
    // the other one may have changed the sessions it displays.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            m_sessions->reload();
        else
            m_subjects->reload();
    });
    connect(&pages::ProgramEvents::instance(), &pages::ProgramEvents::reloadRequested, this,
            [this](pages::PageId page) {
                if (page == pages::PageId::Organisation)
                    refreshOnShow();
            });
}

void OrgaFrame::loadFromDocument()
{
    clearPage();
    m_sessions->reload();
    m_subjects->reload();
}

void OrgaFrame::clearPage()
{
    m_sessions->clear();
    m_subjects->clear();
}

// Only the sub-page in front: the other one is refilled when its tab is
// chosen, and showing a subject may put up messages about its parameter file.
void OrgaFrame::refreshOnShow()
{
    if (m_tabs->currentWidget() == m_subjects)
        m_subjects->reload();
    else
        m_sessions->reload();
}

void OrgaFrame::refreshHeadings()
{
    m_sessions->refreshHeadings();
    m_subjects->refreshHeadings();
}

} // namespace tavilo::organisation
