#pragma once

#include "adbasic/Diagnostic.h"
#include "adbasic/Lexer.h"

#include <QHash>
#include <QStringList>

namespace tavilo::adbasic {

// One line of code once comments, "#DEFINE" and "#INCLUDE" are dealt with:
// its tokens with every definition replaced, and where it comes from.
struct LogicalLine
{
    int file; // index in Program::files
    int line; // from 1
    Tokens tokens;
};

struct Program
{
    QStringList files;         // the source first, then each included file
    QList<LogicalLine> lines;  // in the order the compiler reads them
    int sourceLineCount = 0;   // of the source itself
};

// Reads a source and, in place of each "#INCLUDE", the file it names:
// looked for as written when absolute, otherwise in the including file's
// folder, the source's folder, then each of `includeDirectories`, with
// every part of the path compared without regard to case. "#DEFINE name
// text" replaces the name by the text in the lines that follow. The header
// of the source (its leading lines of "*") and "REM" lines are skipped.
class Preprocessor
{
public:
    Preprocessor(const QStringList &includeDirectories, Diagnostics &diagnostics);

    Program run(const QString &sourcePath, const QString &sourceText);

private:
    void readFile(const QString &path, const QString &text, bool isSource, Program &program, int depth);
    void directive(const QString &trimmed, int file, int line, const QString &path, Program &program, int depth);
    QString resolveInclude(const QString &name, const QString &includingFile, const QString &sourcePath) const;
    Tokens substitute(const Tokens &tokens, int depth = 0) const;
    void report(const Program &program, int file, int line, const QString &message);

    QStringList m_includeDirectories;
    Diagnostics &m_diagnostics;
    QHash<QString, Tokens> m_definitions; // upper-case name -> replacement
    QStringList m_openFiles;              // canonical paths being read (no cycles)
    QString m_sourcePath;
};

// Reads a text file the way the compiler does: UTF-8 when valid,
// Windows-1252 otherwise. False when it cannot be read.
bool readSourceText(const QString &path, QString &text);

} // namespace tavilo::adbasic
