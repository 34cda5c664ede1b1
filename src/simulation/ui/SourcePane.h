#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace tavilo::simulation {

// The read-only view of a trial type's simulation source ("InspectCodeMemo",
// fixed pitch), with the caret's line below it (" Ligne n°" + line).
class SourcePane : public QWidget
{
    Q_OBJECT

public:
    explicit SourcePane(QWidget *parent = nullptr);

    // Loads the file (Windows-1252 or UTF-8); false when it cannot be read.
    bool load(const QString &path);
    // Loads it again, the caret kept on the same place.
    bool reload(const QString &path);
    QPlainTextEdit *editor() const { return m_editor; }

private:
    void showLine();

    QPlainTextEdit *m_editor;
    QLabel *m_line;
};

} // namespace tavilo::simulation
