#pragma once

#include "execoptions/ChannelOptions.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavilo::execoptions {

// "Options pour ...": the buffer size and the recording and display marks
// of the selected channels, applied together on OK. The size is refused
// there, with the dialog left open, unless it is a whole number from 1 up.
class ChannelOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChannelOptionsDialog(QWidget *parent = nullptr);

    // Shows the first three names, the size of a single row (otherwise the
    // size typed last time is kept) and the marks of the first row. The size
    // cannot be changed when a row has no buffer (no row in the channel
    // table).
    void prepare(const QList<ChannelRow> &selected);

    bool sizeEditable() const;
    int bufferSize() const; // after OK, when the size is editable
    bool recorded() const;
    bool displayed() const;

    void accept() override;

private:
    QLabel *m_channels;
    QLineEdit *m_size;
    QCheckBox *m_record;
    QCheckBox *m_display;
    int m_bufferSize = 0;
};

} // namespace tavilo::execoptions
