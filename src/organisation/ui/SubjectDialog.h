#pragma once

#include <QDialog>

class QLineEdit;

namespace tavilo::organisation {

// "Sujet": a subject's name, for a new subject or a renamed one.
class SubjectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SubjectDialog(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;

private:
    QLineEdit *m_name;
};

} // namespace tavilo::organisation
