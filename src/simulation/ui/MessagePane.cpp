/*
 * Shows a read-only report with one text block per message and gives its lines back as plain text.
 * m_lineCount tells an empty pane from one holding a single empty line, which the document cannot
 * do because it has one block even when empty.
 */
#include "simulation/ui/MessagePane.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace tavilo::simulation {

MessagePane::MessagePane(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("MessageRichEdit"));
    setReadOnly(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void MessagePane::clearMessages()
{
    clear();
    m_lineCount = 0;
}

void MessagePane::add(const QString &text, Style style)
{
    QTextCharFormat format;
    format.setFontWeight(style == Style::Normal ? QFont::Normal : QFont::Bold);
    format.setFontUnderline(style == Style::Heading);
    format.setForeground(style == Style::Marked ? QColor(Qt::red) : QColor(Qt::black));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The first message fills the block already there; inserting one would leave a blank line on
    // top.
    if (m_lineCount++ > 0)
        cursor.insertBlock();
    cursor.insertText(text, format);
    ensureCursorVisible();
}

QStringList MessagePane::lines() const
{
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return m_lineCount == 0 ? QStringList() : result;
}

} // namespace tavilo::simulation
