#include "adbasic/ProcessFile.h"

#include "adbasic/Compiler.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace tavilo::adbasic {

namespace {

const QByteArray Magic = "Processus ADbasic Tavilo";
const QByteArray ControlKey = "Controle=";

QByteArray hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QString joinTokens(const Tokens &tokens)
{
    QString text;
    for (const Token &token : tokens) {
        if (!text.isEmpty())
            text += u' ';
        text += token.text;
    }
    return text;
}

class Reader
{
public:
    Reader(const QByteArray &bytes, const QString &path)
        : m_bytes(bytes)
        , m_path(QDir::toNativeSeparators(path))
    {
    }

    ProcessImage read()
    {
        // The control line comes last and covers everything before it.
        QByteArray body = m_bytes;
        while (body.endsWith('\n') || body.endsWith('\r'))
            body.chop(1);
        const qsizetype control = body.lastIndexOf('\n') + 1;
        const QByteArray last = body.mid(control);
        if (!m_bytes.startsWith(Magic))
            fail(QStringLiteral("ce n'est pas un processus compilé par le compilateur ADbasic de Tavilo"));
        if (!last.startsWith(ControlKey))
            damaged(QStringLiteral("sa ligne de contrôle manque (fichier tronqué ?)"));
        if (last.mid(ControlKey.size()) != hashOf(QByteArrayView(m_bytes).first(control)))
            damaged(QStringLiteral("son contenu ne correspond plus à sa ligne de contrôle"));

        const QString text = QString::fromUtf8(QByteArrayView(m_bytes).first(control));
        m_lines = text.split(u'\n');
        if (!m_lines.isEmpty() && m_lines.back().isEmpty())
            m_lines.removeLast();
        for (QString &line : m_lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }

        ProcessImage image;
        next(); // the magic line, checked above
        const QString version = value(QStringLiteral("Version"));
        if (version != QString::number(ProcessImage::CurrentVersion)) {
            fail(QStringLiteral("il est de la version %1 du format des processus ; ce système lit la version %2 "
                                "(recompilez le programme)")
                     .arg(version)
                     .arg(ProcessImage::CurrentVersion));
        }
        const Invocation options = parseCommandLine(QStringList{QStringLiteral("/M"), QStringLiteral("x")}
                                                    + value(QStringLiteral("Options")).split(u' ', Qt::SkipEmptyParts));
        if (!options.problems.isEmpty())
            damaged(QStringLiteral("ses options de compilation sont illisibles (%1)").arg(options.problems.join(QStringLiteral(", "))));
        image.system = options.system;
        image.processor = options.processor;
        image.processNumber = options.processNumber;
        image.source = value(QStringLiteral("Source"));
        bool ok = false;
        image.program.sourceLineCount = value(QStringLiteral("LignesSource")).toInt(&ok);
        if (!ok || image.program.sourceLineCount < 0)
            damaged(QStringLiteral("le nombre de lignes de sa source est illisible"));

        while (m_next < m_lines.size() && m_lines[m_next].startsWith(QLatin1String("Fichier=")))
            image.program.files << m_lines[m_next++].mid(8);
        if (image.program.files.isEmpty())
            damaged(QStringLiteral("il ne nomme aucun fichier source"));

        while (m_next < m_lines.size()) {
            const QString &line = m_lines[m_next++];
            if (!line.startsWith(QLatin1String("Ligne=")))
                damaged(QStringLiteral("ligne %1 inattendue").arg(m_next));
            const QStringList parts = line.mid(6).split(u'\t');
            bool fileOk = false;
            bool lineOk = false;
            const int file = parts.value(0).toInt(&fileOk);
            const int number = parts.value(1).toInt(&lineOk);
            if (parts.size() != 3 || !fileOk || !lineOk || file < 0 || file >= image.program.files.size()
                || number < 1)
                damaged(QStringLiteral("ligne %1 illisible").arg(m_next));
            QString error;
            Tokens tokens = tokenize(parts[2], &error);
            if (!error.isEmpty() || tokens.isEmpty())
                damaged(QStringLiteral("ligne %1 illisible").arg(m_next));
            image.program.lines.append({file, number, std::move(tokens)});
        }
        return image;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : %2.").arg(m_path, why));
    }

    [[noreturn]] void damaged(const QString &why) const
    {
        fail(QStringLiteral("il est endommagé, %1").arg(why));
    }

    const QString &next()
    {
        if (m_next >= m_lines.size())
            damaged(QStringLiteral("il se termine trop tôt"));
        return m_lines[m_next++];
    }

    QString value(const QString &key)
    {
        const QString &line = next();
        const QString prefix = key + u'=';
        if (!line.startsWith(prefix))
            damaged(QStringLiteral("« %1 » attendu en ligne %2").arg(prefix).arg(m_next));
        return line.mid(prefix.size());
    }

    const QByteArray &m_bytes;
    QString m_path;
    QStringList m_lines;
    qsizetype m_next = 0;
};

} // namespace

QByteArray processFileBytes(const ProcessImage &image)
{
    QStringList lines{QString::fromLatin1(Magic), QStringLiteral("Version=%1").arg(ProcessImage::CurrentVersion),
                      QStringLiteral("Options=/%1 /P%2 /PN%3").arg(image.system).arg(image.processor).arg(image.processNumber),
                      QStringLiteral("Source=") + image.source,
                      QStringLiteral("LignesSource=%1").arg(image.program.sourceLineCount)};
    for (const QString &file : image.program.files)
        lines << QStringLiteral("Fichier=") + file;
    for (const LogicalLine &line : image.program.lines)
        lines << QStringLiteral("Ligne=%1\t%2\t%3").arg(line.file).arg(line.line).arg(joinTokens(line.tokens));
    QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    bytes += ControlKey + hashOf(bytes) + "\r\n";
    return bytes;
}

ProcessImage parseProcessFile(const QByteArray &bytes, const QString &path)
{
    return Reader(bytes, path).read();
}

ProcessImage readProcessFile(const QString &path)
{
    if (QFileInfo(path).size() > MaxProcessFileSize) {
        throw Error(QStringLiteral("Le fichier de processus \"%1\" est refusé : il est trop grand pour un processus.")
                        .arg(QDir::toNativeSeparators(path)));
    }
    return parseProcessFile(platform::readFileBytes(path), path);
}

} // namespace tavilo::adbasic
