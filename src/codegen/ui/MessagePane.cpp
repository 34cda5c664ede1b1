/*
 * Appends styled text to a read-only text edit. addLines turns each message into one paragraph
 * whose formats come from lookOf, and m_hasLines tells it whether the document's first paragraph
 * is already in use. clearLines resets the document and that flag together. Scrolling is a
 * separate call, so a caller can add several batches and scroll once.
 */
#include "codegen/ui/MessagePane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace tavilo::codegen {

namespace {

struct Look
{
    Qt::Alignment alignment;
    bool bold;
    bool underline;
    int size;
    QColor colour;
};

Look lookOf(MessageStyle style)
{
    switch (style) {
    case MessageStyle::Heading:
        return {Qt::AlignHCenter, true, false, 12, Qt::red};
    case MessageStyle::TrialType:
        return {Qt::AlignLeft, true, true, 10, Qt::black};
    case MessageStyle::Progress:
        return {Qt::AlignLeft, false, false, 8, Qt::black};
    case MessageStyle::Error:
        return {Qt::AlignLeft, false, false, 8, Qt::red};
    case MessageStyle::ErrorDetail:
        return {Qt::AlignLeft, true, false, 8, Qt::red};
    case MessageStyle::Missing:
        return {Qt::AlignLeft, true, false, 10, Qt::red};
    case MessageStyle::Success:
        return {Qt::AlignLeft, false, false, 8, QColor(0, 128, 0)};
    }
    // Reached only by a value outside the styles listed above, which then looks like Progress.
    return {Qt::AlignLeft, false, false, 8, Qt::black};
}

} // namespace

MessagePane::MessagePane(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // The pane keeps the look of a sheet of paper whatever the theme.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

void MessagePane::addLines(const MessageLines &lines)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const MessageLine &line : lines) {
        // An empty document already has one block, so the first line fills it and later ones
        // insert their own: three lines make two insertBlock calls and three paragraphs.
        if (m_hasLines)
            cursor.insertBlock();
        m_hasLines = true;
        const Look look = lookOf(line.style);
        QTextBlockFormat block;
        block.setAlignment(look.alignment);
        cursor.setBlockFormat(block);
        QTextCharFormat chars;
        chars.setFontPointSize(look.size);
        chars.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        chars.setFontUnderline(look.underline);
        chars.setForeground(look.colour);
        cursor.setBlockCharFormat(chars);
        QString text = line.text;
        // insertText would turn a line feed into a new block; the line separator breaks the line
        // inside the same one.
        text.replace(u'\n', QChar::LineSeparator);
        cursor.insertText(text, chars);
    }
    cursor.endEditBlock();
}

void MessagePane::clearLines()
{
    clear();
    // Without this the next first line would leave an empty paragraph above it.
    m_hasLines = false;
}

void MessagePane::scrollToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace tavilo::codegen
