/*
 * Shows a source file in a read-only editor, with the caret's line number in a label beneath it.
 * Caret moves reach the label through a signal. A reload is a plain load, with the caret and
 * scroll position saved before it and put back after it.
 */
#include "simulation/ui/SourcePane.h"

#include "platform/TextFile.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tavilo::simulation {

SourcePane::SourcePane(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
    , m_line(new QLabel(this))
{
    m_editor->setObjectName(QStringLiteral("InspectCodeMemo"));
    m_editor->setReadOnly(true);
    // Set after setReadOnly, which replaces the flags with its own; keyboard selection gives the
    // read-only view a caret that can be moved.
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_line->setObjectName(QStringLiteral("LigneNumPanel"));
    m_line->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_editor);
    layout->addWidget(m_line);
    // Key presses, clicks and focus all move or show the caret.
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, this, &SourcePane::showLine);
    showLine();
}

bool SourcePane::load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // The file is read in full before setPlainText runs, so a failed read leaves the previous text
    // in place.
    try {
        m_editor->setPlainText(platform::readTextFileLines(path).join(QLatin1Char('\n')));
    } catch (const std::exception &) {
        return false;
    }
    showLine();
    return true;
}

bool SourcePane::reload(const QString &path)
{
    const int position = m_editor->textCursor().position();
    const int scroll = m_editor->verticalScrollBar() ? m_editor->verticalScrollBar()->value() : 0;
    if (!load(path))
        return false;
    QTextCursor cursor = m_editor->textCursor();
    // The last valid position is one less than characterCount: a new text of 200 characters has a
    // count of 201, so a caret at 500 goes to 200.
    cursor.setPosition(qMin(position, m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    // Restored last, since setting the cursor can scroll the view.
    m_editor->verticalScrollBar()->setValue(scroll);
    return true;
}

void SourcePane::showLine()
{
    m_line->setText(QStringLiteral(" Ligne n°") + QString::number(m_editor->textCursor().blockNumber() + 1));
}

} // namespace tavilo::simulation
