#pragma once

#include "pages/DocumentPage.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QListWidgetItem;
class QScrollArea;
class QVBoxLayout;

namespace tavilo::inspection {

class DataFileList;
class InspectionExportPanel;
class TCurve;
class TGrapheInspectFrame;

// "Inspection des données": the recorded data files of a subject or of a
// trial type's test runs. Ticking a file (or dragging it onto the charts)
// shows it in a chart; charts are stacked with equal heights; each chart
// measures with two markers and computes spectra; the files are exported as
// text or, per subject, into the analysis file.
class TInspectFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit TInspectFrame(QWidget *parent = nullptr);
    ~TInspectFrame() override;

    void loadFromDocument() override;
    void clearPage() override;
    void refreshOnShow() override;

    // The subject list ("SujetCB"): subjects, then "Test_" + trial types.
    // Refilling closes every curve and empties the file list.
    void fillEntries();
    QStringList entries() const;
    int selectedEntryIndex() const;
    QString selectedEntry() const; // empty when none is selected
    bool isSubjectSelected() const;
    // Closes every curve, lists the entry's data files (−1: none).
    void selectEntry(int index);
    // The selected entry's folder read again, the charts of the files
    // still there kept.
    void rereadFiles();
    // RepManips + the selected entry, ending with the separator.
    QString selectedDirectory() const;

    DataFileList *fileList() const { return m_files; }
    QList<TGrapheInspectFrame *> charts() const;

private:
    void showFile(int row, TGrapheInspectFrame *into);
    void hideFile(int row);
    void editCurve(QListWidgetItem *item);
    void closeAllCurves();
    void fileTicked(QListWidgetItem *item);
    TGrapheInspectFrame *newChart();
    void destroyChart(TGrapheInspectFrame *frame);
    void layoutCharts();
    void setTicked(QListWidgetItem *item, bool ticked);
    // What the shown curves depend on: entries, FEG, file-name options and
    // the channels' periods.
    QString dataSignature() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct Shown
    {
        TGrapheInspectFrame *frame = nullptr;
        TCurve *curve = nullptr;
    };

    QComboBox *m_entries;
    DataFileList *m_files;
    QScrollArea *m_scroll;
    QWidget *m_chartBox;
    QVBoxLayout *m_chartLayout;
    InspectionExportPanel *m_exports;
    QHash<QListWidgetItem *, Shown> m_shown;
    QString m_signature;
    bool m_filling = false;
};

} // namespace tavilo::inspection
