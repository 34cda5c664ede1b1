#pragma once

#include "document/XMLClasses.h"

#include <QFrame>

class QLabel;

namespace tavilo::description {

// A selector of a function panel: one input ("E") or output ("S") of the
// function, showing the channel bound to it (four spaces for none), with a
// small white round handle on the panel's edge. A click on the handle asks
// for the channel menu; a Stimulus's selectors have no handle action. It
// does not own its ENTREE or SORTIE element, it refers to it.
class TES : public QFrame
{
    Q_OBJECT

public:
    TES(bool output, int index, const document::TXMLSlotType &slot, bool handleActive, QWidget *parent);

    bool isOutput() const { return m_output; }
    int index() const { return m_index; }
    document::TXMLSlotType slot() const { return m_slot; }
    QWidget *handle() const { return m_handle; }

    // Shows the slot's channel again and takes its natural width.
    void refreshCaption();
    // Where the handle's centre is to be: the selector's other parts follow.
    void placeAt(int panelWidth, int centreY);

Q_SIGNALS:
    void handleClicked(tavilo::description::TES *selector);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_output;
    int m_index;
    document::TXMLSlotType m_slot;
    QLabel *m_caption;
    QWidget *m_handle;
};

} // namespace tavilo::description
