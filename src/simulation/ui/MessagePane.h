#pragma once

#include <QTextEdit>

namespace tavilo::simulation {

// The page's report of Reinitialiser ("MessageRichEdit"): the step
// headings, the generation and compilation results and the compiler's
// lines, marked lines in bold red.
class MessagePane : public QTextEdit
{
    Q_OBJECT

public:
    enum class Style { Normal, Heading, Bold, Marked };

    explicit MessagePane(QWidget *parent = nullptr);

    void clearMessages();
    void add(const QString &text, Style style = Style::Normal);
    void addEmptyLine() { add(QString()); }
    // The lines shown, without their styles.
    QStringList lines() const;

private:
    int m_lineCount = 0;
};

} // namespace tavilo::simulation
