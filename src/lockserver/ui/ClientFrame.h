#pragma once

#include "lockserver/LockArbiter.h"

#include <QColor>
#include <QFrame>

class QLabel;

namespace tavilo::lockserver {

class LampWidget;

// One connected client: its name and, at the right, a lamp showing whether it
// holds the lock.
class TClientFrame : public QFrame
{
    Q_OBJECT

public:
    TClientFrame(int line, const QString &key, QWidget *parent = nullptr);

    static QColor colorOf(Lamp lamp);

    int line() const { return m_line; }
    QString caption() const;
    QColor lampColor() const;
    void setLamp(Lamp lamp);

private:
    const int m_line;
    QLabel *m_caption = nullptr;
    LampWidget *m_lamp = nullptr;
};

} // namespace tavilo::lockserver
