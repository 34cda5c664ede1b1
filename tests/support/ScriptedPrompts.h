#pragma once

// A stand-in for the user in widget tests: answers come from queues filled
// by the test, and every message shown is recorded. Nothing ever blocks.

#include "pages/UserPrompts.h"

#include <QQueue>
#include <QStringList>

namespace tavilo::test {

class ScriptedPrompts : public pages::UserPrompts
{
public:
    ScriptedPrompts() { pages::setPrompts(this); }
    ~ScriptedPrompts() override { pages::setPrompts(nullptr); }

    void message(QWidget *, const QString &text, pages::MessageKind) override { messages << text; }
    bool confirm(QWidget *, const QString &text, pages::MessageKind) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    bool abortOrRetry(QWidget *, const QString &text) override
    {
        errors << text;
        return aborts.isEmpty() ? true : aborts.dequeue();
    }
    QString openFile(QWidget *, const QString &, const QString &start, const QString &) override
    {
        starts << start;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(QWidget *, const QString &, const QString &start, const QString &,
                     const QString &) override
    {
        starts << start;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString directory(QWidget *, const QString &, const QString &) override
    {
        return files.isEmpty() ? QString() : files.dequeue();
    }

    QColor colour(QWidget *, const QString &, const QColor &) override
    {
        return colours.isEmpty() ? QColor() : colours.dequeue();
    }

    QStringList messages;  // every message shown, in order
    QStringList questions; // every Yes/No question asked
    QQueue<bool> answers;  // Yes (true) or No for the next questions; No when empty
    QStringList errors;    // every Abort/Retry error shown
    QQueue<bool> aborts;   // Abort (true) or Retry for the next errors; Abort when empty
    QQueue<QString> files; // paths chosen in the next file or folder dialogs
    QQueue<QColor> colours; // colours chosen in the next colour choosers; cancelled when empty
    QStringList starts;    // where each file dialog started (folder or proposed file)
};

} // namespace tavilo::test
