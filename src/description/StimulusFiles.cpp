/*
 * Turns stimulus file names into paths and deletes the files that no function of the document
 * names any more. The names still in use are collected first, across the trial types, and the
 * candidates are then checked against them. The functions being removed must already be out of the
 * document, or their own files count as used.
 */
#include "description/StimulusFiles.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tavilo::description {

using namespace document;

namespace {

// Gives one spelling per path: with directory "/doc", both "a.wav" and "/doc/x/../a.wav" become
// "/doc/a.wav". Symbolic links are not resolved.
QString comparable(const QString &fileName, const QString &directory)
{
    return QDir::cleanPath(QFileInfo(stimulusFilePath(fileName, directory)).absoluteFilePath());
}

} // namespace

QString stimulusFilePath(const QString &fileName, const QString &directory)
{
    if (fileName.isEmpty() || QFileInfo(fileName).isAbsolute())
        return fileName;
    return platform::withTrailingSeparator(directory) + fileName;
}

QStringList deleteUnusedStimulusFiles(const TXMLROOTType &root, const QStringList &fileNames,
                                      const QString &directory)
{
    // The same file may be named by a relative and by an absolute path.
    QSet<QString> stillUsed;
    for (const TXMLSTType trialType : root.ST()) {
        QStringList used;
        trialType.CollectStimulusFiles(used);
        for (const QString &name : std::as_const(used)) {
            if (!name.isEmpty())
                stillUsed.insert(comparable(name, directory));
        }
    }

    QStringList messages;
    QSet<QString> done;
    for (const QString &name : fileNames) {
        if (name.isEmpty())
            continue;
        const QString path = comparable(name, directory);
        // A file named twice is handled once, so its message is not repeated.
        if (done.contains(path))
            continue;
        done.insert(path);
        if (stillUsed.contains(path)) {
            messages << QStringLiteral("Le fichier stimulus \"%1\" est conservé : une autre fonction Stimulus "
                                       "du document l'utilise.")
                            .arg(name);
            continue;
        }
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
    return messages;
}

} // namespace tavilo::description
