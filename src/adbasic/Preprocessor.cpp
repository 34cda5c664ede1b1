#include "adbasic/Preprocessor.h"

#include "platform/Paths.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavilo::adbasic {

namespace {

constexpr int MaxIncludeDepth = 16;

// `relative` under `base`, each part found without regard to case; empty
// when a part is missing.
QString resolveUnder(const QString &base, const QString &relative)
{
    QString current = platform::withTrailingSeparator(base);
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString &part = parts[k];
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = platform::withTrailingSeparator(QFileInfo(current + QStringLiteral("..")).absoluteFilePath());
            continue;
        }
        const QString found = platform::findFileIgnoringCase(current, part);
        const QFileInfo info(found);
        if (!info.exists())
            return {};
        current = k + 1 < parts.size() ? platform::withTrailingSeparator(found) : found;
    }
    return QFileInfo(current).isFile() ? current : QString();
}

bool isAbsolute(const QString &path)
{
    return path.startsWith(u'/') || (path.size() > 2 && path[1] == u':' && path[2] == u'/');
}

QString directoryOfFile(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

bool readSourceText(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    text = platform::decode(bytes, platform::guessEncoding(bytes));
    return true;
}

Preprocessor::Preprocessor(const QStringList &includeDirectories, Diagnostics &diagnostics)
    : m_includeDirectories(includeDirectories)
    , m_diagnostics(diagnostics)
{
}

Program Preprocessor::run(const QString &sourcePath, const QString &sourceText)
{
    Program program;
    m_sourcePath = sourcePath;
    readFile(sourcePath, sourceText, true, program, 0);
    return program;
}

void Preprocessor::report(const Program &program, int file, int line, const QString &message)
{
    if (m_diagnostics.size() < MaxDiagnostics)
        m_diagnostics.append({program.files.value(file), line, message});
}

void Preprocessor::readFile(const QString &path, const QString &text, bool isSource, Program &program, int depth)
{
    const int file = int(program.files.size());
    program.files << QDir::toNativeSeparators(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    m_openFiles << (canonical.isEmpty() ? path : canonical);

    const QStringList rawLines = text.split(u'\n');
    const int lineCount = int(rawLines.size()) - (text.endsWith(u'\n') ? 1 : 0);
    bool inHeader = isSource; // an ADbasic 4 header: lines of "*" before the code
    for (int k = 0; k < lineCount; ++k) {
        QString raw = rawLines[k];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const int line = k + 1;
        const QString trimmed = raw.trimmed();
        if (inHeader && trimmed.startsWith(u'*'))
            continue;
        if (!trimmed.isEmpty())
            inHeader = false;
        if (trimmed.startsWith(u'#')) {
            directive(trimmed, file, line, path, program, depth);
            continue;
        }
        // A REM line is a comment whatever it holds.
        if (trimmed.size() >= 3 && trimmed.startsWith(QLatin1String("REM"), Qt::CaseInsensitive)
            && (trimmed.size() == 3 || trimmed[3].isSpace()))
            continue;
        QString error;
        Tokens tokens = tokenize(raw, &error);
        if (!error.isEmpty()) {
            report(program, file, line, error);
            continue;
        }
        if (tokens.isEmpty())
            continue;
        // Imported libraries are linked by the real tools; their routines
        // cannot be checked here.
        if (tokens.front().isKeyword(u"IMPORT"))
            continue;
        program.lines.append({file, line, substitute(tokens)});
    }
    if (isSource)
        program.sourceLineCount = lineCount;
    m_openFiles.removeLast();
}

void Preprocessor::directive(const QString &trimmed, int file, int line, const QString &path, Program &program,
                             int depth)
{
    const qsizetype end = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = trimmed.mid(1, end < 0 ? -1 : end - 1).toUpper();
    const QString rest = end < 0 ? QString() : trimmed.mid(end).trimmed();

    if (name == QLatin1String("DEFINE")) {
        QString error;
        const Tokens tokens = tokenize(rest, &error);
        if (!error.isEmpty()) {
            report(program, file, line, error);
            return;
        }
        if (tokens.isEmpty() || tokens.front().kind != TokenKind::Identifier) {
            report(program, file, line, QStringLiteral("#DEFINE attend un nom"));
            return;
        }
        const Token &defined = tokens.front();
        if (isReservedWord(defined.folded)) {
            report(program, file, line, QStringLiteral("#DEFINE ne peut pas redéfinir le mot réservé %1").arg(defined.text));
            return;
        }
        const Tokens replacement = substitute(tokens.mid(1));
        const auto existing = m_definitions.constFind(defined.folded);
        if (existing != m_definitions.constEnd()) {
            bool same = existing->size() == replacement.size();
            for (qsizetype k = 0; same && k < replacement.size(); ++k)
                same = (*existing)[k].text.compare(replacement[k].text, Qt::CaseInsensitive) == 0;
            if (!same) {
                report(program, file, line, QStringLiteral("\"%1\" est déjà défini avec un autre texte").arg(defined.text));
                return;
            }
        }
        m_definitions.insert(defined.folded, replacement);
        return;
    }

    if (name == QLatin1String("INCLUDE")) {
        QString target = rest;
        if (target.startsWith(u'"')) {
            target = target.mid(1).section(u'"', 0, 0);
        } else {
            const qsizetype comment = target.indexOf(QLatin1String(" '"));
            if (comment >= 0)
                target.truncate(comment);
        }
        target = target.trimmed();
        if (target.isEmpty()) {
            report(program, file, line, QStringLiteral("#INCLUDE attend un nom de fichier"));
            return;
        }
        if (depth >= MaxIncludeDepth) {
            report(program, file, line, QStringLiteral("trop d'inclusions imbriquées"));
            return;
        }
        const QString resolved = resolveInclude(target, path, m_sourcePath);
        if (resolved.isEmpty()) {
            report(program, file, line, QStringLiteral("fichier à inclure introuvable : \"%1\"").arg(target));
            return;
        }
        if (m_openFiles.contains(QFileInfo(resolved).canonicalFilePath())) {
            report(program, file, line, QStringLiteral("inclusion récursive de \"%1\"").arg(target));
            return;
        }
        QString text;
        if (!readSourceText(resolved, text)) {
            report(program, file, line, QStringLiteral("impossible de lire le fichier à inclure \"%1\"").arg(target));
            return;
        }
        readFile(resolved, text, false, program, depth + 1);
        return;
    }

    report(program, file, line, QStringLiteral("directive inconnue #%1").arg(name));
}

QString Preprocessor::resolveInclude(const QString &name, const QString &includingFile, const QString &sourcePath) const
{
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (isAbsolute(relative)) {
        if (relative.startsWith(u'/'))
            return resolveUnder(QStringLiteral("/"), relative);
        return resolveUnder(relative.left(3), relative.mid(3));
    }
    QStringList bases{directoryOfFile(includingFile), directoryOfFile(sourcePath)};
    bases << m_includeDirectories;
    for (const QString &base : bases) {
        const QString found = resolveUnder(base, relative);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

Tokens Preprocessor::substitute(const Tokens &tokens, int depth) const
{
    if (m_definitions.isEmpty())
        return tokens;
    Tokens result;
    result.reserve(tokens.size());
    for (const Token &token : tokens) {
        const auto definition = token.kind == TokenKind::Identifier ? m_definitions.constFind(token.folded)
                                                                    : m_definitions.constEnd();
        if (definition == m_definitions.constEnd() || depth > 8)
            result.append(token);
        else
            result.append(substitute(*definition, depth + 1));
    }
    return result;
}

} // namespace tavilo::adbasic
