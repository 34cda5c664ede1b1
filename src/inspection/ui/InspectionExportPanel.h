#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QProgressBar;
class QToolButton;

namespace tavilo::inspection {

class TInspectFrame;

// The exports of the inspection page: the tool button "Exportation ..."
// (a click asks to create the selected subject's analysis file), its menu
// of five exports, and the progress bar ("ExportProgressBar").
class InspectionExportPanel : public QWidget
{
    Q_OBJECT

public:
    InspectionExportPanel(TInspectFrame &page, QWidget *parent = nullptr);

    QToolButton *exportButton() const { return m_button; }
    QMenu *exportMenu() const { return m_menu; }

    // The analysis file of the selected subject (asks first when its
    // sessions are not all done).
    void exportSelectedSubject();
    void exportTickedFiles();
    void exportAllFiles();
    void exportAllSubjects();
    void exportEverything();

    // Enables the menu items for the selected entry.
    void updateActions();

private:
    // Returns the files left out, without telling the user.
    QStringList exportText(const QStringList &fileNames);
    // "Exportation terminée", then the files left out, if any.
    void tellTextExported(const QStringList &skipped);
    void runDisabled(const std::function<void()> &work);

    TInspectFrame &m_page;
    QToolButton *m_button;
    QMenu *m_menu;
    QProgressBar *m_progress;
    QAction *m_subject;
    QAction *m_ticked;
    QAction *m_allFiles;
    QAction *m_allSubjects;
    QAction *m_everything;
};

} // namespace tavilo::inspection
