/*
 * Turns a compiler command line into files beside the source. Arguments are first parsed into an
 * Invocation, whose problems are collected rather than thrown, so the compile step can report them
 * through the same error file as program errors. Compiling checks the source, then writes either
 * the tab-separated error list or the process image, with the output names derived from the source
 * path. The exit code tells the caller which of the two to look for, with a third value when
 * writing itself failed.
 */
#include "adbasic/Compiler.h"

#include "adbasic/Checker.h"
#include "adbasic/ProcessFile.h"
#include "platform/Error.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavilo::adbasic {

namespace {

// The compiler writes ANSI text when it can, UTF-8 for what ANSI cannot hold.
void writeLines(const QString &path, const QStringList &lines)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const platform::EncodeResult ansi = platform::encode(text, platform::TextEncoding::Windows1252);
    // A negative unrepresentableAt means the whole text fitted. Otherwise the entire file becomes
    // UTF-8, so one file never mixes both encodings.
    platform::writeFileBytes(path, ansi.unrepresentableAt < 0 ? ansi.bytes : text.toUtf8());
}

QString baseOf(const QString &source)
{
    const QFileInfo info(source);
    // Only the last extension goes: "/lab/a.b.bas" gives "/lab/a.b", to which the callers append
    // their own.
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
}

} // namespace

Invocation parseCommandLine(const QStringList &arguments)
{
    Invocation invocation;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString &argument = arguments[k];
        // Options are matched in upper case, while the source path and the messages keep the
        // argument as typed.
        const QString upper = argument.toUpper();
        if (upper == QLatin1String("/M")) {
            if (k + 1 >= arguments.size()) {
                invocation.problems << QStringLiteral("l'option /M attend le fichier source");
                continue;
            }
            // Takes the next argument whatever it looks like, so a path starting with a slash is
            // not mistaken for an option; advancing k keeps the loop from reading it again.
            invocation.source = arguments[++k];
        } else if (upper == QLatin1String("/SP") || upper == QLatin1String("/SG") || upper == QLatin1String("/SGII")
                   || upper == QLatin1String("/SPII")) {
            // Drops the slash and normalises the case: "/sgii" is stored as "SGII", which the "II"
            // test below relies on.
            invocation.system = upper.mid(1);
        } else if (upper.startsWith(QLatin1String("/PN"))) {
            bool ok = false;
            invocation.processNumber = upper.mid(3).toInt(&ok);
            if (!ok || invocation.processNumber < 1 || invocation.processNumber > 10)
                invocation.problems << QStringLiteral("numéro de processus invalide « %1 »").arg(argument);
        } else if (upper == QLatin1String("/P9") || upper == QLatin1String("/P11")) {
            invocation.processor = upper.mid(2).toInt();
        } else if (upper.startsWith(u'/') && upper.indexOf(u'/', 1) < 0 && !upper.contains(u'.')) {
            // An option; a Unix path ("/home/...") is a file.
            invocation.problems << QStringLiteral("option inconnue « %1 »").arg(argument);
        } else if (invocation.source.isEmpty()) {
            invocation.source = argument; // the editor's form: the file alone
        } else {
            // Reached by a second bare file name, or by one that follows a source already given
            // with /M.
            invocation.problems << QStringLiteral("argument inattendu « %1 »").arg(argument);
        }
    }
    // Completeness is required of the /M form only; a file given alone passes without options. An
    // empty system and zero numbers mean "not given".
    if (!invocation.source.isEmpty() && arguments.contains(QStringLiteral("/M"), Qt::CaseInsensitive)) {
        if (invocation.system.isEmpty())
            invocation.problems << QStringLiteral("type de système absent (/SP, /SG, /SGII ou /SPII)");
        if (invocation.processor == 0)
            invocation.problems << QStringLiteral("processeur absent (/P9 ou /P11)");
        if (invocation.processNumber == 0)
            invocation.problems << QStringLiteral("numéro de processus absent (/PN1 à /PN10)");
        const bool t11 = invocation.system.endsWith(QLatin1String("II"));
        // The "II" systems go with processor 11 and the others with 9: "/SGII /P9" gives true
        // against false and is refused. A missing half is skipped here because it was already
        // reported above.
        if (invocation.processor != 0 && !invocation.system.isEmpty() && t11 != (invocation.processor == 11)) {
            invocation.problems << QStringLiteral("le système /%1 ne va pas avec le processeur /P%2")
                                       .arg(invocation.system)
                                       .arg(invocation.processor);
        }
    }
    return invocation;
}

QChar processorLetter(int processor)
{
    return processor == 11 ? u'B' : u'9';
}

QString errorFilePath(const QString &source)
{
    return baseOf(source) + QStringLiteral(".ERR");
}

QString processFilePath(const Invocation &invocation)
{
    // For "/lab/ramp.bas" with /P11 and /PN3 this gives "/lab/ramp.TB3".
    return baseOf(invocation.source) + QStringLiteral(".T") + processorLetter(invocation.processor)
           + QString::number(invocation.processNumber);
}

QStringList errorLines(const Diagnostics &diagnostics)
{
    QStringList lines;
    for (const Diagnostic &d : diagnostics)
        lines << d.file + u'\t' + QString::number(d.line) + u'\t' + d.message;
    return lines;
}

int compile(const Invocation &invocation, const QStringList &includeDirectories)
{
    const QString source = invocation.source;
    Diagnostics diagnostics;
    ProcessImage image;
    for (const QString &problem : invocation.problems)
        diagnostics.append({QDir::toNativeSeparators(source), 0, problem});
    // The program is checked only when the file exists and the command line had no problem, so the
    // list that checkSource replaces is still empty. The same call fills image.program.
    if (!QFileInfo(source).isFile())
        diagnostics.append({QDir::toNativeSeparators(source), 0, QStringLiteral("fichier source introuvable")});
    else if (invocation.problems.isEmpty())
        diagnostics = checkSource(source, includeDirectories, image.program);

    const QString errorFile = errorFilePath(source);
    try {
        if (!diagnostics.isEmpty()) {
            writeLines(errorFile, errorLines(diagnostics));
            return 1;
        }
        // Removed before the process file is written, so a stale error list can't sit beside a
        // fresh process.
        QFile::remove(errorFile);
        image.system = invocation.system;
        image.processor = invocation.processor;
        image.processNumber = invocation.processNumber;
        image.source = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
        platform::writeFileBytes(processFilePath(invocation), processFileBytes(image));
        return 0;
    } catch (const Error &error) {
        // Nowhere to write: the caller finds no process file.
        fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        // Kept apart from 1, which promises an error file the caller can read.
        return 2;
    }
}

} // namespace tavilo::adbasic
