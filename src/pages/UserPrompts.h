#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tavilo::pages {

enum class MessageKind { Information, Warning, Error };

// Every question and message the program puts to the user goes through this
// interface, so that a test can answer it without a window blocking.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A message with an OK button.
    virtual void message(QWidget *parent, const QString &text, MessageKind kind);
    // A question with Yes and No; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &text, MessageKind kind);
    // An error with Abort and Retry buttons; true for Abort.
    virtual bool abortOrRetry(QWidget *parent, const QString &text);
    // File and folder choices; an empty text when the user cancelled.
    // `filter` is written "Fichier Tavilo|*.tvl" (description|patterns).
    virtual QString openFile(QWidget *parent, const QString &title, const QString &directory,
                             const QString &filter);
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                             const QString &filter, const QString &defaultSuffix);
    virtual QString directory(QWidget *parent, const QString &title, const QString &start);
    // The system's colour chooser; an invalid colour when the user cancelled.
    virtual QColor colour(QWidget *parent, const QString &title, const QColor &initial);
};

// The prompts in use: the real dialogs unless a test installed others.
UserPrompts &prompts();
// Installs `replacement` (not owned; nullptr restores the real dialogs).
void setPrompts(UserPrompts *replacement);

// "Fichier Tavilo|*.tvl|Tous|*.*" as the toolkit writes it.
QString toolkitFilter(const QString &filter);

// Shorthands for the common cases.
inline void inform(QWidget *parent, const QString &text)
{
    prompts().message(parent, text, MessageKind::Information);
}
inline void warn(QWidget *parent, const QString &text)
{
    prompts().message(parent, text, MessageKind::Warning);
}
inline void showError(QWidget *parent, const QString &text)
{
    prompts().message(parent, text, MessageKind::Error);
}

} // namespace tavilo::pages
