#pragma once

#include "adbasic/Preprocessor.h"

#include <QByteArray>
#include <QString>

namespace tavilo::adbasic {

// What a compiled process holds: the program as the compiler checked it
// (includes read in place, definitions replaced, comments gone), with where
// each line comes from, and the options it was compiled with. Everything the
// simulated system needs to run it is there: a process still runs after its
// source is deleted or changed.
//
// The file is UTF-8 text, one record per line:
//
//   Processus ADbasic Tavilo            what the file is
//   Version=1                           the layout's version
//   Options=/SP /P9 /PN1                system, processor, process number
//   Source=C:\...\X.BAS                 the source compiled
//   LignesSource=57                     the number of lines of the source
//   Fichier=C:\...\X.BAS                the source, then each included file
//   Fichier=...
//   Ligne=<file>\t<line>\t<tokens>      one per logical line, in order: the
//                                       index of its file, its line there,
//                                       its tokens joined by single blanks
//   Controle=<sha256>                   the hash of every byte before it
//
// The hash makes any damage to the file (truncation, an edited line) a
// refusal rather than a different program.
struct ProcessImage
{
    static constexpr int CurrentVersion = 1;

    QString system;        // "SP", "SG", "SGII" or "SPII"
    int processor = 0;     // 9 or 11
    int processNumber = 0; // 1 to 10
    QString source;
    Program program;
};

QByteArray processFileBytes(const ProcessImage &image);

// Reads a process file. Throws tavilo::Error, in French and naming the file,
// when it cannot be read, is not a process file, is of another version or is
// damaged. The program it holds is not checked here (checkProgram does).
ProcessImage readProcessFile(const QString &path);
// The same for bytes already read; `path` names them in messages.
ProcessImage parseProcessFile(const QByteArray &bytes, const QString &path);

// Above this size a file is refused before it is read: a real process is a
// few hundred kilobytes.
inline constexpr qint64 MaxProcessFileSize = 64 * 1024 * 1024;

} // namespace tavilo::adbasic
