#pragma once

#include "codegen/GenerationMessages.h"

#include <QTextEdit>

namespace tavilo::codegen {

// The message pane of the execution page: one paragraph per message line,
// with the alignment, weight, size and colour of its style; a "\n" inside a
// line breaks it without starting a paragraph.
class MessagePane : public QTextEdit
{
    Q_OBJECT

public:
    explicit MessagePane(QWidget *parent = nullptr);

    void addLines(const MessageLines &lines);
    void clearLines();
    // Moves the caret to the end and shows the last line.
    void scrollToEnd();

private:
    bool m_hasLines = false;
};

} // namespace tavilo::codegen
