#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace tavilo::organisation {

// The subjects with check boxes, for "Appliquer aux Sujets..." (any number
// of subjects, with a button that inverts every check) and "Importer du
// Sujet..." (checking one subject unchecks the others).
class SubjectChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { ApplyToSubjects, ImportFromSubject };

    SubjectChoiceDialog(Mode mode, const QStringList &subjects, QWidget *parent = nullptr);

    QList<int> checkedRows() const;
    void invertChecks();

private:
    void onItemChanged(QListWidgetItem *item);

    Mode m_mode;
    QListWidget *m_list;
};

} // namespace tavilo::organisation
