#pragma once

#include <QList>
#include <QString>

namespace tavilo::codegen {

// How a line of the execution page's message pane looks. The generators
// and the compilation say what a line is; the page turns it into rich text
// and the command-line companion prints the text alone.
enum class MessageStyle {
    Heading,     // centred, bold, size 12, red ("GENERATION DU CODE ADBASIC")
    TrialType,   // left, bold and underlined, size 10, black
    Progress,    // normal, size 8, black
    Error,       // normal, size 8, red
    ErrorDetail, // bold, size 8, red (the compiler's own lines)
    Missing,     // bold, size 10, red (a source that is not there)
    Success,     // normal, size 8, green
};

struct MessageLine
{
    QString text;
    MessageStyle style = MessageStyle::Progress;
};

using MessageLines = QList<MessageLine>;

inline void addLine(MessageLines &lines, const QString &text, MessageStyle style = MessageStyle::Progress)
{
    lines.append(MessageLine{text, style});
}

inline void addEmptyLine(MessageLines &lines)
{
    lines.append(MessageLine{});
}

} // namespace tavilo::codegen
