#pragma once

// A stand-in for the user in widget tests: answers come from queues filled
// by the test, and every message shown is recorded. Nothing ever blocks.

#include "shell/ui/UserPrompts.h"

#include <QQueue>
#include <QStringList>

namespace tavilo::test {

class ScriptedPrompts : public shell::UserPrompts
{
public:
    ScriptedPrompts() { shell::setPrompts(this); }
    ~ScriptedPrompts() override { shell::setPrompts(nullptr); }

    void message(QWidget *, const QString &text, shell::MessageKind) override { messages << text; }
    bool confirm(QWidget *, const QString &text, shell::MessageKind) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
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

    QStringList messages;  // every message shown, in order
    QStringList questions; // every Yes/No question asked
    QQueue<bool> answers;  // Yes (true) or No for the next questions; No when empty
    QQueue<QString> files; // paths chosen in the next file or folder dialogs
    QStringList starts;    // where each file dialog started (folder or proposed file)
};

} // namespace tavilo::test
