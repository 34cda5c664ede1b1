#pragma once

#include <QObject>

class QLineEdit;

namespace tavilo::simulation {

// The keys a number field of the simulation page takes: digits, one decimal
// separator ("." or ","), "-" at the start of the text when `negative` is
// allowed, Backspace and Enter. Everything else is refused.
class DecimalKeyFilter : public QObject
{
    Q_OBJECT

public:
    DecimalKeyFilter(QLineEdit *edit, bool negative);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    bool m_negative;
};

// Whether the key filter lets `text` be typed at `cursor` into `current`.
bool acceptsDecimalKey(const QString &current, int cursor, const QString &text, bool negative);

} // namespace tavilo::simulation
