#pragma once

#include "pages/DocumentPage.h"
#include "pages/TrialTypeChecklist.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace tavilo::codegen {

class MessagePane;

// "Exécution (F7)": "Génération, Compilation, Tests && Exécution". Turns the
// checked trial types into ADbasic sources and compiled processes, and hands
// a test or a subject's sessions over to the executor, which runs them on
// the acquisition system.
class TExecFrame : public QWidget, public pages::DocumentPage, public pages::TrialTypeChecklist
{
    Q_OBJECT

public:
    explicit TExecFrame(QWidget *parent = nullptr);

    // What "Calib. && Monitor." opens: the calibration and monitoring window,
    // shown modally over `parent`. Until the shell sets it, the button says
    // the window is not available.
    using CalibrationWindow = std::function<void(QWidget *parent)>;
    void setCalibrationWindow(CalibrationWindow open);

    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;

    void checkTrialType(int position) override;
    bool isTrialTypeChecked(int position) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildButtons();
    QWidget *buildTrialTypes();
    void fillTrialTypes();
    QList<int> checkedTrialTypes() const;
    void invertChecks();
    void layOutColumns();

    void generate();
    void compile();
    void test();
    void run();
    void calibrate();
    // Saves, writes the script, closes the document and starts the executor,
    // after making sure it can be started; nothing happens (and the
    // document stays open) when one of these steps fails.
    void launch(const std::function<QString(const QString &documentPath)> &commandLine, bool storePlacement);

    void refreshSources();
    void openSource(QListWidgetItem *item);
    void deleteSource();

    QListWidget *m_trialTypes;
    QToolButton *m_invert;
    MessagePane *m_messages;
    QListWidget *m_sources;
    CalibrationWindow m_calibration;
};

} // namespace tavilo::codegen
