#pragma once

#include "execoptions/ChannelOptions.h"

#include <QWidget>

class QMenu;

namespace tavilo::execoptions {

class ChannelOptionsDialog;
class OptionsGrid;

// The channel grid of a trial type: one row per configurable channel with
// its recording and display marks and its buffer size, a context menu and
// the "Options pour ..." dialog (also on a double click). Every command
// writes the document and rebuilds the grid, keeping the selected names.
class ChannelPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelPanel(QWidget *parent = nullptr);

    // The channels of trial type `index` of the document (-1: none).
    void showTrialType(int index);
    void clear();

    // The twelve sizes of the context menu; the number follows the first ten
    // characters of the caption.
    static QStringList bufferSizeCaptions();

Q_SIGNALS:
    // Buffer sizes changed: the code of the functions using them was
    // expanded again.
    void codeChanged();

private:
    void rebuild();
    QList<ChannelRow> selectedChannels() const;
    QStringList selectedNames() const;
    void updateMenu();
    // "Enregistrer" and "Visualiser": the selected channels join the list.
    void addToList(MembershipLists list);
    void applySize(int size);
    void openOptions();

    OptionsGrid *m_grid;
    QMenu *m_menu;
    QList<QAction *> m_selectionActions; // need a selected row
    QList<QAction *> m_sizeActions;      // need a buffer on every selected row
    ChannelOptionsDialog *m_options;
    QList<ChannelRow> m_rows;
    int m_trialType = -1;
};

} // namespace tavilo::execoptions
