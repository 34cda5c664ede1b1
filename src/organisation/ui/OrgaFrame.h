#pragma once

#include "pages/DocumentPage.h"

#include <QWidget>

class QTabWidget;

namespace tavilo::organisation {

class SessionsPage;
class SubjectsPage;

// "Organisation (F4)": the sessions and trials of the experiment and its
// subjects, on two sub-pages. The main window hosts it through the
// DocumentPage interface; it reads the current document itself.
class OrgaFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit OrgaFrame(QWidget *parent = nullptr);

    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;
    void refreshHeadings() override;

private:
    QTabWidget *m_tabs;
    SessionsPage *m_sessions;
    SubjectsPage *m_subjects;
};

} // namespace tavilo::organisation
