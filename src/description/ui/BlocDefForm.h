#pragma once

#include "description/Blocks.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace tavilo::description {

// "Definition du type de bloc": the kind of a block and its parameters, one
// group of fields per kind. The channel fields offer every channel name
// (and "temps" for a condition) but take any text.
class TBlocDefForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBlocDefForm(QWidget *parent = nullptr);

    // Shows the block's kind and parameters; a channel that is not in the
    // list is shown as typed text.
    void setDefinition(const BlockDefinition &definition, const QStringList &channelNames);
    BlockDefinition definition() const;

private:
    QComboBox *m_kind;
    QStackedWidget *m_pages;
    QComboBox *m_forVariable;
    QLineEdit *m_forFrom;
    QLineEdit *m_forTo;
    QComboBox *m_doChannel;
    QComboBox *m_doOperator;
    QLineEdit *m_doValue;
    QComboBox *m_ifChannel;
    QComboBox *m_ifOperator;
    QLineEdit *m_ifValue;
};

} // namespace tavilo::description
