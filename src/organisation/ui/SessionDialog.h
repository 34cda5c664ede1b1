#pragma once

#include <QDialog>

class QLineEdit;

namespace tavilo::organisation {

// "Session": a session's name and number of trials, for creating a session
// or changing one. The number is returned as typed; the page checks it.
class SessionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SessionDialog(QWidget *parent = nullptr);

    void setValues(const QString &name, int trialCount);
    QString name() const;
    QString trialCountText() const;

private:
    QLineEdit *m_name;
    QLineEdit *m_trialCount;
};

} // namespace tavilo::organisation
