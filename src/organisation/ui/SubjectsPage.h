#pragma once

#include "organisation/Subjects.h"

#include <QWidget>

class QListWidget;

namespace tavilo::organisation {

class AttributeEditor;
class OrganisationGrid;

// "Sujets": the subjects of the experiment with their attributes, their
// own copy of the sessions and their parameter file. Adding, renaming and
// deleting go through the subject operations of the model, which also move
// or remove the subject's data directory.
class SubjectsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SubjectsPage(QWidget *parent = nullptr);

    // Refills the list and shows the selected subject again.
    void reload();
    void clear();
    void refreshHeadings();

    int currentSubject() const { return m_currentSubject; }
    void selectSubject(int row);

    void addSubject();
    void renameSubject();
    void deleteSubject();
    // Writes the attribute editor's rows to the selected subject.
    void commitAttributes();

private:
    void fillList();
    // The list again, the same subject selected, without showing it anew.
    void refreshList();
    void showSubject();
    void hideParameters();
    SubjectPlaces places() const;

    QListWidget *m_list;
    AttributeEditor *m_attributes;
    OrganisationGrid *m_trials;
    OrganisationGrid *m_parameters;
    int m_currentSubject = -1;
    bool m_filling = false;
};

} // namespace tavilo::organisation
